// The customs warehouses: the regime digits and the C7 answer in Regimi, the
// owning client found by identifier or name and kept as its code, a search
// left without a choice, the form's own code list, and a refused write.
#include "reference/geography/aggdepos.h"

#include "data/ricerca_clienti.h"
#include "forms/dialogs/elecli.h"
#include "data/stato_dati.h"
#include "platform/db/workspace.h"
#include "platform/ui/keys.h"
#include "search/cercacli.h"
#include "tests/data/company_fixture.h"
#include "tests/reference/valore_sql.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;
using vk::vbOK;
using vk::vbYes;

namespace {

const char* const kInesistente = "CLIENTE INTESTATARIO INESISTENTE";

// Each test starts from the same clients and warehouses, drives AggDepos through a handler, and
// afterwards reads the stored row to see what was really written.
class DepositiTest : public ::testing::Test {
protected:
    // Client 8 has a fiscal code but no VAT number. D2 has a NULL description and the only Regimi
    // ending in N. D3 names client 44, which is not among the clients inserted. The tests below
    // rest on these three cases.
    void SetUp() override {
        ditta.sql("INSERT INTO Clienti (CliCodice, CliRagsoc, CliAcronimo, CliPartitaIva, CliCodiceFiscale) VALUES "
                  "(7, 'SPEDIZIONI SRL', 'SPEDIZIONI', '12345678903', ''), "
                  "(8, 'MARIO ROSSI', 'MROSSI', '', 'RSSMRA80A01H501U'), (9, 'ROSSI TRASPORTI', 'ROSSITRA', '01234567897', '')");
        ditta.sql("INSERT INTO TabellaDepositi (CODICE, Descrizione, Cliente, Regimi) VALUES "
                  "('D1', 'DEPOSITO UNO', 7, '0379'), ('D2', NULL, 8, '13N'), ('D3', 'SPARITO', 44, '5')");
    }
    // The hook is global and one test sets it to a lambda that captures its locals by reference,
    // so it must be cleared before another test can call it.
    void TearDown() override { stato::schermi.MostraRicercaClienti = nullptr; }
    // Only the description is guarded against NULL. In SQL a NULL Cliente or Regimi would make the
    // whole joined text NULL, not just its own part.
    std::string riga(const QString& codice) const {
        return valoreSql(stato::archivi.DbModelli,
                         QStringLiteral("SELECT ifnull(Descrizione, '<null>') || '|' || Cliente || '|' || Regimi AS v "
                                        "FROM TabellaDepositi WHERE CODICE = '%1'")
                             .arg(codice))
            .toStdString();
    }
    // The cast is unchecked, so call this only from a handler registered for "AggDepos".
    static AggDepos& form(FormDriver& d) { return static_cast<AggDepos&>(d.form()); }
    // Gives the digits of the checked boxes in ascending order, whether or not the boxes are
    // visible: boxes 3 and 1 checked give "13".
    static std::string spunte(AggDepos& f) {
        std::string s;
        for (int i = 0; i < 10; ++i)
            if (f.Check1[size_t(i)]->value() == vbChecked) s += char('0' + i);
        return s;
    }

    vk::test::CompanyFixture ditta;
    CheckedOperator op;
};

}  // namespace

TEST_F(DepositiTest, RegimesAndTheC7AnswerAreReadAndWrittenAsOneText) {
    // This box belongs to D9, the only code typed here that is not in the table.
    op.expectBox("DEPOSITO INESISTENTE: INSERISCI", vbYes, "VORKAN - INSERIMENTO0");
    op.onShow("AggDepos", [](FormDriver& d) {
        auto& f = form(d);
        EXPECT_EQ(f.caption(), "GESTIONE DEPOSITI");
        d.type("d2").press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "VARIAZIONE DEPOSITO ");
        // '13N' is read in two parts: the N selects option 1 and hides the boxes, while the digits
        // still check boxes 1 and 3 underneath.
        EXPECT_TRUE(f.opzione("Option1", 1).value());
        EXPECT_FALSE(f.Check1[1]->visible());
        EXPECT_EQ(spunte(f), "13");
        // Going back to option 0 shows the boxes again.
        d.click("Option1", 0);
        EXPECT_TRUE(f.Check1[1]->visible());
        d.click("Cmdv", 3);
        d.focus("Cod1").type("D1").press(vbKeyReturn);
        EXPECT_TRUE(f.opzione("Option1", 0).value());
        EXPECT_EQ(spunte(f), "0379");
        d.click("Cmdv", 3);
        // A new warehouse: SI, no box, no client, whatever was shown before.
        d.focus("Cod1").type("D9").press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "INSERIMENTO DEPOSITO");
        EXPECT_TRUE(f.opzione("Option1", 0).value());
        EXPECT_EQ(spunte(f), "");
        EXPECT_EQ(f.Btxt(2).text().trimmed(), "");
        // The boxes are clicked before option 1, which hides them. Clicked as 3 then 1 they are
        // stored in digit order, and the answer adds the N: "13N".
        d.type("nuovo").click("Check1", 3).click("Check1", 1).click("Option1", 1);
        EXPECT_FALSE(f.Check1[3]->visible());
        d.click("Cmdv", 1);
        d.click("Cmdv", 0);
    });
    // Runs the handler registered above, which has to close the form itself. The row is read only
    // after this returns.
    MostraAggDepos();
    EXPECT_EQ(riga("D9"), "NUOVO|0|13N");
}

TEST_F(DepositiTest, TheOwnerIsFoundByIdentifierOrNameAndAGoneClientIsStoredAsNone) {
    op.onShow("AggDepos", [this](FormDriver& d) {
        auto& f = form(d);
        d.type("D1").press(vbKeyReturn);
        EXPECT_EQ(f.Btxt(2).text(), "12345678903");
        EXPECT_EQ(f.Btxt(3).text(), "SPEDIZIONI SRL");
        // Up and Down step among the fields.
        d.press(vbKeyDown);
        EXPECT_EQ(d.focusedName(), "Btxt(2)");
        // The first differs from client 7's number in its last digit and the second is only its
        // beginning, so an identifier typed here must match whole.
        const char* rifiutati[] = {"12345678904", "1234"};
        for (const char* r : rifiutati) {
            // Names the value under test in any failure message from this pass of the loop.
            SCOPED_TRACE(r);
            op.expectBox(kInesistente, vbOK, "VORKAN - ERRORE N. 2");
            f.Btxt(2).setText(QLatin1String(r));
            d.press(vbKeyReturn);
            EXPECT_EQ(d.focusedName(), "Btxt(2)");
            op.check();
        }
        f.Btxt(2).setText("01234567897");
        d.press(vbKeyReturn);
        EXPECT_EQ(f.Btxt(3).text(), "ROSSI TRASPORTI");
        // By name: a client without VAT number shows its fiscal code.
        f.Btxt(3).setText("MROS");
        d.press(vbKeyReturn);
        EXPECT_EQ(f.Btxt(2).text(), "RSSMRA80A01H501U");
        d.click("Cmdv", 1);
        // A client no longer in the register: blank fields, stored as none.
        d.focus("Cod1").type("D3").press(vbKeyReturn);
        EXPECT_EQ(f.Btxt(2).text().trimmed(), "");
        EXPECT_EQ(f.Btxt(3).text().trimmed(), "");
        d.click("Cmdv", 1);
        d.click("Cmdv", 0);
    });
    MostraAggDepos();
    // Client 9 was shown on the way, but the last one found, 8, is what gets stored.
    EXPECT_EQ(riga("D1"), "DEPOSITO UNO|8|0379");
    // Confirming without touching the client fields is enough to turn 44 into 0.
    EXPECT_EQ(riga("D3"), "SPARITO|0|5");
}

TEST_F(DepositiTest, TheClientSearchGivesTheChosenClientAndLeftWithoutChoiceClearsTheFields) {
    QString identificativo;
    int scelto = 9;
    // Stands in for the search screen. It records what the form left in the shared
    // ClienteCorrente, then hands back a choice only by reading that client; with scelto at 0 it
    // changes nothing.
    stato::schermi.MostraRicercaClienti = [&] {
        identificativo = stato::esiti.ClienteCorrente.CliPartitaIva.testo().trimmed() + QLatin1Char('/') +
                         stato::esiti.ClienteCorrente.CliCodiceFiscale.testo().trimmed() + QLatin1Char('/') +
                         stato::esiti.ClienteCorrente.CliRagsoc.testo().trimmed();
        if (scelto) {
            EXPECT_TRUE(LeggiClienteCodice(scelto).trovata());
        }
    };
    op.onShow("AggDepos", [&](FormDriver& d) {
        auto& f = form(d);
        d.type("D1").press(vbKeyReturn).press(vbKeyReturn);
        f.Btxt(2).setText("0123");
        d.press(vbKeyF4);
        // F4 on the identifier field passes its text as the VAT number, with the fiscal code and
        // name blank.
        EXPECT_EQ(identificativo, "0123//");
        EXPECT_EQ(f.Btxt(2).text().trimmed(), "01234567897");
        EXPECT_EQ(f.Btxt(3).text().trimmed(), "ROSSI TRASPORTI");
        d.press(vbKeyReturn);  // left without a check
        EXPECT_EQ(d.focusedName(), "Btxt(3)");
        d.click("Cmdv", 1);
        // Left without a choice: nothing shown, none stored.
        d.focus("Cod1").type("D2").press(vbKeyReturn).press(vbKeyDown).press(vbKeyDown);
        EXPECT_EQ(d.focusedName(), "Btxt(3)");
        scelto = 0;
        f.Btxt(3).setText("TRASP");
        d.press(vbKeyF4);
        // From the name field only the name is passed, although D2's client had been shown with a
        // fiscal code.
        EXPECT_EQ(identificativo, "//TRASP");
        EXPECT_EQ(f.Btxt(2).text().trimmed(), "");
        EXPECT_EQ(f.Btxt(3).text().trimmed(), "");
        d.click("Cmdv", 1);
        d.click("Cmdv", 0);
    });
    MostraAggDepos();
    EXPECT_EQ(riga("D1"), "DEPOSITO UNO|9|0379");
    // The confirmation also turns the NULL description into an empty text, so no "<null>" appears
    // here.
    EXPECT_EQ(riga("D2"), "|0|13N");
}

TEST_F(DepositiTest, TheCodeListAndARefusedWrite) {
    // A TEMP trigger acts only on the connection that created it, so the form's write has to go
    // through that same connection to be refused. Inserts are not affected.
    ditta.sql("CREATE TEMP TRIGGER rifiuta BEFORE UPDATE ON TabellaDepositi BEGIN SELECT RAISE(ABORT, 'rifiutato'); END");
    op.expectBox("DEPOSITO D3", vbOK, "VORKAN: ERRORE UPDATE");
    op.onShow("AggDepos", [](FormDriver& d) {
        auto& f = form(d);
        d.press(vbKeyF4);
        ASSERT_EQ(f.List1.listCount(), 3);
        EXPECT_EQ(f.List1.list(0), "D1  -DEPOSITO UNO                       -0379");
        // A NULL description is listed as blanks, and Regimi ending in N shows as NO in place of
        // its digits.
        EXPECT_EQ(f.List1.list(1), "D2  -                                   -NO");
        // The list opens on its first line, so two steps down reach the third, D3.
        d.press(vbKeyDown).press(vbKeyDown).press(vbKeyReturn);
        EXPECT_EQ(f.Cod1.text(), "D3");
        EXPECT_EQ(f.caption(), "VARIAZIONE DEPOSITO ");
        f.Btxt(1).setText("CAMBIATO");
        d.click("Cmdv", 1);
        EXPECT_EQ(f.caption(), "VARIAZIONE DEPOSITO ");
        EXPECT_EQ(f.Btxt(1).text(), "CAMBIATO");
        d.click("Cmdv", 0);
    });
    MostraAggDepos();
    // The refused write must not leave its transaction open.
    EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
    // Client 44 is still there, whereas an accepted confirmation would have replaced it with 0.
    EXPECT_EQ(riga("D3"), "SPARITO|44|5");
}

TEST_F(DepositiTest, TheInstalledClientSearchLeftWithoutAChoiceClearsTheClient) {
    InstallaCercacli();
    op.onShow("AggDepos", [this](FormDriver& d) {
        auto& f = form(d);
        d.type("D1").press(vbKeyReturn).press(vbKeyDown);
        // Registered inside the outer handler, and before the F4 that opens the search on top of
        // the form.
        op.onShow("Cercacli", [](FormDriver& r) {
            EXPECT_EQ(stato::esiti.ClienteCorrente.CliPartitaIva.testo().trimmed(), "12345678903");
            r.click("CmdR", 0);
        });
        d.press(vbKeyF4);
        // The field held a valid number when the search opened, and leaving the search still
        // empties it, so the confirmation stores 0 in place of client 7.
        EXPECT_EQ(f.Btxt(2).text().trimmed(), "");
        EXPECT_EQ(f.Btxt(3).text().trimmed(), "");
        d.click("Cmdv", 1).click("Cmdv", 0);
    });
    MostraAggDepos();
    EXPECT_EQ(riga("D1"), "DEPOSITO UNO|0|0379");
}
