// The tariff search: codes in use by their leading digits with the complete
// description, all codes with F5, the export flow's eight digits, the search
// by a word of a description, the hand-back and its change flag, GESTISCI
// and a complete code not found opening the maintenance, the long-list
// question, a 17,000-row list filled in one batch, a description table that
// cannot be read, and the window's minimum size.
#include "reference/tariff/gestaric.h"

#include "data/stato_dati.h"
#include "platform/ui/keys.h"
#include "tests/data/company_fixture.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;
using vk::vbNo;
using vk::vbYes;

namespace {

class GesTaricTest : public ::testing::Test {
protected:
    void SetUp() override {
        ditta.sql("INSERT INTO UNISUPPL (CODICE, Descrizione) VALUES ('', 'NESSUNA'), ('PZ', 'PEZZI')");
        ditta.sql("INSERT INTO TARIC (CODICE, Descrizione, UNISUPPL, IVA, DAZIO, IVAX, DAZIOX, Usata) VALUES "
                  "('0101210000', 'CAVALLI', 'PZ', 10, 0, '10 %', 'ESENTE', 'T'), "
                  "('0101291000', 'DA MACELLO', '', 10, 11.5, '10 %', NULL, 'T'), "
                  "('0101299000', 'ALTRI', '', 10, 11.5, '10 %', '11,5 %', ''), "
                  "('0102210010', 'BOVINI', '', 10, 0, '', '', 'T')");
        ditta.sql("INSERT INTO TARICDES (CODICE, progr, Descrizione) VALUES ('01', 1, 'ANIMALI VIVI'), ('0101', 1, 'CAVALLI'), "
                  "('01012100', 1, 'RIPRODUTTORI'), ('0102', 1, 'BOVINI VIVI'), ('0102210010', 1, 'GIOVENCHE')");
    }
    static GesTaric& form(FormDriver& d) { return static_cast<GesTaric&>(d.form()); }
    static QStringList colonna(const Grid& g, int c) {
        QStringList v;
        for (int r = 1; r < g.rows(); ++r) v << g.textMatrix(r, c);
        return v;
    }
    void cerca(const QString& codice, const QString& descrizione = QString()) {
        stato::ricerca.CodiceRicerca = codice;
        stato::ricerca.DescrizioneRicerca = descrizione;
        MostraGesTaric();
    }

    vk::test::CompanyFixture ditta;
    CheckedOperator op;
};

// Counts the changes of rows that reach the grid's window.
class VistaContata : public ControlView {
public:
    void sync() override {}
    void rowsReplaced(int, int, int) override { ++cambi; }
    void cellChanged(int, int) override {}
    int cambi = 0;
};

}  // namespace

TEST_F(GesTaricTest, CodesInUseWithTheirCompleteDescriptionAndAllWithF5) {
    stato::esiti.TaricCambiata = true;
    op.onShow("GesTaric", [](FormDriver& d) {
        GesTaric& f = form(d);
        EXPECT_FALSE(stato::esiti.TaricCambiata);
        EXPECT_EQ(d.focusedName(), "GridRic");  // a start code: the grid has the focus
        EXPECT_TRUE(stato::ricerca.CodiceRicerca.isEmpty());
        const Grid& g = f.GridRic;
        ASSERT_EQ(g.cols(), 5);
        EXPECT_EQ(g.textMatrix(0, 0), "  CODICE");
        // The heading shows whole in its column, centred as far as it goes.
        EXPECT_EQ(g.textMatrix(0, 1).trimmed(), "DESCRIZIONE");
        EXPECT_LE(columnWidth(g.font(), int(g.textMatrix(0, 1).size())), g.colWidth(1));
        EXPECT_EQ(g.textMatrix(0, 4), "UNITA' SUPPL.");
        EXPECT_EQ(colonna(g, 0), (QStringList{"01012100 00", "01012910 00"}));
        EXPECT_EQ(colonna(g, 1), (QStringList{"ANIMALI VIVI CAVALLI RIPRODUTTORI ", "ANIMALI VIVI CAVALLI "}));
        EXPECT_EQ(colonna(g, 3), (QStringList{"ESENTE", " "}));
        EXPECT_EQ(colonna(g, 4), (QStringList{"PEZZI", "NESSUNA"}));
        EXPECT_EQ(f.cmd_r[GesTaric::Seleziona]->caption(), "&X RICERCA");
        EXPECT_TRUE(f.cmd_r[GesTaric::Seleziona]->visible());
        d.press(vbKeyF5);
        EXPECT_EQ(f.chkAll.value(), vbChecked);
        EXPECT_EQ(f.Frame1.backColor(), 0xE0E0FF);
        EXPECT_EQ(colonna(f.GridRic, 0), (QStringList{"01012100 00", "01012910 00", "01012990 00"}));
        d.clickLine("GridRic", 3);
        d.press(vbKeyReturn);
    });
    cerca("0101");
    EXPECT_EQ(stato::esiti.RecTaric.CODICE.testo(), "0101299000");
    EXPECT_EQ(stato::esiti.RecTaric.Descrizione.trimmed(), "ALTRI");
    EXPECT_TRUE(stato::esiti.TaricCambiata);
}

TEST_F(GesTaricTest, LeavingWithoutAChoiceKeepsTheRecordAndFlagsOnlyAnotherCode) {
    stato::esiti.RecTaric.CODICE = "0101210000";
    op.onShow("GesTaric", [](FormDriver& d) { d.press(vbKeyF2); });
    cerca("0101210000");
    EXPECT_FALSE(stato::esiti.TaricCambiata);
    op.onShow("GesTaric", [](FormDriver& d) { d.click("cmd_r", GesTaric::Uscita); });
    cerca("01012100");
    EXPECT_TRUE(stato::esiti.TaricCambiata);  // "0101210000" differs from the "01012100" given
    EXPECT_EQ(stato::esiti.RecTaric.CODICE.testo(), "0101210000");
}

TEST_F(GesTaricTest, ALetterTurnsTheCodeIntoADescriptionSearch) {
    op.onShow("GesTaric", [](FormDriver& d) {
        GesTaric& f = form(d);
        EXPECT_EQ(d.focusedName(), "CodTab");  // nothing given: the code field
        d.type("bovINI");
        EXPECT_FALSE(f.CodTab.visible());
        EXPECT_EQ(d.focusedName(), "DescTab");
        EXPECT_EQ(f.DescTab.text(), "bovINI");
        d.type(" VIVI").press(vbKeyReturn);  // two words: the first one followed by a blank
        const Grid& g = f.GridRic;
        ASSERT_EQ(g.cols(), 2);
        EXPECT_EQ(colonna(g, 0), (QStringList{"0102      "}));
        EXPECT_EQ(colonna(g, 1), (QStringList{"BOVINI VIVI"}));
        EXPECT_FALSE(f.cmd_r[GesTaric::Seleziona]->visible());  // one entry
        d.click("cmd_r", GesTaric::Conferma);                   // a heading's line cannot be handed back
        EXPECT_TRUE(f.isLoaded());
        d.focus("DescTab");
        f.DescTab.setText("VIVI");
        d.press(vbKeyF4);
        EXPECT_EQ(colonna(g, 0), (QStringList{"01        ", "0102      "}));
        f.DescTab.setText("RIPRODUTTORI");
        d.press(vbKeyF4);
        EXPECT_EQ(colonna(g, 0), (QStringList{"01012100  "}));
        d.doubleClickLine("GridRic", 1);
    });
    cerca(QString());
    // Eight digits of the description list: the code with two blanks, the row of its "00".
    EXPECT_EQ(stato::esiti.RecTaric.CODICE.testo(), "01012100  ");
    EXPECT_EQ(stato::esiti.RecTaric.Descrizione.trimmed(), "CAVALLI");
}

TEST_F(GesTaricTest, ExportFlowListsEightDigitsEndingInZeros) {
    stato::impostazioni.TipoFlusso = "E";
    op.onShow("GesTaric", [](FormDriver& d) {
        GesTaric& f = form(d);
        EXPECT_EQ(f.CodTab.maxLength(), 8);
        EXPECT_EQ(f.GridRic.cols(), 3);
        EXPECT_EQ(colonna(f.GridRic, 0), (QStringList{"01012100", "01012910"}));
        EXPECT_EQ(colonna(f.GridRic, 2), (QStringList{"PEZZI", "NESSUNA"}));
        d.press(vbKeyF5);
        EXPECT_EQ(colonna(f.GridRic, 0), (QStringList{"01012100", "01012910", "01012990"}));
        d.clickLine("GridRic", 3).click("cmd_r", GesTaric::Conferma);
    });
    cerca("01");
    EXPECT_EQ(stato::esiti.RecTaric.CODICE.testo(), "0101299000");
    EXPECT_EQ(stato::esiti.RecTaric.Descrizione.trimmed(), "ALTRI");
}

TEST_F(GesTaricTest, AOneCharacterCodeSearchesNothingButTheChosenRowStillComesBack) {
    op.onShow("GesTaric", [](FormDriver& d) {
        GesTaric& f = form(d);
        d.clickLine("GridRic", 2);
        d.focus("CodTab");
        f.CodTab.setText("0");
        d.press(vbKeyF4);
        EXPECT_EQ(f.vociTrovate(), 0);
        EXPECT_EQ(f.GridRic.rows(), 3);  // the list stays
        d.doubleClickLine("GridRic", 2);  // nothing
        EXPECT_TRUE(f.isLoaded());
        d.click("cmd_r", GesTaric::Conferma);
    });
    cerca("0101");
    EXPECT_EQ(stato::esiti.RecTaric.CODICE.testo(), "0101291000");
}

TEST_F(GesTaricTest, GestisciAndACompleteCodeNotFoundOpenTheMaintenance) {
    op.onShow("AggTaric", [](FormDriver& d) {
        EXPECT_EQ(d.get<TextBox>("Cod1").text(), "01012100");
        d.click("Cmdv", 0);
    });
    op.onShow("AggTaric", [](FormDriver& d) {
        EXPECT_EQ(d.get<TextBox>("Cod1").text(), "99999999");
        EXPECT_EQ(d.get<TextBox>("Cod2").text(), "00");
        d.click("Cmdv", 0);
    });
    op.onShow("GesTaric", [](FormDriver& d) {
        GesTaric& f = form(d);
        d.clickLine("GridRic", 1).click("cmd_r", GesTaric::Gestisci);
        ASSERT_TRUE(f.isLoaded());
        EXPECT_EQ(colonna(f.GridRic, 0).size(), 2);  // the list is not read again
        d.focus("CodTab");
        f.CodTab.setText("9999999900");
        d.tab();
        // Back from the maintenance: the code field is emptied, the list kept.
        EXPECT_EQ(f.CodTab.text(), "");
        EXPECT_FALSE(f.cmd_r[GesTaric::Conferma]->visible());
        d.click("cmd_r", GesTaric::Uscita);
    });
    cerca("0101");
    // USCITA after the maintenance: the record as the maintenance left it
    // (cleared for a code it did not find), flagged as another code.
    EXPECT_TRUE(stato::esiti.RecTaric.CODICE.vuoto());
    EXPECT_TRUE(stato::esiti.TaricCambiata);
}

TEST_F(GesTaricTest, LongListAsksBeforeThe501stEntryUntilTheAnswerIsYes) {
    ditta.sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 501) "
              "INSERT INTO TARIC (CODICE, UNISUPPL, Usata) SELECT printf('02%08d', i), '', 'T' FROM n");
    op.expectBox("OLTRE 500 VOCI: ESTRAGGO TUTTO?", vbNo, "ELENCO LUNGO");
    op.expectBox("OLTRE 500 VOCI: ESTRAGGO TUTTO?", vbYes, "ELENCO LUNGO");
    op.onShow("GesTaric", [this](FormDriver& d) {
        GesTaric& f = form(d);
        EXPECT_EQ(f.GridRic.rows(), 501);
        d.focus("CodTab").press(vbKeyF4);
        EXPECT_EQ(f.GridRic.rows(), 502);
        EXPECT_EQ(f.vociTrovate(), 501);
        d.press(vbKeyF4);  // not asked again
        EXPECT_EQ(f.GridRic.rows(), 502);
        op.check();
        d.click("cmd_r", GesTaric::Uscita);
    });
    cerca("02");
}

TEST_F(GesTaricTest, SeventeenThousandCodesReachTheGridInOneBatch) {
    ditta.sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 17000) "
              "INSERT INTO TARIC (CODICE, UNISUPPL, IVAX, Usata) SELECT printf('03%08d', i), '', '22 %', 'T' FROM n");
    ditta.sql("INSERT INTO TARICDES (CODICE, progr, Descrizione) VALUES ('03', 1, 'PESCI')");
    op.expectBox("OLTRE 500 VOCI", vbYes);
    op.onShow("GesTaric", [](FormDriver& d) {
        GesTaric& f = form(d);
        VistaContata vista;
        f.GridRic.setView(&vista);
        d.type("03").tab();
        f.GridRic.setView(nullptr);
        EXPECT_EQ(f.GridRic.rows(), 17001);
        EXPECT_EQ(f.GridRic.textMatrix(17000, 0), "03000170 00");
        EXPECT_EQ(f.GridRic.textMatrix(17000, 1), "PESCI ");
        EXPECT_LE(vista.cambi, 3);  // emptied, then filled once
        d.click("cmd_r", GesTaric::Uscita);
    });
    cerca(QString());
}

// A description table that cannot be read: its message once for each row,
// while the search reads the rows and before the grid shows them; the rows
// are listed with empty descriptions, and showing them asks nothing more.
TEST_F(GesTaricTest, UnreadableDescriptionsAreReportedAsTheRowsAreReadNotWhenShown) {
    ditta.sql("DROP TABLE TARICDES");
    op.expectBox("ERRORE IN APERTURA DESCRIZIONI TARIC").expectBox("ERRORE IN APERTURA DESCRIZIONI TARIC");
    op.onShow("GesTaric", [this](FormDriver& d) {
        op.check();  // both messages came with the search
        const Grid& g = form(d).GridRic;
        EXPECT_EQ(colonna(g, 0), (QStringList{"01012100 00", "01012910 00"}));
        EXPECT_EQ(colonna(g, 1), (QStringList{"", ""}));
        d.click("cmd_r", GesTaric::Conferma);
    });
    cerca("0101");
    EXPECT_EQ(stato::esiti.RecTaric.CODICE.testo(), "0101210000");
}

TEST_F(GesTaricTest, TheWindowKeepsItsMinimumSize) {
    op.onShow("GesTaric", [](FormDriver& d) {
        GesTaric& f = form(d);
        f.windowResized(6000, 4000);
        EXPECT_EQ(f.scaleWidth(), 9090);
        EXPECT_EQ(f.scaleHeight(), 6000);
        EXPECT_EQ(f.GridRic.width(), f.scaleWidth() - 20);
        // The code column takes a whole code and the unit column its whole
        // heading, at the description's expense.
        EXPECT_EQ(f.GridRic.colWidth(1),
                  f.GridRic.width() - 6160 - (f.GridRic.colWidth(0) - 1100) - (f.GridRic.colWidth(4) - 1400));
        EXPECT_LE(columnWidth(f.GridRic.font(), 13), f.GridRic.colWidth(4));
        d.click("cmd_r", GesTaric::Uscita);
    });
    cerca(QString());
}
