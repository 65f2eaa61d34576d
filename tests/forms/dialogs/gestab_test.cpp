/*
 * Tests the general table search, in which RicercaTabella shows the dialog GesTab for the table
 * named in stato::ricerca.TabellaCorrente. The start code or description and the RicercaDaF4 flag
 * go in through the same global state that carries the chosen row back, so it has to be set before
 * each call and read after it. Inside the dialog the scripts work with a code box, a description
 * box that takes its place, and the list that follows their text. Tables that cannot be looked up
 * make RicercaTabella return false with no dialog shown.
 */
#include "forms/dialogs/key_handling.h"
#include "forms/dialogs/gestab.h"
#include "data/ricerca_tabelle.h"
#include "data/stato_dati.h"
#include "tests/data/company_fixture.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

// Each test starts on SIGLECNT with no start code or description. CSQU and CSXU share a prefix,
// and AB is shorter than its four-character column, so the padding of the list must not reach the
// result.
class GesTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        ditta.sql("INSERT INTO SIGLECNT (CODICE, Descrizione) VALUES ('CSQU', 'CONTAINER SHIPPING'), "
                  "('CSXU', 'CS EXPRESS'), ('MSCU', 'MEDITERRANEAN'), ('AB', 'SHORT CODE')");
        stato::ricerca.TabellaCorrente = QStringLiteral("SIGLECNT");
        stato::ricerca.CodiceRicerca.clear();
        stato::ricerca.DescrizioneRicerca.clear();
        stato::ricerca.RicercaDaF4 = false;
        stato::esiti.EsitoRicerca = {};
    }
    // Several tests turn this on, and being global it would reach the tests of other dialogs.
    void TearDown() override { stato::ricerca.RicercaDaF4 = false; }

    vk::test::CompanyFixture ditta;
    CheckedOperator op;
};

struct Scelta {
    const char* nome;
    const char* codiceIniziale;
    // False opens the dialog with the focus in the list, true with the focus in the search box, so
    // the scripts differ accordingly.
    bool daF4;
    std::function<void(FormDriver&)> script;
    const char* codice;
    const char* descrizione;
};

}  // namespace

TEST_F(GesTabTest, HandsBackTheChosenRowOrNothing) {
    const Scelta casi[] = {
        {"confirm without selection takes the first sorted line", "CS", false,
         [](FormDriver& d) { d.click("cmdRt", 0); }, "CSQU", "CONTAINER SHIPPING"},
        {"Down twice and Enter in the list", "CS", false,
         [](FormDriver& d) { d.press(vbKeyDown).press(vbKeyDown).press(vbKeyReturn); }, "CSXU", "CS EXPRESS"},
        {"Up comes back", "CS", false,
         [](FormDriver& d) { d.press(vbKeyDown).press(vbKeyDown).press(vbKeyUp).press(vbKeyReturn); }, "CSQU",
         "CONTAINER SHIPPING"},
        {"double click", "CS", false, [](FormDriver& d) { d.doubleClickLine("Lista", 1); }, "CSXU", "CS EXPRESS"},
        {"USCITA with a line selected", "CS", false, [](FormDriver& d) { d.press(vbKeyDown).click("cmdRt", 2); }, "",
         ""},
        {"F2 with a line selected", "CS", false, [](FormDriver& d) { d.press(vbKeyDown).press(vbKeyF2); }, "", ""},
        {"confirm on an empty list", "ZZ", false, [](FormDriver& d) { d.click("cmdRt", 0); }, "", ""},
        {"a code shorter than its column", "AB", false, [](FormDriver& d) { d.press(vbKeyReturn); }, "AB",
         "SHORT CODE"},
        {"typed in the box, Enter moves on, Alt+C confirms", "", true,
         [](FormDriver& d) {
             // MS leaves one line, which hides the X button, so Enter lands on CONFERMA, cmdRt(0).
             d.type("MS").press(vbKeyReturn);
             EXPECT_EQ(d.focusedName(), "cmdRt(0)");
             d.press(vbKeyC, vbAltMask);
         },
         "MSCU", "MEDITERRANEAN"},
    };
    for (const Scelta& c : casi) {
        SCOPED_TRACE(c.nome);
        stato::ricerca.CodiceRicerca = QString::fromLatin1(c.codiceIniziale);
        stato::ricerca.DescrizioneRicerca.clear();
        stato::ricerca.RicercaDaF4 = c.daF4;
        op.onShow("GesTab", c.script);
        // True means the dialog could be shown, not that a row was chosen: the USCITA and F2 cases
        // return it too.
        EXPECT_TRUE(RicercaTabella());
        EXPECT_EQ(stato::ricerca.CodiceRicerca, c.codice);
        EXPECT_EQ(stato::ricerca.DescrizioneRicerca, c.descrizione);
        op.check();
    }
}

TEST_F(GesTabTest, OpensWithTheListFocusedAndLinesInColumns) {
    stato::ricerca.CodiceRicerca = QStringLiteral("CS");
    op.onShow("GesTab", [](FormDriver& d) {
        auto& f = static_cast<GesTab&>(d.form());
        EXPECT_EQ(f.caption(), "(PRANEL)            RICERCA TABELLA:  SIGLECNT");
        EXPECT_EQ(f.left(), 80);
        EXPECT_EQ(f.top(), 400);
        EXPECT_EQ(stato::ricerca.LarghezzeRicerca[0], 4);
        EXPECT_EQ(stato::ricerca.LarghezzeRicerca[1], 70);  // an 80-character description is capped
        // 120 units for each of the 4 characters plus 120 more make a width of 600.
        EXPECT_EQ(f.CodTab.width(), 4 * 120 + 120);
        EXPECT_EQ(f.CodTab.maxLength(), 4);
        EXPECT_EQ(d.focusedName(), "Lista");
        EXPECT_EQ(f.cmdRtSeleziona.caption(), "&X RICERCA");
        ASSERT_EQ(f.Lista.listCount(), 2);
        // The code, a separator and the description filled to 70 characters, the capped width.
        EXPECT_EQ(f.Lista.list(0), "CSQU - " + QStringLiteral("CONTAINER SHIPPING").leftJustified(70));
        // Every way out but CONFERMA hands back nothing from here on.
        EXPECT_TRUE(stato::ricerca.CodiceRicerca.isEmpty());
        d.press(vbKeyF2);
    });
    RicercaTabella();
}

TEST_F(GesTabTest, StartDescriptionOpensInDescriptionMode) {
    stato::ricerca.DescrizioneRicerca = QStringLiteral("SH");
    op.onShow("GesTab", [](FormDriver& d) {
        auto& f = static_cast<GesTab&>(d.form());
        EXPECT_TRUE(f.DescTab.visible());
        EXPECT_TRUE(f.Ldesc.visible());
        EXPECT_FALSE(f.CodTab.visible());
        EXPECT_FALSE(f.Lcod.visible());
        EXPECT_EQ(f.DescTab.text(), "SH");
        ASSERT_EQ(f.Lista.listCount(), 1);
        // In this mode the description comes first, and the code AB is filled to four characters;
        // the result below is AB without the blanks.
        EXPECT_EQ(f.Lista.list(0), QStringLiteral("SHORT CODE").leftJustified(70) + " - AB  ");
        EXPECT_FALSE(f.cmdRtSeleziona.visible());  // one line: nothing to select among
        d.click("cmdRt", 0);
    });
    RicercaTabella();
    EXPECT_EQ(stato::ricerca.CodiceRicerca, "AB");
    EXPECT_EQ(stato::ricerca.DescrizioneRicerca, "SHORT CODE");
}

TEST_F(GesTabTest, AnEmptyBoxLeftSwitchesToTheOtherBox) {
    stato::ricerca.RicercaDaF4 = true;
    op.onShow("GesTab", [](FormDriver& d) {
        auto& f = static_cast<GesTab&>(d.form());
        EXPECT_EQ(d.focusedName(), "CodTab");
        // Tab from the empty code box hides it and shows the description box, whose empty text
        // lists the four rows of SetUp.
        d.tab();
        EXPECT_EQ(d.focusedName(), "DescTab");
        EXPECT_FALSE(f.CodTab.visible());
        EXPECT_EQ(f.Lista.listCount(), 4);
        d.tab();
        EXPECT_EQ(d.focusedName(), "CodTab");
        EXPECT_TRUE(f.CodTab.visible());
        EXPECT_FALSE(f.DescTab.visible());
        d.type("CS").tab();  // a box holding text does not switch
        // Two lines match, so the X button is shown and comes next.
        EXPECT_EQ(d.focusedName(), "cmdRt(1)");
        EXPECT_TRUE(f.CodTab.visible());
        d.press(vbKeyX, vbAltMask);  // X SELEZIONA: into the list
        EXPECT_EQ(d.focusedName(), "Lista");
        EXPECT_EQ(f.cmdRtSeleziona.caption(), "&X RICERCA");
        d.press(vbKeyReturn);
    });
    RicercaTabella();
    EXPECT_EQ(stato::ricerca.CodiceRicerca, "CSQU");
}

TEST_F(GesTabTest, TypedApostrophesAreMatchedLiterally) {
    // A doubled apostrophe in SQL is one in the data, so XX is stored as L'' ODD with two of them.
    // All four descriptions start with L.
    ditta.sql("INSERT INTO PROVINCIE (CODICE, Descrizione) VALUES ('AQ', 'L''AQUILA'), ('LT', 'LATINA'), "
              "('LC', 'LECCO'), ('XX', 'L'''' ODD')");
    stato::ricerca.TabellaCorrente = QStringLiteral("PROVINCIE");
    stato::ricerca.DescrizioneRicerca = QStringLiteral("L");
    stato::ricerca.RicercaDaF4 = true;
    op.onShow("GesTab", [](FormDriver& d) {
        auto& f = static_cast<GesTab&>(d.form());
        EXPECT_EQ(f.Lista.listCount(), 4);
        d.press(vbKeyEnd).type("'A");
        EXPECT_EQ(f.DescTab.text(), "L'A");
        ASSERT_EQ(f.Lista.listCount(), 1);
        EXPECT_TRUE(f.Lista.list(0).startsWith("L'AQUILA"));
        // Setting the text from code refills the list as typing does. The two apostrophes are
        // searched as two, which leaves out L'AQUILA.
        f.DescTab.setText("L''");
        ASSERT_EQ(f.Lista.listCount(), 1);
        EXPECT_TRUE(f.Lista.list(0).startsWith("L'' ODD"));
        d.click("cmdRt", 0);
    });
    RicercaTabella();
    EXPECT_EQ(stato::ricerca.CodiceRicerca, "XX");
}

TEST_F(GesTabTest, LongListAsksAt1001RowsUntilYes) {
    // i runs from 0 to 1199, so the codes are A00000 to A01199, 1200 rows.
    ditta.sql("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1199) "
              "INSERT INTO DOGANE (CODICE, Descrizione) SELECT printf('A%05d', i), 'UFFICIO' FROM n");
    stato::ricerca.TabellaCorrente = QStringLiteral("DOGANE");
    stato::ricerca.RicercaDaF4 = true;
    stato::ricerca.RispostaElencoLungo = vk::vbYes;  // a load starts over
    op.expectBox("OLTRE 1000 ELEMENTI: ESTRAGGO TUTTO?", vk::vbNo, "ELENCO LUNGO")
        .expectBox("OLTRE 1000 ELEMENTI: ESTRAGGO TUTTO?", vk::vbYes, "ELENCO LUNGO");
    op.onShow("GesTab", [&](FormDriver& d) {
        auto& f = static_cast<GesTab&>(d.form());
        EXPECT_EQ(f.Lista.listCount(), 1000);  // No: the first thousand rows
        d.type("A");                            // still 1200 rows: asked again, Yes
        EXPECT_EQ(f.Lista.listCount(), 1200);
        d.press(vbKeyBack);  // never asked again in this dialog
        EXPECT_EQ(f.Lista.listCount(), 1200);
        // A00 matches A00000 to A00999, exactly 1000 rows, so this count comes from the filter and
        // not from the limit.
        d.type("A00");
        EXPECT_EQ(f.Lista.listCount(), 1000);
        d.press(vbKeyF2);
    });
    RicercaTabella();
    ASSERT_EQ(op.boxes().size(), 2u);
    EXPECT_EQ(op.boxes()[0].icon, vk::vbQuestion);
    EXPECT_EQ(op.boxes()[0].defaultButton, 0);
}

TEST_F(GesTabTest, CommonKeysOfTheDialog) {
    stato::ricerca.RicercaDaF4 = true;
    int uscite = 0;
    // Takes the place of the forced exit so that the test can count calls; the answer No must
    // leave the count at 0.
    stato::servizi.UscitaForzata = [&] { uscite++; };
    op.expectBox("ESCO ?", vk::vbNo, "USCITA FORZATA");
    op.onShow("GesTab", [](FormDriver& d) {
        auto& f = d.form();
        d.press(vbKeyF8, vbCtrlMask);
        EXPECT_EQ(f.caption(), "GesTab !");
        d.press(vbKeyF8, vbCtrlMask);
        EXPECT_EQ(f.caption(), "(PRANEL)            RICERCA TABELLA:  SIGLECNT");
        // This is the key that asks ESCO ?, and the No keeps the dialog open.
        d.press(vbKeyF9, vbCtrlMask | vbAltMask);
        d.press(vbKeyEscape);  // no meaning here
        EXPECT_TRUE(f.isLoaded());
        d.press(vbKeyF2);
        EXPECT_FALSE(f.isLoaded());
    });
    RicercaTabella();
    EXPECT_EQ(uscite, 0);
    // The lambda refers to the local uscite, so it has to go before the test returns.
    stato::servizi.UscitaForzata = nullptr;
}

TEST_F(GesTabTest, TablesThatCannotBeLookedUpAreNeverShown) {
    struct Caso {
        const char* tabella;
        int retries;  // boxes answered Retry before Cancel; -1: no box at all
    } casi[] = {
        {"TABELLA_INESISTENTE", 1},        // not in the schema
        {"SIGLECNT\"; DROP TABLE x; --", 0},  // a name that is not a table name
        {"Clienti", 0},                    // a table of another database
        {"CAMBIDOGANALI", -1},             // no CODICE nor Descrizione
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tabella);
        stato::ricerca.TabellaCorrente = QString::fromLatin1(c.tabella);
        // A lookup that is refused leaves the start code alone, whereas a dialog that opens clears
        // it.
        stato::ricerca.CodiceRicerca = QStringLiteral("KEEP");
        const QString titolo = QStringLiteral("ERRORE IN APERTURA TABELLA ") + stato::ricerca.TabellaCorrente;
        // Each Retry brings another attempt and another box: TABELLA_INESISTENTE gives two boxes,
        // Clienti one and CAMBIDOGANALI none.
        for (int i = 0; i < c.retries; ++i) op.expectBox("3078: ", vk::vbRetry, titolo);
        if (c.retries >= 0) op.expectBox("3078: ", vk::vbCancel, titolo);
        EXPECT_FALSE(RicercaTabella());
        EXPECT_EQ(stato::ricerca.CodiceRicerca, "KEEP");
        if (c.retries >= 0) {
            EXPECT_EQ(stato::messaggi.TestoMessaggio, titolo);
            EXPECT_EQ(stato::messaggi.RispostaMsg, vk::vbCancel);
            EXPECT_EQ(op.boxes().back().icon, vk::vbExclamation);
        }
        op.check();
    }
    // Without the tables file: no message, nothing shown.
    stato::ricerca.TabellaCorrente = QStringLiteral("SIGLECNT");
    stato::impostazioni.PercorsoTabDog = ditta.folder().file("manca.mdb");
    EXPECT_FALSE(RicercaTabella());
}

TEST_F(GesTabTest, ListQueryThatFailsLeavesTheListEmpty) {
    stato::ricerca.RicercaDaF4 = true;
    const QString titolo = QStringLiteral("ERRORE IN APERTURA SQL - TABELLA SIGLECNT");
    op.expectBox(": ", vk::vbRetry, titolo).expectBox(": ", vk::vbCancel, titolo);
    op.onShow("GesTab", [this](FormDriver& d) {
        auto& f = static_cast<GesTab&>(d.form());
        EXPECT_EQ(f.Lista.listCount(), 4);
        // The table goes while the dialog is open; the next keystroke runs the query again, which
        // fails twice because of the Retry.
        ditta.sql("DROP TABLE SIGLECNT");
        d.type("C");
        EXPECT_EQ(f.Lista.listCount(), 0);
        // Confirming the emptied list hands back nothing; the message text stays in
        // stato::messaggi for the check after the dialog.
        d.click("cmdRt", 0);
    });
    RicercaTabella();
    EXPECT_EQ(stato::ricerca.CodiceRicerca, "");
    EXPECT_EQ(stato::messaggi.TestoMessaggio, titolo);
}

// The empty box is left for the button, not for the other box.
TEST_F(GesTabTest, XSelezionaReachesTheListFromAnEmptyBox) {
    stato::ricerca.RicercaDaF4 = true;
    // Covers Alt+X and the mouse click. Tab from the empty box would switch to DescTab, as the
    // earlier test shows; here the code box has to stay visible.
    for (const bool tastiera : {true, false}) {
        stato::ricerca.CodiceRicerca.clear();
        stato::ricerca.DescrizioneRicerca.clear();
        op.onShow("GesTab", [tastiera](FormDriver& d) {
            auto& f = static_cast<GesTab&>(d.form());
            ASSERT_EQ(d.focusedName(), "CodTab");
            ASSERT_TRUE(f.CodTab.text().isEmpty());
            if (tastiera) d.press(vbKeyX, vbAltMask);
            else d.click(f.cmdRtSeleziona);
            EXPECT_EQ(d.focusedName(), "Lista");
            EXPECT_EQ(f.cmdRtSeleziona.caption(), "&X RICERCA");
            EXPECT_TRUE(f.CodTab.visible());
            d.press(vbKeyReturn);
        });
        RicercaTabella();
        // The empty box lists the four rows, and AB sorts first.
        EXPECT_EQ(stato::ricerca.CodiceRicerca, "AB") << tastiera;
    }
}
