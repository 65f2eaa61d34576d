/*
 * Runs the place search dialog GesLocalita on a LOCALITA table in a test company and checks the
 * name it leaves in stato::ricerca.CodiceRicerca. cerca plays the caller: it clears the global
 * search state, loads the dialog, puts the start text into CodTab, shows it and returns the code.
 * The scripts then choose, leave or retype, and the list Lista follows the text in the box. Only
 * the missing-table test builds the dialog itself.
 */
#include "forms/dialogs/key_handling.h"
#include "forms/dialogs/geslocalita.h"
#include "common/stato.h"
#include "tests/data/company_fixture.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

// As long as the place column: the line's first 50 characters are the whole name.
const QString kNomeLungo = QStringLiteral("SAN") + QString(47, QLatin1Char('G'));

class PlaceSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ROMA and ROVIGO share RO for the choice tests, L'AQUILA and LATINA share L for the
        // layout test, and the missing region of LATINA checks how NULL is shown.
        ditta.sql("INSERT INTO LOCALITA (LocLocalita, LocCAP, LocRegione, LocProvincia, LocPrefisso) VALUES "
                  "('ROMA', '00100', 'LAZ', 'RM', '06'), ('ROVIGO', '45100', 'VEN', 'RO', '0425'), "
                  "('L''AQUILA', '67100', 'ABR', 'AQ', '0862'), ('LATINA', '04100', NULL, 'LT', '0773'), "
                  "(?, '33058', 'FVG', 'UD', '0431')",
                  {kNomeLungo});
        stato::ricerca.CodiceRicerca.clear();
        stato::ricerca.DescrizioneRicerca.clear();
        stato::ricerca.RicercaDaF4 = false;
    }

    // The caller's protocol: load, start text into the box, show.
    QString cerca(const QString& inizio) {
        // Cleared on each call because the case table runs in a loop: two neighbouring cases
        // expect ROVIGO, and a leftover could let the second pass without any choice made.
        stato::ricerca.CodiceRicerca.clear();
        stato::ricerca.DescrizioneRicerca.clear();
        GesLocalita dialogo;
        dialogo.load();
        // Needs the loaded form, and already fills the list: in the long-list test this text
        // causes the first question.
        dialogo.CodTab.setText(inizio);
        dialogo.showModal();
        return stato::ricerca.CodiceRicerca;
    }

    vk::test::CompanyFixture ditta;
    CheckedOperator op;
};

}  // namespace

TEST_F(PlaceSearchTest, HandsBackThePlaceChosen) {
    const struct {
        const char* nome;
        QString inizio;
        std::function<void(FormDriver&)> script;
        QString atteso;
    } casi[] = {
        {"confirm without selection: first sorted line", "RO", [](FormDriver& d) { d.click("cmdRt", 0); }, "ROMA"},
        {"into the list, Down, Enter", "RO",
         [](FormDriver& d) {
             // Enter moves on as Tab: X SELEZIONA, CONFERMA, USCITA, the list.
             d.press(vbKeyReturn).press(vbKeyReturn).press(vbKeyReturn).press(vbKeyReturn);
             EXPECT_EQ(d.focusedName(), "Lista");
             EXPECT_EQ(d.get<ListBox>("Lista").listIndex(), 0);  // the list selects its first line
             d.press(vbKeyDown).press(vbKeyReturn);
         },
         "ROVIGO"},
        {"double click", "RO", [](FormDriver& d) { d.doubleClickLine("Lista", 1); }, "ROVIGO"},
        {"a name as long as the column", "SAN", [](FormDriver& d) { d.click("cmdRt", 0); }, kNomeLungo},
        {"empty list", "X", [](FormDriver& d) { d.click("cmdRt", 0); }, ""},
        {"USCITA with a line selected", "RO", [](FormDriver& d) { d.clickLine("Lista", 1).click("cmdRt", 2); }, ""},
        {"F2 in the search box", "RO", [](FormDriver& d) { d.press(vbKeyF2); }, ""},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        op.onShow("GesLocalita", c.script);
        EXPECT_EQ(cerca(c.inizio), c.atteso);
        op.check();
    }
}

TEST_F(PlaceSearchTest, LinesApostrophesAndKeysOfTheList) {
    op.onShow("GesLocalita", [](FormDriver& d) {
        auto& f = static_cast<GesLocalita&>(d.form());
        EXPECT_EQ(f.caption(), "(PRANEL)            RICERCA LOCALITA'");
        EXPECT_EQ(stato::ricerca.LarghezzeRicerca[0], 50);
        EXPECT_EQ(f.CodTab.maxLength(), 50);
        ASSERT_EQ(f.Lista.listCount(), 2);
        // Columns have fixed widths joined by hyphens: the prefix 0862 is padded to five
        // characters, and a NULL region becomes three spaces.
        EXPECT_EQ(f.Lista.list(0), QStringLiteral("L'AQUILA").leftJustified(50) + "-67100-ABR-AQ-0862 ");
        EXPECT_EQ(f.Lista.list(1), QStringLiteral("LATINA").leftJustified(50) + "-04100-   -LT-0773 ");
        d.press(vbKeyEnd).type("'A");
        EXPECT_EQ(f.CodTab.text(), "L'A");  // the box keeps the text as typed
        ASSERT_EQ(f.Lista.listCount(), 1);
        EXPECT_TRUE(f.Lista.list(0).startsWith("L'AQUILA "));

        // Neither the common keys nor F2 work from the list.
        d.click("Lista");
        // F2 closes the dialog from the search box, so a form still loaded shows that the list
        // ignored it.
        d.press(vbKeyF8, vbCtrlMask).press(vbKeyF9, vbCtrlMask | vbAltMask).press(vbKeyF2);
        EXPECT_TRUE(f.isLoaded());
        EXPECT_EQ(f.caption(), "(PRANEL)            RICERCA LOCALITA'");
        d.press(vbKeyReturn);
    });
    EXPECT_EQ(cerca("L"), "L'AQUILA");
}

TEST_F(PlaceSearchTest, LongListAsksOnceYesIsGiven) {
    // i runs from 0 to 1049, giving 1050 places, enough to pass the limit of 1000.
    ditta.sql("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1049) "
              "INSERT INTO LOCALITA (LocLocalita, LocCAP) SELECT printf('Z%04d', i), '00000' FROM n");
    op.expectBox("OLTRE 1000 ELEMENTI: ESTRAGGO TUTTO?", vk::vbNo, "ELENCO LUNGO")   // start text
        .expectBox("OLTRE 1000 ELEMENTI: ESTRAGGO TUTTO?", vk::vbYes, "ELENCO LUNGO");  // got focus: asked again
    op.onShow("GesLocalita", [](FormDriver& d) {
        auto& f = static_cast<GesLocalita&>(d.form());
        EXPECT_EQ(f.Lista.listCount(), 1050);
        // Backspace removes the Z, and the empty box lists the 1050 rows plus the five of SetUp,
        // 1055, without a third question because Yes has been given.
        d.press(vbKeyEnd).press(vbKeyBack);
        EXPECT_EQ(f.Lista.listCount(), 1055);
        d.type("Z");
        EXPECT_EQ(f.Lista.listCount(), 1050);
        d.press(vbKeyF2);
    });
    cerca("Z");
}

TEST_F(PlaceSearchTest, MissingTableClosesAtOnce) {
    ditta.sql("DROP TABLE LOCALITA");
    // Retry makes the dialog open the table again, hence a second box; Cancel gives up.
    op.expectBox("3078: ", vk::vbRetry, "ERRORE IN APERTURA TABELLA LOCALITA'")
        .expectBox("3078: ", vk::vbCancel, "ERRORE IN APERTURA TABELLA LOCALITA'");
    // A value set beforehand shows that the dialog itself clears the code; cerca would have
    // emptied it first.
    stato::ricerca.CodiceRicerca = QStringLiteral("ROMA");
    GesLocalita dialogo;
    dialogo.load();
    dialogo.showModal();  // closes on activation: no script runs
    EXPECT_FALSE(dialogo.isLoaded());
    EXPECT_TRUE(stato::ricerca.CodiceRicerca.isEmpty());
}
