#pragma once
// GesLocalita, the place search: the operator finds an Italian place of
// LOCALITA by the beginning of its name; the chosen name comes back in
// CodiceRicerca (empty when none).
// Opened by the place maintenance form from its place field.
//
// Caller protocol: empty CodiceRicerca and DescrizioneRicerca, load the
// dialog, put the name typed so far into CodTab (this fills the list), show
// it modally, then read CodiceRicerca.
#include "platform/db/recordset.h"
#include "platform/ui/form.h"

#include <memory>

class GesLocalita : public vk::ui::Form {
public:
    GesLocalita();
    ~GesLocalita() override;

    vk::ui::Frame& Frame1 = add<vk::ui::Frame>(QStringLiteral("Frame1"));
    vk::ui::Label& Lcod = add<vk::ui::Label>(QStringLiteral("Lcod"), -1, &Frame1);
    vk::ui::TextBox& CodTab = add<vk::ui::TextBox>(QStringLiteral("CodTab"), -1, &Frame1);
    vk::ui::CommandButton& cmdRtSeleziona = add<vk::ui::CommandButton>(QStringLiteral("cmdRt"), 1, &Frame1);
    vk::ui::CommandButton& cmdRtConferma = add<vk::ui::CommandButton>(QStringLiteral("cmdRt"), 0, &Frame1);
    vk::ui::CommandButton& cmdRtUscita = add<vk::ui::CommandButton>(QStringLiteral("cmdRt"), 2, &Frame1);
    vk::ui::ListBox& Lista = add<vk::ui::ListBox>(QStringLiteral("Lista"));

    // Opens LOCALITA on the shared tables handle; Retry/Cancel on failure.
    void ApriLocalita();
    // Refills the list from the text of CodTab.
    void PopolaLocalita();
    // The place name of the selected line into CodiceTrovato.
    void LeggiRigaScelta();

protected:
    void onLoad() override;
    void onActivate() override;
    void onKeyDown(int& keyCode, int shift) override;
    void onUnload(bool& cancel) override;

private:
    void aggiornaSeleziona();
    void conferma();
    void esci();
    void chiudiLocalita();

    std::unique_ptr<vk::db::Recordset> localita_;
    bool caricamento_ = false;
    bool modoLista_ = false;
    bool uscita_ = false;
};
