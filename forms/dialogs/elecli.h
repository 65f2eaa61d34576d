#pragma once
// EleCli, the client pick list: it lists the clients of ElencoClienti and
// loads the chosen one into ClienteCorrente (CliCodice 0 when the operator
// leaves). Opened by the client searches by acronym and by VAT number or
// fiscal code when more than one client matches (through
// MostraElencoClienti, which the application installs).
//
// The client look-ups as the screens run them are here too: they leave the
// client in stato::esiti.ClienteCorrente, where the screens and the pop-ups
// hand it to one another, and show what the data layer's look-ups report.
#include "common/lettura.h"
#include "data/ricerca_clienti.h"
#include "platform/ui/form.h"

#include <QString>
#include <cstdint>
#include <vector>

class EleCli : public vk::ui::Form {
public:
    EleCli();

    vk::ui::ListBox& Lista1 = add<vk::ui::ListBox>(QStringLiteral("Lista1"));
    vk::ui::CommandButton& CmdeConferma = add<vk::ui::CommandButton>(QStringLiteral("Cmde"), 0);
    vk::ui::CommandButton& CmdeUscita = add<vk::ui::CommandButton>(QStringLiteral("Cmde"), 1);

    // Whether the clients listed were read (after Cancel on the registry's
    // box the list closes and names no client, and no choice either).
    bool letta() const { return letta_; }

protected:
    void onLoad() override;
    void onActivate() override;
    void onKeyDown(int& keyCode, int shift) override;

private:
    void conferma();
    void esci();

    // The client of each line, as read when the list was filled.
    std::vector<TipoClienteCorrente> clienti_;
    bool letta_ = true;
};

// Makes the client searches show EleCli when several clients match.
void InstallaElencoClienti();

// The client of that number into ClienteCorrente: found, or absent for 0 or
// an unknown number (the record cleared). A registry that cannot be read is
// asked about with Retry and Cancel ("ERRORE IN APERTURA ANAGRAFICA"); after
// Cancel the answer is "not read", the record cleared, and nothing about the
// client may be taken from it.
LetturaPresenza LeggiClienteCodice(int32_t codice);
// The client searches: one client found is left in ClienteCorrente; more
// than 30 bring up the long-list box first (its answer in RispostaMsg); two
// or more are listed in ElencoClienti and offered in the pick list, which
// loads the one chosen (CliCodice 0 when it is left without a choice).
// Found when a client or more matched, absent when nobody did
// (ClienteCorrente cleared), not read when the registry could not be read
// and the operator cancelled its Retry/Cancel box: nobody was looked for,
// and the caller says nothing about the client typed.
LetturaPresenza CercaClienteAcronimo(const QString& inizio);
LetturaPresenza CercaClientePivaCf(const QString& identificativo);
