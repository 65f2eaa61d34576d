#pragma once
// The two small pick lists that show what their caller prepared and hand
// back the line chosen.
//
// EleCli lists the clients of ElencoClienti and loads the chosen one into
// ClienteCorrente (CliCodice 0 when the operator leaves). Opened by the
// client searches by acronym and by VAT number or fiscal code when more than
// one client matches (through MostraElencoClienti).
//
// EleColli lists the package types that the packages pop-up of the article
// editor put into ListaColli and hands the chosen one back in CodiceCollo,
// DescrizioneCollo and FlagCollo. Opened by the packages pop-up.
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
