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
#include "platform/ui/form.h"

#include <QString>
#include <cstdint>

class EleCli : public vk::ui::Form {
public:
    EleCli();

    vk::ui::ListBox& Lista1 = add<vk::ui::ListBox>(QStringLiteral("Lista1"));
    vk::ui::CommandButton& CmdeConferma = add<vk::ui::CommandButton>(QStringLiteral("Cmde"), 0);
    vk::ui::CommandButton& CmdeUscita = add<vk::ui::CommandButton>(QStringLiteral("Cmde"), 1);

protected:
    void onLoad() override;
    void onKeyDown(int& keyCode, int shift) override;

private:
    void conferma();
    void esci();
};

// Makes the client searches show EleCli when several clients match.
void InstallaElencoClienti();

// The client of that number into ClienteCorrente (cleared for 0 or an
// unknown number); a registry that cannot be read is told in a box.
void LeggiClienteCodice(int32_t codice);
// The client searches: one client found is left in ClienteCorrente; more
// than 30 bring up the long-list box first (its answer in RispostaMsg); two
// or more are listed in ElencoClienti and offered in the pick list, which
// loads the one chosen. True when nobody was found (ClienteCorrente cleared).
bool CercaClienteAcronimo(const QString& inizio);
bool CercaClientePivaCf(const QString& identificativo);
