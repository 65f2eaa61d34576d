// The debit-account search: the unseen single match, criteria, client
// filter, open-ended accounts, grid, sorting and hand-back.
#include "common/date_serial.h"
#include "data/stato_dati.h"
#include "data/ricerca_clienti.h"
#include "search/cercafido.h"
#include "tests/data/company_fixture.h"
#include "tests/support/checked_operator.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

// Drives the debit-account search through CercaContoDebito on an in-memory operator and compares
// what the grid lists and what the call returns. The fixture writes three clients' worth of cases
// around today's date, and every test reads its expected codes off those six accounts. A test
// registers its script with op.onShow before the call, since the call returns when the window has
// closed; the script then types, clicks and reads the grid through FormDriver. Row 0 of the grid
// holds the headings, so codici and the row counts start from 1.
QStringList codici(const Grid& g) {
    QStringList out;
    for (int r = 1; r < g.rows(); ++r) out << g.textMatrix(r, 0);
    return out;
}

QString breve(double giorno) { return DataDaSeriale(giorno).toString(QStringLiteral("dd/MM/yy")); }

// The ten dates bound below fill the question marks from left to right, so a new account must add
// its dates at the matching place. Accounts run from a first to a last day: IT001 spans today,
// IT003 ended yesterday, XX9 ends today, and IT002 (0) and IT004 (NULL) have no end.
class CercaFidoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ditta.sql(
            "INSERT INTO Clienti (CliCodice, CliRagsoc, CliAcronimo, CliPartitaIva, CliCodiceFiscale) VALUES "
            "(1, 'ROSSI SPA', 'ROSSI SPA', '01234567897', ''), "
            "(2, 'BIANCHI SRL', 'BIANCHI SRL', '', 'RSSMRA80A01H501U')");
        ditta.sql(
            "INSERT INTO TabellaFidi (CODICE, Descrizione, Cliente, CodFidoG, CodFidoF, ObbligR1, ObbligRap, "
            "Validita1, Validita2, Massimale) VALUES "
            "('IT001', 'CONTO ROSSI', 1, 'G1234', 'F1234', 'ROSSI SPA', 'MARIO', ?, ?, 50000), "
            "('IT002', 'CONTO UFFICIO', 0, NULL, '', NULL, NULL, ?, 0, 1234.5), "
            "('IT003', 'SCADUTO ROSSI', 1, 'G1', 'F1', '', '', ?, ?, 0), "
            "('IT004', 'CONTO BIANCHI 10%_X', 2, 'G2', 'F2', '', '', ?, NULL, NULL), "
            "('IT005', 'CONTO 10XYX ORFANO', 99, 'G3', 'F3', '', '', ?, ?, 0), "
            "('XX9', 'ALTRO UFFICIO', 0, 'G4', 'F4', '', '', ?, ?, 0)",
            {oggi - 100, oggi + 100, oggi - 10, oggi - 100, oggi - 1, oggi - 5, oggi - 5, oggi + 1, oggi - 5, oggi});
        // Both are global and outlive a test, so a client left by an earlier one would otherwise
        // still be there.
        stato::esiti.ClienteCorrente = TipoClienteCorrente{};
        stato::schermi.MostraElencoClienti = nullptr;
    }

    // Taken once per test, so the stored dates and the dates expected in the grid come from the
    // same day.
    const double oggi = SerialeDaData(QDate::currentDate());
    vk::test::CompanyFixture ditta;
    CheckedOperator op;
};

}  // namespace

TEST_F(CercaFidoTest, OneAccountFoundComesBackWithoutTheWindow) {
    // No script: a window shown would fail the test.
    EXPECT_EQ(CercaContoDebito(QStringLiteral("IT001")), "IT001");
    EXPECT_EQ(CercaContoDebito(QStringLiteral("XX")), "XX9");  // the last day is today: still valid
    // The description is matched anywhere in the text: ORFANO is the end of IT005's. The code, by
    // contrast, was given by its beginning (XX for XX9).
    EXPECT_EQ(CercaContoDebito(QString(), QStringLiteral("ORFANO")), "IT005");
    // The choice is also left in the shared search state, even when no window was needed.
    EXPECT_EQ(stato::ricerca.CodiceFidoScelto, "IT005");
    EXPECT_TRUE(op.log().isEmpty()) << op.log().join('\n').toStdString();
}

TEST_F(CercaFidoTest, HandsBackTheChoiceOrWhatCameIn) {
    const struct {
        const char* nome;
        QString codice, descrizione;
        std::function<void(FormDriver&)> script;
        QString atteso;
    } casi[] = {
        {"several: double click", "IT", "", [](FormDriver& d) { d.doubleClickLine("GridRic", 2); }, "IT002"},
        {"several: Enter on the row the grid opens on", "IT", "",
         [](FormDriver& d) {
             EXPECT_EQ(d.focusedName(), "GridRic");
             // The grid opens on row 1, so one Down reaches IT002.
             d.press(vbKeyDown).press(vbKeyReturn);
         },
         "IT002"},
        {"several: USCITA gives back the code handed in", "IT", "", [](FormDriver& d) { d.click("CmdR", 0); }, "IT"},
        {"from a description: USCITA gives back nothing", "", "CONTO", [](FormDriver& d) { d.click("CmdR", 0); }, ""},
        {"F2 in the grid leaves as USCITA", "IT", "",
         [](FormDriver& d) {
             d.press(vbKeyF2);
             EXPECT_FALSE(d.form().isLoaded());  // the common keys come first, even in the grid
         },
         "IT"},
        {"none found: the blank row", "ZZ", "",
         [](FormDriver& d) {
             const Grid& g = d.get<Grid>("GridRic");
             // An empty result is the heading plus one row holding a space, not a grid of one row.
             EXPECT_EQ(g.rows(), 2);
             EXPECT_EQ(g.textMatrix(1, 0), " ");
             EXPECT_EQ(d.get<TextBox>("Btxt", 1).text(), "ZZ");
             // Enter on the blank row chooses nothing and returns an empty code, unlike USCITA,
             // which would give back ZZ.
             d.press(vbKeyReturn);
         },
         ""},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        op.onShow("CercaFido", [&](FormDriver& d) {
            EXPECT_TRUE(d.form().caption().startsWith("(DEMO) RICERCA CONTI DI DEBITO      "));
            c.script(d);
        });
        EXPECT_EQ(CercaContoDebito(c.codice, c.descrizione), c.atteso);
        // Kept inside the loop so that a failure carries the name of its own case.
        op.check();
    }
}

TEST_F(CercaFidoTest, GridCellsAndOpenEndedAccounts) {
    op.onShow("CercaFido", [&](FormDriver& d) {
        const Grid& g = d.get<Grid>("GridRic");
        EXPECT_EQ(g.rows(), 2);  // nothing handed in: nothing searched yet
        d.click("CmdR", 1);
        // IT003 is left out because its last day was yesterday, while the accounts ending in 0 or
        // NULL stay in.
        EXPECT_EQ(codici(g), (QStringList{"IT001", "IT002", "IT004", "IT005", "XX9"}));
        const QStringList intestazioni{" CODICE",     "  DESCRIZIONE",    "  CLIENTE", "   IVA",  " DAZIO",
                                       "  OBBLIGATO", "  RAPPRESENTANTE", "  INIZIO",  "   FINE", "MASSIMALE"};
        for (int c = 0; c < 10; ++c) EXPECT_EQ(g.textMatrix(0, c), intestazioni[c]);
        auto riga = [&](int r) {
            QStringList out;
            for (int c = 0; c < 10; ++c) out << g.textMatrix(r, c);
            return out;
        };
        // The client's name is padded to 35 characters, so the comparison has to pad it as well.
        EXPECT_EQ(riga(1), (QStringList{"IT001", "CONTO ROSSI", QStringLiteral("ROSSI SPA").leftJustified(35), "G1234",
                                        "F1234", "ROSSI SPA", "MARIO", breve(oggi - 100), breve(oggi + 100), "50000"}));
        // The office's own account, with no end: no client, blank codes, no last day.
        EXPECT_EQ(riga(2),
                  (QStringList{"IT002", "CONTO UFFICIO", "", " ", " ", "", "", breve(oggi - 10), "", "1234,5"}));
        EXPECT_EQ(g.textMatrix(3, 8), "");  // no last day either
        // IT005 names client 99, which is not in the table: its cell holds 35 blanks, where the
        // office's own account (client 0) has an empty one.
        EXPECT_EQ(g.textMatrix(4, 2), QString(35, ' '));  // a client that is gone
        // Expired: only the accounts whose last day has passed.
        d.click("chkScaduti");
        EXPECT_EQ(codici(g), QStringList{"IT003"});
        d.click("chkScaduti");
        EXPECT_EQ(g.rows(), 6);
        d.click("CmdR", 0);
    });
    CercaContoDebito(QString());
}

TEST_F(CercaFidoTest, CriteriaAndTheClientFilter) {
    op.onShow("CercaFido", [this](FormDriver& d) {
        const Grid& g = d.get<Grid>("GridRic");
        TextBox& identificativo = d.get<TextBox>("Btxt", 3);
        TextBox& nome = d.get<TextBox>("Btxt", 4);
        CheckBox& propri = d.get<CheckBox>("chkCliente");

        // A description's percent sign and underscore are plain characters.
        d.focus("Btxt", 2).type("10%_").click("CmdR", 1);
        EXPECT_EQ(codici(g), QStringList{"IT004"});
        // A single space counts as no criterion. Were the old description still in force, IT001
        // could not be found in the next step.
        d.focus("Btxt", 2).type(" ").click("CmdR", 1);

        // A client by its VAT number: the filter applies at once.
        d.focus("Btxt", 3).type("01234567897").focus("Btxt", 4);
        EXPECT_EQ(nome.text(), "ROSSI SPA");
        EXPECT_EQ(codici(g), QStringList{"IT001"});

        // "Propri" and a client exclude each other.
        d.click("chkCliente");
        EXPECT_EQ(identificativo.text(), " ");
        EXPECT_EQ(nome.text(), " ");
        EXPECT_EQ(codici(g), (QStringList{"IT002", "XX9"}));
        // A client by name without a VAT number: its fiscal code shows.
        d.focus("Btxt", 4).type("BIAN").focus("Btxt", 1);
        EXPECT_EQ(identificativo.text(), "RSSMRA80A01H501U");
        EXPECT_EQ(nome.text(), "BIANCHI SRL");
        EXPECT_EQ(propri.value(), vbUnchecked);
        EXPECT_EQ(codici(g), QStringList{"IT004"});

        // Errors keep the field, its text and the filter.
        op.expectBox("PARTITA IVA / CODICE FISCALE ERRATO O CLIENTE INESISTENTE", vk::vbOK, "VORKAN - ERRORE N. 3");
        op.expectBox("PARTITA IVA / CODICE FISCALE ERRATO O CLIENTE INESISTENTE", vk::vbOK, "VORKAN - ERRORE N. 3");
        op.expectBox("CLIENTE INESISTENTE", vk::vbOK, "VORKAN - ERRORE N. 4");
        d.focus("Btxt", 3).type("012345678970").press(vbKeyDown);  // twelve characters
        EXPECT_EQ(d.focusedName(), "Btxt(3)");
        EXPECT_EQ(identificativo.text(), "012345678970");
        d.type("01234567890").press(vbKeyDown);  // a wrong check digit
        EXPECT_EQ(d.focusedName(), "Btxt(3)");
        // The right check digit lets Down move on to field 4, and the filter becomes client 1. The
        // unknown name typed there must then leave that filter as it is.
        d.type("01234567897").press(vbKeyDown);
        d.type("NESSUNO").press(vbKeyDown);
        EXPECT_EQ(d.focusedName(), "Btxt(4)");
        op.check();
        EXPECT_EQ(codici(g), QStringList{"IT001"});
        // Blanking the client lifts the filter.
        d.type(" ").press(vbKeyDown);
        EXPECT_EQ(identificativo.text(), " ");
        EXPECT_EQ(codici(g), (QStringList{"IT001", "IT002", "IT004", "IT005", "XX9"}));
        d.click("CmdR", 0);
    });
    CercaContoDebito(QString());
}

TEST_F(CercaFidoTest, HeaderPressAndKeys) {
    op.onShow("CercaFido", [this](FormDriver& d) {
        Grid& g = d.get<Grid>("GridRic");
        // A heading press is a button down and up at the same point; x picks the column, and the
        // button picks the direction.
        auto premi = [&](int x, int pulsante) {
            d.form().mouseDown(g, pulsante, 0, x, 100);
            d.form().mouseUp(g, pulsante, 0, x, 100);
        };
        // The arrow keys go round the four criteria: Up from the first lands on the last, and Down
        // returns to the first.
        d.press(vbKeyUp);
        EXPECT_EQ(d.focusedName(), "Btxt(4)");
        d.press(vbKeyDown);
        EXPECT_EQ(d.focusedName(), "Btxt(1)");
        // IT00 keeps XX9 out of the lists that follow, so the counts below are one heading plus
        // the IT accounts.
        d.type("IT00").press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "Btxt(2)");
        d.press(vbKeyHome);
        EXPECT_EQ(d.focusedName(), "Btxt(1)");
        d.focus("Btxt", 4).press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "chkScaduti");  // Enter in the last field leaves the criteria

        d.click("CmdR", 1);
        // Descending by description gives CONTO UFFICIO, CONTO ROSSI, CONTO BIANCHI, CONTO 10XYX,
        // hence the order of codes below.
        premi(1800 + 100, vbRightButton);  // description, descending
        EXPECT_EQ(codici(g), (QStringList{"IT002", "IT001", "IT004", "IT005"}));
        // Added behind the grid's back as a marker: the row count goes from 5 to 6 when a new
        // search is really run.
        ditta.sql("INSERT INTO TabellaFidi (CODICE, Descrizione, Cliente, Validita2) VALUES ('IT009', 'ZZ', 0, 0)");
        premi(1800 + 100, vbRightButton);  // the same press: no search
        EXPECT_EQ(g.rows(), 5);
        // An x past the end counts as the last column. Being a new order, it searches again and
        // picks up IT009.
        premi(99999, vbLeftButton);  // the last column
        EXPECT_EQ(g.rows(), 6);
        // With fewer than two accounts a press does nothing.
        d.focus("Btxt", 1).type("IT009").click("CmdR", 1);
        premi(100, vbRightButton);
        EXPECT_EQ(codici(g), QStringList{"IT009"});
        d.click("CmdR", 0);
    });
    CercaContoDebito(QString());
}
