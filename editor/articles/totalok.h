#pragma once
// The totals display pop-up ("VALORI TOTALI DELLA BOLLA"): the totals
// computed from the articles, read only, with the freight by kind and, when
// the invoice or the freight is in a currency other than the euro, their
// countervalue in euro. CONFERMA hands back 0, CORREGGI GLI ARTICOLI 1.
#include "platform/ui/form.h"

#include <array>

class TotalOk : public vk::ui::Form {
public:
    TotalOk();

    std::array<vk::ui::Label*, 10> Label1{};
    std::array<vk::ui::Label*, 17> lbTot{};
    vk::ui::Frame& Frame1 = add<vk::ui::Frame>(QStringLiteral("Frame1"));
    vk::ui::CommandButton& Conferma = add<vk::ui::CommandButton>(QStringLiteral("Command1"), 0);
    vk::ui::CommandButton& Correggi = add<vk::ui::CommandButton>(QStringLiteral("Command1"), 1);

protected:
    void onLoad() override;
};

// Shows the pop-up centred; its outcome (also left in
// stato::messaggi.CampoErrato): 0 confirmed, 1 correct the articles.
int MostraTotalOk();
