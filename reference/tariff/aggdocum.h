#pragma once
// AggDocum: the certificates and documents (CERTIFICATI of "tabdog.mdb"):
// for each code, which particulars the article's document line asks for
// (obligatory or optional) and which presentations and kinds it admits.
#include "reference/maintenance/manutenzione_tabella.h"

#include <array>
#include <cstdint>

class AggDocum : public ManutenzioneTabella {
public:
    AggDocum();

    // Where the form opens (twips); set by the caller before showing it.
    int32_t MskLeft = 0;
    int32_t MskTop = 0;

    std::array<vk::ui::Frame*, 5> Frame1{};
    std::array<vk::ui::OptionButton*, 5> optObblig{};
    std::array<vk::ui::OptionButton*, 5> optFacolt{};
    vk::ui::CheckBox& chkDeroga = spunta(QStringLiteral("chkObbl"), 0);
    vk::ui::CheckBox& chkPostuma = spunta(QStringLiteral("chkObbl"), 1);
    vk::ui::CheckBox& chkTrasporto = spunta(QStringLiteral("chkTrasporto"));
    vk::ui::CheckBox& chkAccisa = spunta(QStringLiteral("chkAccisa"));
    vk::ui::Label& LAmmessi = add<vk::ui::Label>(QStringLiteral("LAmmessi"));
    vk::ui::CommandButton& Web = add<vk::ui::CommandButton>(QStringLiteral("Cmdv"), 4);

protected:
    void posiziona() override;
};

// The article editor's documents pop-up, "&Certificati/Documenti": the form
// opens at (left, top) in twips.
void MostraAggDocum(int32_t left = 0, int32_t top = 0);
