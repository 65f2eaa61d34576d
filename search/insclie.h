#pragma once
// InsClie, the quick client entry ("INSERIMENTO ANAGRAFICHE"): adds one
// client to the company's master data when an editor did not find the party
// the operator typed. The new client comes back in ClienteCorrente.
//
// Caller protocol: put the typed identifier into ClienteCorrente's
// CliCodiceFiscale and, when there is one, the typed name into CliRagsoc;
// call InserisciAnagrafica with the kind of party (1 exporter, 7 consignee,
// 9 co-holder) and whether the identifier (1) or the name (any other value)
// was handed in. Afterwards a CliCodice other than 0 is the client added.
#include "forms/engine/form_engine.h"
#include "data/inserimento_clienti.h"
#include "platform/ui/form.h"

#include <memory>

class InsClie : public vk::ui::Form {
public:
    InsClie(int tipoAnagrafica, int campoFornito, const QString& tipoContabile = QString());
    ~InsClie() override;

    vk::ui::Label& DesNaz = add<vk::ui::Label>(QStringLiteral("DesNaz"));
    vk::ui::CommandButton& CmdConferma = add<vk::ui::CommandButton>(QStringLiteral("CmdI"), 0);
    vk::ui::CommandButton& CmdUscita = add<vk::ui::CommandButton>(QStringLiteral("CmdI"), 1);

    // False when Clienti could not be opened (the form is then not shown).
    bool aperta() const { return aperta_; }

protected:
    void onLoad() override;
    void onUnload(bool& cancel) override;
    void onKeyDown(int& keyCode, int shift) override;
    void onKeyPress(int& keyAscii) override;

private:
    vk::fields::FieldTable tabella();
    // The field's check: 0, or the field's number as the error code, or
    // kNonControllato when its table would not open and the operator
    // cancelled its box (the code is neither right nor wrong).
    static constexpr int16_t kNonControllato = -1;
    int16_t ControlloCampo(int campo);
    // The error box; true when the operator forces the value.
    bool MostraErrore(int16_t codice);
    bool lasciaCampo(int campo);
    void RicercaCampo(int campo);
    // F4 on the place or the postcode: the places form, and what it hands back.
    void ScegliLocalita(int campo);
    void conferma();
    void coloraLuogo(bool nazionale);
    void chiudiClienti();

    int tipoAnagrafica_;
    int campoFornito_;
    QString tipoContabile_;
    bool aperta_ = false;
    // Clienti, open while the entry runs.
    std::unique_ptr<vk::db::Recordset> clienti_;
    bool SaltaControllo = false;
    bool RicercaAperta = false;
    QString EsitoControlloCf;
    CampiNuovoCliente campi_;
    std::unique_ptr<vk::fields::FormEngine> engine_;
};

// Shows the entry for a party of that kind; false when Clienti could not be
// opened. The client added, if any, is in ClienteCorrente.
bool InserisciAnagrafica(int tipoAnagrafica, int campoFornito, const QString& tipoContabile = QString());
