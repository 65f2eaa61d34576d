/*
 * Checks how the ListaColli pick list turns a line of text into a code, a description and a flag
 * in stato::ricerca. For each case it presets the globals, fills a new form, runs the script and
 * compares the globals once showModal has returned.
 */
#include "forms/dialogs/elecolli.h"
#include "common/stato.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vk::ui;

TEST(EleColliTest, HandsBackCodeDescriptionAndZeroValueFlag) {
    // The code comes first, then the description, and the closing S or N becomes the flag: S gives
    // true.
    const QString righe[] = {
        QStringLiteral("CT    CARTONI                        S"),
        QStringLiteral("PL    PALLET                         N"),
    };
    const struct {
        const char* nome;
        std::function<void(FormDriver&)> script;
        QString codice, descrizione;
        bool flag;
        bool vuota = false;
    } casi[] = {
        {"a type that admits zero", [](FormDriver& d) { d.clickLine("ListaColli", 0).click("Cmde", 0); }, "CT", "CARTONI",
         true},
        {"a type that does not", [](FormDriver& d) { d.clickLine("ListaColli", 1).click("Cmde", 0); }, "PL", "PALLET",
         false},
        {"Enter in the list moves to CONFERMA",
         [](FormDriver& d) {
             d.focus("ListaColli");
             EXPECT_EQ(d.get<ListBox>("ListaColli").listIndex(), 0);
             // Down goes to the second line, the first Return moves to CONFERMA and the second
             // presses it.
             d.press(vbKeyDown).press(vbKeyReturn).press(vbKeyReturn);
         },
         "PL", "PALLET", false},
        {"USCITA", [](FormDriver& d) { d.clickLine("ListaColli", 1).click("Cmde", 1); }, "", "", true},
        {"CONFERMA on an empty list", [](FormDriver& d) { d.click("Cmde", 0); }, "", "", true, true},
    };
    Form popup(QStringLiteral("GesColli")), editor(QStringLiteral("FimCorpo"));
    popup.move(1000, 2000, 6000, 1500);
    editor.move(250, 0, 12000, 9000);
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        CheckedOperator op;
        // These differ from what USCITA must leave, an empty code and a true flag, so a form that
        // wrote nothing would fail.
        stato::ricerca.CodiceCollo = QStringLiteral("OLD");
        stato::ricerca.FlagCollo = false;
        EleColli elenco;
        elenco.popupColli = &popup;
        elenco.editorArticoli = &editor;
        if (!c.vuota)
            for (const QString& r : righe) elenco.ListaColli.addItem(r);
        op.onShow("EleColli", c.script);
        elenco.showModal();
        // Placed from two forms: 300 to the right of the editor's left edge (250 + 300) and just
        // below the pop-up (2000 + 1500).
        EXPECT_EQ(elenco.left(), 550);
        EXPECT_EQ(elenco.top(), 3500);
        EXPECT_EQ(stato::ricerca.CodiceCollo, c.codice);
        EXPECT_EQ(stato::ricerca.DescrizioneCollo, c.descrizione);
        EXPECT_EQ(stato::ricerca.FlagCollo, c.flag);
    }
}
