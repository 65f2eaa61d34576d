/*
 * Tests the client pick list together with the searches that open it. InstallaElencoClienti puts
 * the list behind the hook stato::schermi.MostraElencoClienti; a search that finds several clients
 * shows it, and the chosen one is loaded into stato::esiti.ClienteCorrente, where code 0 means
 * that none is loaded. The list opens inside the search call, so its script must be registered
 * with op.onShow beforehand.
 */
#include "forms/dialogs/elecli.h"
#include "data/ricerca_clienti.h"
#include "data/stato_dati.h"
#include "tests/data/company_fixture.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

const QString kNomeLungo = QStringLiteral("ROSSI E FIGLI TRASPORTI INTERNAZ.LI");  // the column's 35 characters

class EleCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both acronyms begin with ROSS, so one search finds the two clients. Client 7 has a VAT
        // number and no fiscal code, client 9 the reverse, which exercises both sources of the
        // first column.
        ditta.sql("INSERT INTO Clienti (CliCodice, CliAcronimo, CliRagsoc, CliIndirizzo, CliLocalita, CliCap, "
                  "CliProvincia, CliNazione, CliPartitaIva, CliCodiceFiscale) VALUES "
                  "(7, 'ROSSI', ?, 'VIA DEL PORTO INDUSTRIALE NUMERO 12', 'MONTECCHIO MAGGIORE DI VICENZA SUD', "
                  "'36075', 'VI', 'IT', '01234567890', NULL), "
                  "(9, 'ROSSO', 'ROSSO SRL', 'VIA ROMA 1', 'GENOVA', '16100', 'GE', 'IT', NULL, 'RSSMRA80A01D969X')",
                  {kNomeLungo});
        InstallaElencoClienti();
    }
    // The hook is global and would otherwise stay installed after this test.
    void TearDown() override { stato::schermi.MostraElencoClienti = nullptr; }

    vk::test::CompanyFixture ditta;
    CheckedOperator op;
};

}  // namespace

TEST_F(EleCliTest, ListsTheClientsFoundAndLoadsTheOneChosen) {
    const struct {
        const char* nome;
        std::function<void(FormDriver&)> script;
        int32_t cliente;
    } casi[] = {
        {"CONFERMA on the second line", [](FormDriver& d) { d.clickLine("Lista1", 1).click("Cmde", 0); }, 9},
        {"Enter in the list goes to CONFERMA, Enter presses it",
         [](FormDriver& d) {
             // Focus selects the first line and Down moves to the second, hence client 9.
             d.focus("Lista1").press(vbKeyDown).press(vbKeyReturn);
             EXPECT_EQ(d.focusedName(), "Cmde(0)");
             d.press(vbKeyReturn);
         },
         9},
        {"USCITA", [](FormDriver& d) { d.clickLine("Lista1", 0).click("Cmde", 1); }, 0},
        {"F2 as USCITA", [](FormDriver& d) { d.clickLine("Lista1", 0).press(vbKeyF2); }, 0},
        {"CONFERMA at once: the list took the focus and its first line", [](FormDriver& d) { d.click("Cmde", 0); }, 7},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        op.onShow("EleCli", c.script);
        // True for USCITA as well: the result tells whether the search found clients, and the code
        // below tells which one was loaded.
        EXPECT_TRUE(CercaClienteAcronimo(QStringLiteral("ROSS")).trovata());
        EXPECT_EQ(stato::esiti.ClienteCorrente.CliCodice, c.cliente);
        op.check();
    }
    // The chosen client is loaded whole, not as the list cut it.
    op.onShow("EleCli", [](FormDriver& d) { d.clickLine("Lista1", 0).click("Cmde", 0); });
    EXPECT_TRUE(CercaClienteAcronimo(QStringLiteral("ROSS")).trovata());
    EXPECT_EQ(stato::esiti.ClienteCorrente.CliRagsoc.trimmed(), kNomeLungo);
}

TEST_F(EleCliTest, LinesLineUpInColumns) {
    // A zero marks an unused entry, so the three codes set here give three lines.
    stato::esiti.ElencoClienti.fill(0);
    stato::esiti.ElencoClienti[0] = 7;
    stato::esiti.ElencoClienti[1] = 9;
    stato::esiti.ElencoClienti[2] = 404;  // no longer in the registry
    op.onShow("EleCli", [](FormDriver& d) {
        EXPECT_EQ(d.form().caption(), "ELENCO ANAGRAFICA OPERATIVA");
        const QStringList righe = d.get<ListBox>("Lista1").lines();
        ASSERT_EQ(righe.size(), 3);
        // The columns add up to 16 for the number, 1 for the dash, 30 + 1 for the name, 30 + 1 for
        // the address, 5 + 1 for the postcode, 30 for the town and 8 for the rest: 123.
        for (const QString& r : righe) EXPECT_EQ(r.size(), 123) << r.toStdString();
        EXPECT_EQ(righe[0], QStringLiteral("01234567890     -ROSSI E FIGLI TRASPORTI INTERN VIA DEL PORTO INDUSTRIALE NUME "
                                           "36075 MONTECCHIO MAGGIORE DI VICENZA VI  IT "));
        EXPECT_TRUE(righe[1].startsWith("RSSMRA80A01D969X-ROSSO SRL"));  // no VAT number: the fiscal code
        // A client that can no longer be read keeps a blank line, so line numbers still match the
        // entries of ElencoClienti.
        EXPECT_EQ(righe[2], QString(16, ' ') + "-" + QString(106, ' '));
        d.clickLine("Lista1", 2).click("Cmde", 0);
    });
    // Calls the hook directly, without a search, so the list works on the codes placed above.
    stato::schermi.MostraElencoClienti();
    EXPECT_EQ(stato::esiti.ClienteCorrente.CliCodice, 0);  // the vanished client loads a cleared record
}

TEST_F(EleCliTest, TheSearchesAsTheScreensRunThem) {
    // One client found: loaded, no pick list; none: a cleared record.
    stato::esiti.ClienteCorrente.CliCodice = 5;
    EXPECT_TRUE(CercaClientePivaCf(QStringLiteral("RSSMRA80A01D969X")).trovata());
    EXPECT_EQ(stato::esiti.ClienteCorrente.CliCodice, 9);
    EXPECT_TRUE(CercaClienteAcronimo(QStringLiteral("VERDI")).assente());
    EXPECT_EQ(stato::esiti.ClienteCorrente.CliCodice, 0);
    EXPECT_TRUE(stato::esiti.ClienteCorrente.CliRagsoc.vuoto());

    // Several without a pick list installed: the last one found stays.
    stato::schermi.MostraElencoClienti = nullptr;
    EXPECT_TRUE(CercaClienteAcronimo(QStringLiteral("ROSS")).trovata());
    EXPECT_EQ(stato::esiti.ClienteCorrente.CliCodice, 9);
    InstallaElencoClienti();

    // More than thirty: the long-list box, then the pick list of the first thirty.
    for (int i = 1; i <= 31; ++i)
        ditta.sql("INSERT INTO Clienti (CliCodice, CliAcronimo, CliRagsoc) VALUES (?, ?, 'VERDI SRL')",
                  {100 + i, QStringLiteral("VERDI%1").arg(i, 2, 10, QLatin1Char('0'))});
    // Cleared so that the vbOK checked below is known to come from this box.
    stato::messaggi.RispostaMsg = 0;
    op.expectBox(QStringLiteral("OLTRE 30 CLIENTI"), vk::vbOK, QStringLiteral("ELENCO LUNGO"));
    op.onShow("EleCli", [](FormDriver& d) {
        EXPECT_EQ(stato::esiti.RicercaInCorso, 9);
        EXPECT_EQ(d.get<ListBox>("Lista1").lines().size(), 30);
        d.clickLine("Lista1", 29).click("Cmde", 0);
    });
    EXPECT_TRUE(CercaClienteAcronimo(QStringLiteral("VERDI")).trovata());
    EXPECT_EQ(stato::esiti.ClienteCorrente.CliCodice, 130);
    EXPECT_EQ(stato::messaggi.RispostaMsg, vk::vbOK);
    EXPECT_EQ(stato::esiti.RicercaInCorso, 0);
    op.check();

    // A registry that cannot be read is asked about by the screen's look-up,
    // and after Cancel the answer is "not read", never "no such client".
    ditta.sql("DROP TABLE Clienti");
    op.expectBox(QStringLiteral("CLIENTE N. 7 NON LETTO"), vk::vbCancel, QStringLiteral("ERRORE IN APERTURA ANAGRAFICA"));
    EXPECT_TRUE(LeggiClienteCodice(7).nonLetta());
    EXPECT_EQ(stato::esiti.ClienteCorrente.CliCodice, 0);
}
