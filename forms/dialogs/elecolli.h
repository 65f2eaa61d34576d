#pragma once
// EleColli, the package-type pick list: it lists the package types that the
// packages pop-up of the article editor put into ListaColli and hands the
// chosen one back in CodiceCollo, DescrizioneCollo and FlagCollo
// (common/stato.h). Opened by the packages pop-up.
#include "platform/ui/form.h"

class EleColli : public vk::ui::Form {
public:
    EleColli();

    vk::ui::ListBox& ListaColli = add<vk::ui::ListBox>(QStringLiteral("ListaColli"));
    vk::ui::CommandButton& CmdeConferma = add<vk::ui::CommandButton>(QStringLiteral("Cmde"), 0);
    vk::ui::CommandButton& CmdeUscita = add<vk::ui::CommandButton>(QStringLiteral("Cmde"), 1);

    // The forms it opens against: just below the packages pop-up, 300 twips
    // to the right of the article editor's left edge. Unset: it stays where it is.
    const vk::ui::Form* popupColli = nullptr;
    const vk::ui::Form* editorArticoli = nullptr;

protected:
    void onLoad() override;

private:
    void chiudi(bool conferma);
};
