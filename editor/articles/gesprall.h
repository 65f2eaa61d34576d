#pragma once
// The previous entry and previous regime pop-up of box 40 ("PRECEDENTE
// ALLIBRAMENTO / REGIME PRECEDENTE"): two rows of seven parts (series,
// number, check character, date, SNG, series, customs office), checked as
// they are left. CONFERMA joins them back into stato::modello.PrecedenteAllibramento
// and RegimePrecedente; USCITA leaves both as they were.
//
// Caller protocol: MostraGesPrAll(articleForm, 27 or 28) on F4 or a double
// click in box 40's fields 27 and 28; the caller then copies the two texts
// into its fields and rewrites the "RP=" line.
#include "platform/ui/form.h"

#include <array>
#include <memory>

namespace vk::fields {
class FormEngine;
}

class GesPrAll : public vk::ui::Form {
public:
    GesPrAll();
    ~GesPrAll() override;

    // 27 starts on the previous entry (field 1), anything else on the previous regime (field 8).
    void ImpostaRiga(int riga);

    std::array<vk::ui::Label*, 8> lbTit{};
    std::array<vk::ui::Label*, 2> Label2{};
    // Index 1 to 14; index 0 is not used.
    std::array<vk::ui::TextBox*, 15> Txt{};
    vk::ui::CommandButton& Conferma = add<vk::ui::CommandButton>(QStringLiteral("cmdPrec"), 0);
    vk::ui::CommandButton& Uscita = add<vk::ui::CommandButton>(QStringLiteral("cmdPrec"), 1);
    vk::ui::CommandButton& DocScorta = add<vk::ui::CommandButton>(QStringLiteral("cmdPrec"), 2);

protected:
    void onLoad() override;
    void onActivate() override;
    void onKeyDown(int& keyCode, int shift) override;
    void onKeyPress(int& keyAscii) override;

private:
    void ScomponiRiferimenti();
    void ImpostaModoMRN();
    void EvidenziaCampo(int n);
    void ControllaParte(int n);
    void MostraErroreParte();
    void RicercaParte();
    void uscita(int n);
    void ripristina();
    void vaiA(int n);
    bool incongruente(int primo, const QString& testo, const QString& titolo);
    int CampoCorrente() const;

    // The fourteen fields: controls, key filters, look-up colours and moves.
    std::unique_ptr<vk::fields::FormEngine> campi_;
    // Where the focus goes on activation (the first field's entry moves the current field before it).
    int CampoIniziale = 1;
    bool SaltaControllo = false;
    QString SeriePrecedente;
};

// Shows the pop-up over the article form, starting on the row of that field (27 or 28).
void MostraGesPrAll(const vk::ui::Form* editorArticoli, int campo);

// One reference joined: the trimmed parts with a dash after each but the
// number (part 2), dashes at the end dropped.
QString UnisciRiferimento(const std::array<QString, 7>& parti);
// A reference split into the seven parts; a second part ending in a capital
// letter gives that letter as the check character. Parts beyond the seventh
// are handed back in `resto`, in order.
std::array<QString, 7> ScomponiRiferimento(const QString& testo, QStringList* resto = nullptr);
// A date part of box 40 (DDMMYY): accepted when 0 or blank, or a real day.
bool DataParteValida(const QString& testo);
