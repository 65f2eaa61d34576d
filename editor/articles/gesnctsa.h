#pragma once
// The documents, containers and sensitive goods pop-up ("GESTIONE DOCUMENTI")
// that the article form shows before it stores an article: up to 15 attached
// documents (type, country, year, identifier, quantity, unit and the two
// presentation boxes), up to 15 container marks when the header declares
// containers (box 19), and in the export flow the sensitive-goods code and
// quantity. It proposes the documents of the article's tariff code, checks
// every row against its certificate in CERTIFICATI and every mark by its
// check digit (each error may be forced), and on CONFERMA copies its fields
// into stato::modello.RecDocumenti and RecArticolo. It writes no table.
//
// Caller protocol: MostraGesNctsA(left, bottom) while the article form holds
// the records; the caller stores them afterwards.
//
// Field numbers: document row r (1 to 15) is 6r-5 type, 6r-4 country, 6r-3
// year, 6r-2 identifier, 6r-1 quantity, 6r unit; container mark i is 90+i;
// 106 and 107 are the sensitive-goods code and quantity.
#include "platform/ui/form.h"

#include "common/field_table.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace vk::fields {
class FormEngine;
}

class GesNctsA : public vk::ui::Form {
public:
    GesNctsA();
    ~GesNctsA() override;

    // The left edge and the bottom edge at which the form opens (twips).
    void plPosX(int32_t LposX) { posX_ = LposX; }
    void plPosY(int32_t LposY) { posY_ = LposY; }
    int pgMeWidth() const { return width(); }

    // Index 1 to 107; index 0 is not used.
    std::array<vk::ui::TextBox*, 108> txt{};
    // Index 1 to 15, one per document row.
    std::array<vk::ui::CheckBox*, 16> chkDeroga{};
    std::array<vk::ui::CheckBox*, 16> chkProroga{};
    vk::ui::Frame& Frame1 = add<vk::ui::Frame>(QStringLiteral("Frame1"));
    vk::ui::Frame& Frame2 = add<vk::ui::Frame>(QStringLiteral("Frame2"));
    vk::ui::CommandButton* Conferma = nullptr;
    vk::ui::CommandButton* Uscita = nullptr;
    vk::ui::MenuItem* Mu_taric = nullptr;
    vk::ui::MenuItem* Mu_gesDoc = nullptr;
    vk::ui::MenuItem* Mu_daTaric = nullptr;

    // Shown: visible and, for the marks and the sensitive goods, in a shown frame.
    bool CampoMostrato(int n) const;

protected:
    void onLoad() override;
    void onUnload(bool& cancel) override;
    void onActivate() override;
    void onKeyDown(int& keyCode, int shift) override;
    void onKeyPress(int& keyAscii) override;

private:
    // The form's own procedures.
    void DocumentiDaTaric();
    void AggiungiDocumento(const QString& codice);
    void TogliDocumento(const QString& codice);
    bool MerceSensibileRichiesta() const;
    int CercaRigaDocumento(int n) const;
    void RicercaDocumento();
    void entrata(int n);
    void uscita(int n);
    void navigaContainer(int n);
    void conferma();
    void vaiA(int n);
    int campoAttivo() const;

    // The check of the rows and marks.
    bool LeggiCertificato(const QString& codice);
    void MostraRigaDocumento(int n);
    // The columns of a row shown as its type's flags ask.
    void MostraColonneDocumento(int n);
    void ControllaDocumenti(int n);
    bool ControllaDatoDocumento(int posizione, bool noto, int campo);
    void MostraErroreDocumento();
    void PassoControlloDocumenti();

    // The 107 fields: controls, key filters, look-up colours and moves.
    std::unique_ptr<vk::fields::FormEngine> campi_;
    int32_t posX_ = 0, posY_ = 0;
    bool EventiSospesi = false;
    int CampoInUso = 0;
    int CampoLasciato = 0;
    int NavigazioneSospesa = 0;
    bool PrimaAttivazione = false;

    std::array<uint8_t, 8> FlagCertificato{};
    bool CertificatoTrasporto = false;
    bool TrasportoPresente = false;
    int CampoSbagliato = 0;
    uint8_t EsitoContainer = 0;
    int PassoVerifica = 0;
    // A read of CERTIFICATI left with Cancel: no more is read (nor asked)
    // until CONFERMA, a look-up or a type typed anew; the type read last
    // was not read; the rows shown without their columns so; the text of
    // the field entered last.
    bool LetturaCertificatiAnnullata = false;
    QString TestoEntrata;
    bool CertificatoNonLetto = false;
    std::array<bool, 16> RigaNonLetta{};
    std::array<QString, 16> TipoMostrato;  // the type whose columns a row shows
    // The field in error was not checked: a table it needs could not be read
    // and the operator cancelled its box.
    bool CampoNonControllato = false;
};

// The pop-up's fields: the fifteen document rows (the type and the country
// with their look-ups), the container marks and the sensitive goods. The
// pop-up loads and writes the rows itself (it keeps only the rows with a
// type, in order, and turns a country code into its ISO code), so no field
// is bound to a member.
vk::fields::FieldTable TabellaGesNctsA();

// Shows the pop-up modally with its left edge at posX and its bottom at posY.
void MostraGesNctsA(int32_t posX, int32_t posY);

// Where the article form opens the pop-up: its left edge for an article form
// of that width on a screen of that width (twips).
int32_t SinistraDocumenti(int32_t larghezzaForm, int32_t larghezzaSchermo);
