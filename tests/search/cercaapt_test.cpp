// The port and airport search: criteria, grid, sorting, long lists and hand-back.
#include "data/stato_dati.h"
#include "search/cercaapt.h"
#include "tests/data/company_fixture.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace vk::ui;

namespace {

// Row 0 holds the headings, so the reading starts at row 1. The row shown when nothing is found
// counts too: such a list comes back as {" "}, not as an empty one.
QStringList codici(const Grid& g) {
    QStringList out;
    for (int r = 1; r < g.rows(); ++r) out << g.textMatrix(r, 0);
    return out;
}

// A whole click, press and release, at height 100 on the heading row. The column follows from x:
// the tests use 100 for the code, 1100 for the description and 4700 for the nation.
void premi(FormDriver& d, int x, int pulsante) {
    Grid& g = d.get<Grid>("GridRic");
    d.form().mouseDown(g, pulsante, 0, x, 100);
    d.form().mouseUp(g, pulsante, 0, x, 100);
}

class CercaAptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ditta.sql(
            "INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione) VALUES ('004', 'DE', 'GERMANIA'), "
            "('005', 'IT', 'ITALIA')");
        // The rows are chosen to tell near cases apart: GEN begins GENOVAA, which begins the
        // eight-character GENOVAAE; X_Y and XAY differ just where a LIKE pattern's underscore
        // would match either; one nation is NULL and one is an empty text.
        ditta.sql(
            "INSERT INTO AEROPORTI (CODICE, Descrizione, NazIstat) VALUES "
            "('GEN', 'GENOVA PORTO', '005'), ('GENOVAAE', 'GENOVA AEROPORTO', '005'), "
            "('GENOVAA', 'GENOVA ALTRO', '005'), ('HAM', 'AMBURGO', '004'), ('MXP', 'MALPENSA', '005'), "
            "('X_Y', 'PROVA', NULL), ('XAY', 'PROVA BIS', '')");
        // These globals outlive a test, so they are emptied here lest a code chosen in one test
        // pass for the result of the next.
        stato::ricerca.CodiceRicerca.clear();
        stato::ricerca.DescrizioneRicerca.clear();
    }

    vk::test::CompanyFixture ditta;
    CheckedOperator op;
};

}  // namespace

TEST_F(CercaAptTest, HandsBackTheRowChosenOrWhatCameIn) {
    // Each script ends by closing the window, and the way it closes decides what is handed back: a
    // row chosen gives its code and description, while leaving by USCITA or F2 gives the code and
    // nation passed in, so "005" then stands in the description.
    const struct {
        const char* nome;
        std::function<void(FormDriver&)> script;
        QString codice, descrizione;
    } casi[] = {
        {"double click", [](FormDriver& d) { d.click("CmdR", 1).doubleClickLine("GridRic", 2); }, "GENOVAA",
         "GENOVA ALTRO"},
        {"Enter in the grid",
         [](FormDriver& d) {
             // With GEN and 005 as criteria the rows are GEN, GENOVAA, GENOVAAE. The focus starts
             // on row 1, so two Downs reach row 3 and Enter takes GENOVAAE.
             d.click("CmdR", 1).focus("GridRic");
             EXPECT_EQ(d.get<Grid>("GridRic").row(), 1);
             d.press(vbKeyDown).press(vbKeyDown).press(vbKeyReturn);
         },
         "GENOVAAE", "GENOVA AEROPORTO"},
        {"USCITA", [](FormDriver& d) { d.click("CmdR", 1).clickLine("GridRic", 1).click("CmdR", 0); }, "GEN", "005"},
        {"F2", [](FormDriver& d) { d.press(vbKeyF2); }, "GEN", "005"},
        {"nothing found: the blank row",
         [](FormDriver& d) {
             d.focus("Btxt", 1).type("ZZZ");
             d.click("CmdR", 1).doubleClickLine("GridRic", 1);
         },
         " ", ""},
        {"before any search: the empty row", [](FormDriver& d) { d.doubleClickLine("GridRic", 1); }, "", ""},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // The script is registered before the search is called, because it runs while the window
        // is up; the results can be checked only after the call returns.
        op.onShow("CercaApt", [&](FormDriver& d) {
            EXPECT_TRUE(d.form().caption().startsWith("(DEMO) RICERCA PORTI / AEROPORTI      "));
            EXPECT_EQ(d.focusedName(), "Btxt(1)");
            EXPECT_EQ(d.get<TextBox>("Btxt", 1).text(), "GEN");
            EXPECT_EQ(d.get<TextBox>("Btxt", 3).text(), "005");
            EXPECT_EQ(d.get<Grid>("GridRic").rows(), 2);  // no search at load
            c.script(d);
        });
        // As the header editor's second freight field calls it: the code typed and the fixed nation.
        const QString codice = CercaPortoAeroporto(QStringLiteral(" GEN "), QStringLiteral("005"));
        EXPECT_EQ(stato::ricerca.CodiceRicerca, c.codice);
        EXPECT_EQ(stato::ricerca.DescrizioneRicerca, c.descrizione);
        // The global keeps the cell as it was, while the returned code is trimmed: the blank row
        // leaves " " in CodiceRicerca and returns an empty text.
        EXPECT_EQ(codice, c.codice.trimmed());
        EXPECT_EQ(stato::ricerca.TabellaCorrente, "AEROPORTI");
        op.check();
    }
}

TEST_F(CercaAptTest, CriteriaSelectThePorts) {
    // Codes are listed as if in lower case: "_" (95) comes before "a" (97), so X_Y precedes XAY,
    // which a plain comparison with "A" (65) would put first. A nation typed as "4" finds '004',
    // and "it" finds '005' through its ISO code.
    const struct {
        const char* nome;
        QString codice, descrizione, nazione;
        QStringList attesi;
    } casi[] = {
        {"all", "", "", "", {"GEN", "GENOVAA", "GENOVAAE", "HAM", "MXP", "X_Y", "XAY"}},
        {"a code's beginning", "GEN", "", "", {"GEN", "GENOVAA", "GENOVAAE"}},
        {"eight characters: that code only", "GENOVAAE", "", "", {"GENOVAAE"}},
        {"an underscore is a plain character", "X_", "", "", {"X_Y"}},
        {"description", "", "GENOVA A", "", {"GENOVAA", "GENOVAAE"}},
        {"nation by its code", "", "", "4", {"HAM"}},
        {"nation by its ISO code", "", "", "it", {"GEN", "GENOVAA", "GENOVAAE", "MXP"}},
        {"a nation the table does not hold sets no condition", "M", "", "ZZ", {"MXP"}},
        {"nothing found: one blank row", "Q", "", "", {" "}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        op.onShow("CercaApt", [&](FormDriver& d) {
            d.focus("Btxt", 1).type(c.codice);
            d.focus("Btxt", 2).type(c.descrizione);
            d.focus("Btxt", 3).type(c.nazione);
            d.click("CmdR", 1);
            const Grid& g = d.get<Grid>("GridRic");
            EXPECT_EQ(codici(g), c.attesi);
            // The search resolves the nation without writing the result back: "it" becomes "IT" by
            // upper-casing alone, and "4" does not turn into "004".
            EXPECT_EQ(d.get<TextBox>("Btxt", 3).text(), c.nazione.toUpper());  // a country code stays as typed
            d.click("CmdR", 0);
        });
        CercaPortoAeroporto(QString(), QString());
        op.check();
    }
    EXPECT_TRUE(stato::modifica.ControlloCampoSingolo);
}

TEST_F(CercaAptTest, GridCellsAndStartValuesCut) {
    op.onShow("CercaApt", [](FormDriver& d) {
        EXPECT_EQ(d.get<TextBox>("Btxt", 1).text(), "X_Y");
        EXPECT_EQ(d.get<TextBox>("Btxt", 3).text(), "");
        // A code of one blank sets no condition, so all seven ports are listed, and X_Y and XAY,
        // the two without a nation, fall on rows 6 and 7.
        d.get<TextBox>("Btxt", 1).setText(" ");
        d.click("CmdR", 1);
        const Grid& g = d.get<Grid>("GridRic");
        EXPECT_EQ((QStringList{g.textMatrix(0, 0), g.textMatrix(0, 1), g.textMatrix(0, 2)}),
                  (QStringList{"CODICE", "  DESCRIZIONE", "NAZ"}));
        EXPECT_EQ((QStringList{g.textMatrix(1, 0), g.textMatrix(1, 1), g.textMatrix(1, 2)}),
                  (QStringList{"GEN", "GENOVA PORTO", "005"}));
        EXPECT_EQ(g.textMatrix(6, 2), " ");  // a null nation
        EXPECT_EQ(g.textMatrix(7, 2), " ");  // a blank one
        d.click("CmdR", 0);
    });
    CercaPortoAeroporto(QStringLiteral("X_Y"), QString());
    op.check();

    // Start values longer than their boxes are cut, not refused: ten characters to eight for the
    // code, five to three for the nation.
    op.onShow("CercaApt", [](FormDriver& d) {
        EXPECT_EQ(d.get<TextBox>("Btxt", 1).text(), "ABCDEFGH");
        EXPECT_EQ(d.get<TextBox>("Btxt", 3).text(), "123");
        d.click("CmdR", 0);
    });
    CercaPortoAeroporto(QStringLiteral("ABCDEFGHIJ"), QStringLiteral("12345"));
}

TEST_F(CercaAptTest, HeaderPressSortsOnceForEachColumnAndButton) {
    op.onShow("CercaApt", [this](FormDriver& d) {
        const Grid& g = d.get<Grid>("GridRic");
        d.focus("Btxt", 1).type("GEN");
        d.click("CmdR", 1);
        premi(d, 1000 + 100, vbRightButton);  // description, descending
        EXPECT_EQ(codici(g), (QStringList{"GEN", "GENOVAA", "GENOVAAE"}));
        // GENX is stored behind the window's back as a probe: it meets the criterion, so any new
        // reading would bring it in. The repeated press must leave the heading and three rows, and
        // the next different press must show it.
        ditta.sql("INSERT INTO AEROPORTI (CODICE, Descrizione, NazIstat) VALUES ('GENX', 'GENOVA ZZ', '004')");
        premi(d, 1000 + 100, vbRightButton);  // the same press: no search
        EXPECT_EQ(g.rows(), 4);
        premi(d, 1000 + 3600 + 100, vbLeftButton);  // nation, then code, both ascending
        EXPECT_EQ(codici(g), (QStringList{"GENX", "GEN", "GENOVAA", "GENOVAAE"}));
        // The same column with the other button counts as a different press. Only the nation is
        // reversed: GENX, of nation 004, goes last while the three of 005 keep their code order.
        premi(d, 1000 + 3600 + 100, vbRightButton);  // nation descending, code still ascending
        EXPECT_EQ(codici(g), (QStringList{"GEN", "GENOVAA", "GENOVAAE", "GENX"}));

        // With fewer than two rows a press does not sort.
        d.focus("Btxt", 1).type("GENX");
        d.click("CmdR", 1);
        // Only one port begins with GENX. The text of the last statement is kept to compare, since
        // a sort would have rewritten it with another order.
        const QString sql = stato::ricerca.StringaSql;
        premi(d, 100, vbRightButton);
        EXPECT_EQ(stato::ricerca.StringaSql, sql);
        // Leaving the grid puts the cursor back on row 1.
        d.focus("Btxt", 1).type("GEN");
        d.click("CmdR", 1).clickLine("GridRic", 3).focus("Btxt", 2);
        EXPECT_EQ(g.row(), 1);
        d.click("CmdR", 0);
    });
    CercaPortoAeroporto(QString(), QString());
}

TEST_F(CercaAptTest, KeysMoveAmongTheFields) {
    op.onShow("CercaApt", [](FormDriver& d) {
        // The arrows go round the three fields, so Up from the first lands on the third and Down
        // comes back. Enter does not go round: from the third field it goes on to the button.
        d.press(vbKeyUp);
        EXPECT_EQ(d.focusedName(), "Btxt(3)");
        d.press(vbKeyDown);
        EXPECT_EQ(d.focusedName(), "Btxt(1)");
        d.press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "Btxt(2)");
        d.press(vbKeyReturn).press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "CmdR(1)");  // from the nation on to ESTRAI
        d.press(vbKeyHome);
        EXPECT_EQ(d.focusedName(), "Btxt(1)");
        d.type("abcdefgh");  // the eighth character fills the field and moves on
        EXPECT_EQ(d.get<TextBox>("Btxt", 1).text(), "ABCDEFGH");
        EXPECT_EQ(d.focusedName(), "Btxt(2)");
        d.click("CmdR", 0);
    });
    CercaPortoAeroporto(QString(), QString());
}

// The count of rows read goes on past 32,767, each 300 confirmed.
TEST_F(CercaAptTest, ALongListIsCountedPastTheSixteenBitLimit) {
    // The codes are padded with zeros to eight characters, so their order as text is their order
    // as numbers and row 33000 must hold P0033000.
    ditta.sql(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 33000) "
        "INSERT INTO AEROPORTI (CODICE, Descrizione, NazIstat) SELECT printf('P%07d', i), 'PORTO', '005' FROM n");
    // The 110 questions are queued before the window opens, in the order they will come. The No
    // falls on the last one, at 33000, when every row has already been counted.
    for (int conta = 300; conta <= 33000; conta += 300)
        op.expectBox(QStringLiteral("Estratti %1 PORTI / AEROPORTI! Continuo").arg(conta),
                     conta == 33000 ? vk::vbNo : vk::vbYes, QStringLiteral("RICERCA PORTI / AEROPORTI"));
    op.onShow("CercaApt", [](FormDriver& d) {
        d.click("CmdR", 1);
        const Grid& g = d.get<Grid>("GridRic");
        EXPECT_EQ(g.rows(), 33001);
        EXPECT_EQ(g.textMatrix(33000, 0), "P0033000");
        d.click("CmdR", 0);
    });
    CercaPortoAeroporto(QStringLiteral("P"), QString());
}

// While the operator ponders the question, the search holds no read open on
// the file: another program saves a port at once, without waiting.
TEST_F(CercaAptTest, AnotherProgramWritesWhileTheQuestionIsAsked) {
    // 650 rows bring two questions, at 300 and 600, and leave 50 rows past the second, so the No
    // has something to cut off.
    ditta.sql(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 650) "
        "INSERT INTO AEROPORTI (CODICE, Descrizione, NazIstat) SELECT printf('P%07d', i), 'PORTO', '005' FROM n");
    // Stands in front of the operator's message service: at each question it first writes to the
    // file through a connection of its own, then passes the question on and returns the operator's
    // answer.
    struct AltroProgramma : vk::MessageBoxService {
        vk::MessageBoxService* operatore = nullptr;
        QString tabdog;
        QStringList esiti;
        int show(const vk::MessageBoxRequest& r) override {
            sqlite3* db = nullptr;
            // No busy timeout is set on this connection, so a lock held by the search makes the
            // write fail at once, and the error's text lands in `esiti` instead of "saved".
            sqlite3_open_v2(tabdog.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            char* errore = nullptr;
            const int rc = sqlite3_exec(db, "UPDATE AEROPORTI SET Descrizione = 'PORTO NUOVO' WHERE CODICE = 'P0000001'",
                                        nullptr, nullptr, &errore);
            esiti << (rc == SQLITE_OK ? QStringLiteral("saved") : QString::fromUtf8(errore));
            sqlite3_free(errore);
            sqlite3_close(db);
            return operatore->show(r);
        }
    } altro;
    // The service in use must be read before it is replaced; read afterwards, it would be `altro`
    // itself, and show() would call itself without end.
    altro.operatore = vk::messageBoxService();
    altro.tabdog = ditta.tabdogPath();
    vk::setMessageBoxService(&altro);
    op.expectBox("Estratti 300 PORTI / AEROPORTI! Continuo", vk::vbYes, "RICERCA PORTI / AEROPORTI");
    op.expectBox("Estratti 600 PORTI / AEROPORTI! Continuo", vk::vbNo, "RICERCA PORTI / AEROPORTI");
    op.onShow("CercaApt", [](FormDriver& d) {
        d.click("CmdR", 1);
        const Grid& g = d.get<Grid>("GridRic");
        EXPECT_EQ(g.rows(), 601);  // No at 600 keeps the rows counted
        EXPECT_EQ(g.textMatrix(1, 0), "P0000001");
        EXPECT_EQ(g.textMatrix(600, 0), "P0000600");
        d.click("CmdR", 0);
    });
    CercaPortoAeroporto(QStringLiteral("P"), QString());
    // `altro` lives on this test's stack, so the former service is put back before it goes out of
    // scope; otherwise the global would point to a dead object.
    vk::setMessageBoxService(altro.operatore);
    EXPECT_EQ(altro.esiti, QStringList({"saved", "saved"}));
}
