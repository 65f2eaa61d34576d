#pragma once
// GesCoint8 ("SERVIZIO A GROUPAGE"), the groupage pop-up of box 8 (code
// "8"): the consignor's identifier and the five lines of box 2, written into
// the header form's fields 1 to 6 and the header record.
#include "editor/header/campi_testata.h"
#include "platform/ui/form.h"

#include <array>

class GesCoint8 : public vk::ui::Form {
public:
    explicit GesCoint8(CampiTestata* testata);

    std::array<vk::ui::TextBox*, 7> txt{};  // 1 to 6
    vk::ui::CommandButton& CmdCoin0 = add<vk::ui::CommandButton>(QStringLiteral("CmdCoin"), 0);
    vk::ui::CommandButton& CmdCoin1 = add<vk::ui::CommandButton>(QStringLiteral("CmdCoin"), 1);

protected:
    void onLoad() override;
    void onKeyDown(int& keyCode, int shift) override;
    void onKeyPress(int& keyAscii) override;

private:
    bool ControllaCampo(int n);
    void vaiA(int n);

    CampiTestata* testata_;
    int campoCorrente_ = 1;
    bool uscitaInCorso_ = false;
    int ritorno_ = 0;
    QString esito_;
};

// Shows the groupage pop-up over the header form's fields (nullptr: none).
void MostraGesCoint8(CampiTestata* testata);
