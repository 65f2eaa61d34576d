#pragma once
// The invoice value pop-up ("VALORE FATTURA DELL'ARTICOLO"): the invoice
// currency, amount, freight and exchange rate of the current article; from
// them the item price (box 42) and the statistical value (box 46), with the
// date of the rate in use. Each accepted field writes the item price;
// CONFERMA writes the currency, amounts, rate and statistical value into
// stato::modello.RecArticolo; USCITA writes nothing more.
//
// Caller protocol: MostraGesFatt() while the article form holds the record.
#include "platform/ui/form.h"

#include <array>
#include <memory>

namespace vk::fields {
class FormEngine;
}

class GesFatt : public vk::ui::Form {
public:
    GesFatt();
    ~GesFatt() override;

    std::array<vk::ui::Label*, 5> Label1{};
    // Index 1 to 4; index 0 is not used.
    std::array<vk::ui::TextBox*, 5> Ftxt{};
    vk::ui::TextBox& ValStat = add<vk::ui::TextBox>(QStringLiteral("ValStat"));
    vk::ui::Label& LbData = add<vk::ui::Label>(QStringLiteral("LbData"));
    vk::ui::CommandButton& Conferma = add<vk::ui::CommandButton>(QStringLiteral("CmdFat"), 0);
    vk::ui::CommandButton& Uscita = add<vk::ui::CommandButton>(QStringLiteral("CmdFat"), 1);

protected:
    void onLoad() override;
    void onUnload(bool& cancel) override;
    void onActivate() override;
    void onKeyDown(int& keyCode, int shift) override;
    void onKeyPress(int& keyAscii) override;

private:
    void CaricaValori();
    void LeggiCambio();
    void ControllaValore(int n);
    void MostraErroreValore();
    void RicercaValore();
    void SalvaValori();
    void EsciFattura();
    void entrata(int n);
    void uscita(int n, bool& cancel);
    void vaiA(int n);
    int CampoCorrente() const;

    // The four fields: controls, key filters, look-up colours and moves.
    std::unique_ptr<vk::fields::FormEngine> campi_;
    bool aperta_ = false;
    bool SaltaControllo = false;
    bool RicercaAperta = false;
    double CambioDigitato = 0;
    // The rate in use, the currency it holds for and its text; each opening
    // sets them from the article.
    QString MonetaCambio;
    // Field 1 as last checked (or as opened): CONFERMA checks any other text first.
    QString MonetaControllata;
    double CambioCorrente = 0;
    QString TestoCambio;
    // The last LeggiCambio could not read the currency or its rate and the
    // operator cancelled: no answer, so no error of the field either.
    bool CambioNonLetto = false;
};

void MostraGesFatt();
