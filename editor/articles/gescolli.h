#pragma once
// The packages pop-up ("GESTIONE COLLI") of box 31: two rows of package type
// code, description and quantity for the current article. A type is chosen
// by its code or found by the beginning of its description, with the package
// list EleColli when several types match. CONFERMA checks the codes and the
// quantities and, once they pass or are forced, writes the six package fields
// and the package line (box 31, second description line) into
// stato::modello.RecArticolo; USCITA and F2 leave the record as it was.
//
// Caller protocol: MostraGesColli(articleForm) from the article form's COLLI
// button, or when the focus enters box 31's second line with the first row
// empty; the caller then shows RecArticolo.Bol31Descrizione[0] again.
#include "data/tipi_colli.h"
#include "platform/ui/form.h"

#include <array>
#include <cstdint>
#include <memory>

namespace vk::db {
class Recordset;
}  // namespace vk::db
namespace vk::fields {
class FormEngine;
}

class GesColli : public vk::ui::Form {
public:
    GesColli();
    ~GesColli() override;

    // The article form it opens against (900 twips below and 180 to the right
    // of its top-left corner); unset, it stays where it is.
    const vk::ui::Form* editorArticoli = nullptr;

    void ApriTabColli();
    void ChiudiTabColli();
    bool TabColliAperta() const { return tabella_ != nullptr; }

    vk::ui::Label& Label1 = add<vk::ui::Label>(QStringLiteral("Label1"));
    // Index 1 to 6; index 0 is not used.
    std::array<vk::ui::TextBox*, 7> Ftxt{};
    vk::ui::CommandButton& Conferma = add<vk::ui::CommandButton>(QStringLiteral("CmdCol"), 0);
    vk::ui::CommandButton& Uscita = add<vk::ui::CommandButton>(QStringLiteral("CmdCol"), 1);

protected:
    void onLoad() override;
    void onUnload(bool& cancel) override;
    void onActivate() override;
    void onKeyDown(int& keyCode, int shift) override;
    void onKeyPress(int& keyAscii) override;

private:
    void entrata(int n);
    void uscita(int n);
    void ControllaCampo(int n);
    bool CercaCodice(int riga, const QString& codice);
    void CercaDescrizione(int riga, bool mostraSempre);
    void RicercaColli();
    bool ErroreColli();
    void ripristinaSfondo(int n);
    void vaiA(int n);
    void chiudi();
    int CampoCorrente() const;

    std::unique_ptr<vk::db::Recordset> tabella_;
    // The six fields: controls, key filters, look-up colours and moves.
    std::unique_ptr<vk::fields::FormEngine> campi_;
    std::array<QString, 3> CodiceRiga;
    std::array<bool, 3> ZeroAmmesso{false, false, true};
    QString DescrizioneIngresso;
    bool InUscita = false;
    bool RicercaAttiva = false;
    bool InvioPremuto = false;
    // The last look-up of a type was not read (asked about, Cancel): the
    // field is not checked, and CONFERMA stops there taking nothing.
    bool TipoNonLetto = false;
    // The quantity the last check of a quantity field read (for its message).
    double QuantitaLetta = 0;
};

// Shows the packages pop-up modally over the article form.
void MostraGesColli(const vk::ui::Form* editorArticoli);

// The package line of box 31: first quantity, blank, first description (15),
// blank, second quantity, blank, second description (15); a quantity of 0 is
// written as nothing. Padded with blanks to 73 characters.
QString RigaColli(int32_t quantita1, const QString& descrizione1, int32_t quantita2, const QString& descrizione2);
