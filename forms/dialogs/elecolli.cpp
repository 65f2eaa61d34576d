/*
 * Shows the package types already put into ListaColli and hands the chosen one back in
 * stato::ricerca. The list's text is the only source: chiudi cuts code, description and flag out
 * of the line by position, so whoever fills the list must keep to those columns.
 */
#include "forms/dialogs/elecolli.h"

#include "common/stato.h"

using namespace vk::ui;

EleColli::EleColli() : Form(QStringLiteral("EleColli")) {
    setCaption(QStringLiteral("ELENCO TIPO COLLI"));
    setBorderStyle(vbBSNone);
    setControlBox(false);
    resize(4935, 2445);
    setKeyPreview(true);
    ListaColli.move(0, 0, 4920, 1980);
    ListaColli.setFont(Font{QStringLiteral("Courier New"), 9.75});
    CmdeConferma.setCaption(QStringLiteral("&CONFERMA"));
    CmdeConferma.move(1080, 2010, 1275, 375);
    CmdeUscita.setCaption(QStringLiteral("&USCITA"));
    CmdeUscita.move(2520, 2010, 1275, 375);

    ListaColli.onGotFocus = [this] { ListaColli.setListIndex(ListaColli.listCount() > 0 ? 0 : -1); };
    ListaColli.onKeyDown = [this](int& key, int) {
        if (key != vbKeyReturn) return;
        key = 0;
        CmdeConferma.setFocus();
    };
    CmdeConferma.onClick = [this] { chiudi(true); };
    CmdeUscita.onClick = [this] { chiudi(false); };
}

void EleColli::onLoad() {
    if (popupColli && editorArticoli)
        move(editorArticoli->left() + 300, popupColli->top() + popupColli->height());
}

// The results are reset first, so leaving without a choice hands back an empty code and
// description with FlagCollo true.
void EleColli::chiudi(bool conferma) {
    stato::ricerca.CodiceCollo.clear();
    stato::ricerca.DescrizioneCollo.clear();
    stato::ricerca.FlagCollo = true;
    // Nothing chosen (an empty list, or a list never entered) hands back what USCITA does.
    if (conferma && ListaColli.listIndex() >= 0) {
        // Columns counted from 0: code in 0 to 4, description in 6 to 35, flag at 37. Only an "N"
        // there makes FlagCollo false; a blank, or a line too short to reach it, leaves it true.
        const QString riga = ListaColli.list(ListaColli.listIndex());
        stato::ricerca.CodiceCollo = riga.mid(0, 5).trimmed();
        stato::ricerca.DescrizioneCollo = riga.mid(6, 30).trimmed();
        stato::ricerca.FlagCollo = riga.mid(37, 1) != QLatin1String("N");
    }
    unload();
}
