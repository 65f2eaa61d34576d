#pragma once
// EleCli, the client pick list: it lists the clients of ElencoClienti and
// loads the chosen one into ClienteCorrente (CliCodice 0 when the operator
// leaves). Opened by the client searches by acronym and by VAT number or
// fiscal code when more than one client matches (through the data layer's
// MostraElencoClienti, which the application installs).
#include "platform/ui/form.h"

#include <QString>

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
