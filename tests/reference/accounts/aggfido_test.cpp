// The debit accounts, driven by the scripted operator: a new account from
// its code to its row, an account shown with its schedules, every field
// check with its message, CONFERMA's own checks, the account and client
// searches, the box-50 lines from a client, and the refused write and delete.
#include "reference/accounts/aggfido.h"

#include "common/date_serial.h"
#include "data/stato_dati.h"
#include "platform/ui/keys.h"
#include "tests/data/company_fixture.h"
#include "tests/reference/valore_sql.h"
#include "tests/support/checked_operator.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace vk::ui;
using vk::vbNo;
using vk::vbOK;
using vk::vbYes;

void PrintTo(const QString& s, std::ostream* os);

namespace {


// A field's error box as the operator reads it: the message after that many
// blanks, then a rule of 40 underscores.
QString errore(int spazi, const char* messaggio) {
    return QString(spazi, QLatin1Char(' ')) + QLatin1String(messaggio) + QLatin1Char('\n') + QString(40, QLatin1Char('_'));
}

class AggFidoTest : public ::testing::Test {
protected:
    void SetUp() override {
        const double inizio = SerialeDaData(QDate(2012, 3, 5)), fine = SerialeDaData(QDate(2030, 12, 31));
        ditta.sql("INSERT INTO Clienti (CliCodice, CliRagsoc, CliAcronimo, CliRagsocEstesa, CliIndirizzo, CliCap, CliLocalita, "
                  "CliProvincia, CliPartitaIva, CliCodiceFiscale) VALUES "
                  "(1, 'ROSSI SPA', 'ROSSI', '', 'VIA ROMA 1', '20121', 'MILANO', 'MI', '01234567897', ''), "
                  "(2, 'BIANCHI SRL', 'BIANCHI', 'IMPORT EXPORT', 'CORSO ITALIA 5', '', 'GENOVA', 'GE', '', 'RSSMRA80A01H501U'), "
                  "(3, 'SOCIETA'' ITALIANA TRASPORTI RIUNITI', 'SITR', 'INTERNAZIONALI E SPEDIZIONI', 'VIA PO 2', '10100', "
                  "'TORINO', 'TO', '12345678903', '')");
        ditta.sql("INSERT INTO TabellaFidi (CODICE, Descrizione, Cliente, ObbligPI, ObbligR1, ObbligR2, ObbligR3, ObbligRap, "
                  "Validita1, Validita2, Massimale, TipoPagamentoG, GiorniDiffG, CodFidoG, ScadenzaG1, TipoPagamentoF, GiorniDiffF, "
                  "CodFidoF, ScadenzaF1, ScadenzaF2) VALUES "
                  "('IT001', 'CONTO ROSSI', 1, '01234567897', 'ROSSI SPA', 'VIA ROMA 1', '20121 MILANO (MI)', 'SPEDIZIONI SRL', "
                  "?, ?, 50000.5, 1, 30, '0007K', '011520', 0, 0, NULL, NULL, NULL), "
                  "('IT002', 'CONTO UFFICIO', 0, NULL, NULL, NULL, NULL, NULL, ?, ?, 0, 3, 0, '0012G', '011520', 2, 0, '0012F', "
                  "'0115  ', '1631  ')",
                  {inizio, fine, inizio, fine});
        stato::ricerca.CodiceRicerca.clear();
        stato::ricerca.DescrizioneRicerca.clear();
        stato::messaggi.CampoErrato = 0;
        stato::schermi.MostraElencoClienti = nullptr;
    }
    QString valore(const QString& sql) const { return valoreSql(stato::archivi.DbModelli, sql); }
    QString colonna(const char* colonna, const char* codice) const {
        return valore(QStringLiteral("SELECT %1 AS v FROM TabellaFidi WHERE CODICE = '%2'").arg(QLatin1String(colonna), QLatin1String(codice)));
    }
    static AggFido& form(FormDriver& d) { return static_cast<AggFido&>(d.form()); }

    vk::test::CompanyFixture ditta;
    CheckedOperator op;
};

}  // namespace

TEST_F(AggFidoTest, ANewAccountFromItsCodeToItsRow) {
    op.expectBox("Codice FIDO inesistente: Inserisco", vbYes, "NUOVO FIDO");
    op.onShow("AggFido", [](FormDriver& d) {
        auto& f = form(d);
        EXPECT_EQ(f.caption(), "GESTIONE DEI CONTI DI DEBITO");
        EXPECT_FALSE(f.Elimina.visible());
        EXPECT_FALSE(f.riquadro("Frame1", 1).visible());
        EXPECT_EQ(f.Label1[0]->caption(), "SCADENZE ( F e G )");
        d.type(" it9").press(vbKeyReturn);
        EXPECT_FALSE(f.Cod1.enabled());
        EXPECT_EQ(d.focusedName(), "txt(1)");
        d.type("conto nuovo").press(vbKeyReturn);
        d.type("01234567897").press(vbKeyReturn);  // the holder from the VAT number
        EXPECT_EQ(f.Btxt(3).text(), "ROSSI SPA");
        EXPECT_EQ(f.cliente(), 1);
        d.press(vbKeyReturn);  // the name found is not looked up again
        EXPECT_EQ(d.focusedName(), "txt(4)");
        d.type("RSSMRA80A01H501U");  // full: checked, and the box-50 lines filled
        EXPECT_EQ(f.Btxt(5).text(), "BIANCHI SRL IMPORT EXPORT");
        EXPECT_EQ(f.Btxt(6).text(), "CORSO ITALIA 5");
        EXPECT_EQ(f.Btxt(7).text(), "GENOVA (GE)");
        d.focus("txt", 8).type("spedizioni srl").press(vbKeyReturn);
        d.type("0101").type("2026").type("3112").type("2026");
        EXPECT_EQ(d.focusedName(), "txt(15)");
        d.type("1500,5");
        d.click("optTipoPagG", 1);  // deferred by days: on to the days
        EXPECT_EQ(d.focusedName(), "txt(16)");
        d.type("30").press(vbKeyReturn).type("7").press(vbKeyReturn);
        EXPECT_EQ(f.Btxt(17).text(), "0007");
        d.type("k");
        d.click("Check1");  // a second schedule, for the duties
        EXPECT_TRUE(f.riquadro("Frame1", 1).visible());
        EXPECT_EQ(f.Label1[0]->caption(), "SCADENZE IVA ( G )");
        d.click("optTipoPagF", 3);  // periodic deferred: on to the first period
        EXPECT_EQ(d.focusedName(), "txt(40)");
        d.type("1").press(vbKeyReturn).type("15").type("20");
        d.focus("txt", 38).type("12").press(vbKeyReturn).type("F");
        d.click("Command1", 0);
        EXPECT_EQ(f.Cod1.text(), "");  // saved: the form starts again
        EXPECT_TRUE(f.Cod1.enabled());
        EXPECT_EQ(f.Btxt(1).text().trimmed(), "");

        d.type("IT9").press(vbKeyReturn);
        EXPECT_TRUE(f.Elimina.visible());
        EXPECT_EQ(f.Btxt(2).text(), "01234567897");
        EXPECT_EQ(f.Btxt(3).text(), "ROSSI SPA");
        EXPECT_EQ(f.Btxt(15).text(), "1500,5");
        EXPECT_EQ(f.Check1.value(), vbChecked);
        EXPECT_TRUE(f.opzione("optTipoPagF", 3).value());
        EXPECT_EQ(f.Btxt(40).text() + f.Btxt(41).text() + f.Btxt(42).text(), "011520");
        d.click("Command1", 1);
    });
    MostraAggFido();
    EXPECT_EQ(valore("SELECT CODICE || '|' || Descrizione || '|' || Cliente || '|' || ObbligPI || '|' || ObbligR1 || '|' || ObbligR3 "
                     "|| '|' || ObbligRap || '|' || Massimale || '|' || TipoPagamentoG || '|' || GiorniDiffG || '|' || CodFidoG || '|' "
                     "|| TipoPagamentoF || '|' || CodFidoF || '|' || ScadenzaF1 || '|' || ScadenzaF2 AS v FROM TabellaFidi "
                     "WHERE CODICE = 'IT9'"),
              "IT9|CONTO NUOVO|1|RSSMRA80A01H501U|BIANCHI SRL IMPORT EXPORT|GENOVA (GE)|SPEDIZIONI SRL|1500.5|1|30|0007K|3|0012F|"
              "011520|");
    EXPECT_EQ(colonna("Validita1", "IT9").toDouble(), SerialeDaData(QDate(2026, 1, 1)));
    EXPECT_EQ(colonna("Validita2", "IT9").toDouble(), SerialeDaData(QDate(2026, 12, 31)));
}

TEST_F(AggFidoTest, AnAccountShowsItsSchedulesAndTheKeysPassOverWhatIsHidden) {
    op.expectBox("Codice FIDO inesistente: Inserisco", vbNo, "NUOVO FIDO");
    op.onShow("AggFido", [](FormDriver& d) {
        auto& f = form(d);
        d.press(vbKeyReturn);  // no code: nothing looked up, nothing asked
        EXPECT_EQ(d.focusedName(), "Cod1");
        d.type("IT001").press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "txt(1)");  // loading moves no focus among its fields
        EXPECT_EQ(f.Btxt(1).text(), "CONTO ROSSI");
        EXPECT_EQ(f.Btxt(2).text() + "|" + f.Btxt(3).text(), "01234567897|ROSSI SPA");
        EXPECT_EQ(f.Btxt(9).text() + f.Btxt(10).text() + f.Btxt(11).text(), "05032012");
        EXPECT_EQ(f.Btxt(15).text(), "50000,5");
        EXPECT_EQ(f.Btxt(17).text() + "|" + f.Btxt(18).text(), "0007|K");
        EXPECT_EQ(f.Check1.value(), vbUnchecked);  // F type 0: one schedule
        EXPECT_FALSE(f.riquadro("Frame1", 1).visible());
        EXPECT_EQ(f.Label1[0]->caption(), "SCADENZE ( F e G )");
        EXPECT_TRUE(f.Btxt(16).visible());
        EXPECT_FALSE(f.Picture1[0]->visible());
        EXPECT_EQ(f.Btxt(19).text() + f.Btxt(20).text() + f.Btxt(21).text(), "011520");  // kept while hidden
        d.focus("txt", 18).press(vbKeyDown);
        EXPECT_EQ(d.focusedName(), "txt(1)");  // past the last field shown: back to the first
        d.press(vbKeyUp);
        EXPECT_EQ(d.focusedName(), "txt(18)");
        d.press(vbKeyHome);  // the code field is closed while an account is shown
        EXPECT_EQ(d.focusedName(), "txt(18)");
        d.click("Command1", 2);

        d.type("IT002").press(vbKeyReturn);
        EXPECT_EQ(f.Btxt(2).text().trimmed(), "");
        EXPECT_EQ(f.Check1.value(), vbChecked);
        EXPECT_TRUE(f.riquadro("Frame1", 1).visible());
        EXPECT_EQ(f.Label1[0]->caption(), "SCADENZE IVA ( G )");
        EXPECT_TRUE(f.opzione("optTipoPagG", 3).value());
        EXPECT_TRUE(f.opzione("optTipoPagF", 2).value());
        EXPECT_TRUE(f.Picture1[2]->visible());   // F start and end days
        EXPECT_FALSE(f.Picture1[3]->visible());  // no F due days
        EXPECT_EQ(f.Btxt(40).text() + f.Btxt(41).text() + "|" + f.Btxt(43).text() + f.Btxt(44).text(), "0115|1631");
        d.focus("txt", 36).press(vbKeyDown);
        EXPECT_EQ(d.focusedName(), "txt(38)");  // the F days of deferment are not shown
        d.focus("txt", 56).press(vbKeyDown);
        EXPECT_EQ(d.focusedName(), "txt(1)");
        d.click("Command1", 2);
        // The character that fills the code leaves it: looked up, then offered as new.
        d.type("IT0000000000009X");
        EXPECT_EQ(d.focusedName(), "Cod1");
        EXPECT_EQ(f.Cod1.text(), "IT0000000000009X");
        d.click("Command1", 1);
    });
    MostraAggFido();
}

TEST_F(AggFidoTest, EachFieldCheckShowsItsMessageCentredOverARule) {
    struct Caso {
        int campo;
        const char* testo;
        int spazi;
        const char* messaggio;
        const char* fuoco;  // where the operator corrects it
    } casi[] = {
        {2, "00000000018", 4, "CLIENTE INTESTATARIO INESISTENTE", "txt(2)"},  // a valid VAT number, no such client
        {3, "NESSUNO", 4, "CLIENTE INTESTATARIO INESISTENTE", "txt(3)"},
        {4, "01234567890", 4, "OBBLIGATO PRINCIPALE INESISTENTE", "txt(4)"},
        {9, "32", 5, "GIORNO INIZIO VALIDITA' ERRATO", "txt(9)"},
        {10, "13", 6, "MESE INIZIO VALIDITA' ERRATO", "txt(10)"},
        {11, "12", 6, "DATA INIZIO VALIDITA' ERRATA", "txt(9)"},  // a two-digit year is fine, "31/02" is not
        {12, "40", 6, "GIORNO FINE VALIDITA' ERRATO", "txt(12)"},
        {13, "14", 7, "MESE FINE VALIDITA' ERRATO", "txt(13)"},
        {14, "", 7, "DATA FINE VALIDITA' ERRATA", "txt(12)"},
        {17, "", 4, "INDICARE IL CODICE FIDO EFFETTIVO", "txt(17)"},
        {18, "5", 4, "INDICARE IL CODICE FIDO EFFETTIVO", "txt(18)"},
        {19, "00", 6, "GIORNO INIZIO PERIODO ERRATO", "txt(19)"},
        {35, "32", 7, "GIORNO FINE PERIODO ERRATO", "txt(35)"},
        {36, "40", 8, "GIORNO DI SCADENZA ERRATO", "txt(36)"},
    };
    for (const Caso& c : casi)
        op.expectBox(errore(c.spazi, c.messaggio), vbOK, QStringLiteral("VORKAN - ERRORE (%1)").arg(c.campo));
    op.onShow("AggFido", [&casi](FormDriver& d) {
        auto& f = form(d);
        d.type("IT002").press(vbKeyReturn);
        f.Btxt(9).setText("31");
        f.Btxt(10).setText("02");
        for (const Caso& c : casi) {
            SCOPED_TRACE(c.campo);
            d.focus("txt", c.campo);
            const QString prima = f.Btxt(c.campo).text();
            f.Btxt(c.campo).setText(QLatin1String(c.testo));
            d.press(vbKeyReturn);
            EXPECT_EQ(d.focusedName(), c.fuoco);
            f.Btxt(c.campo).setText(prima);
            if (c.campo == 11) f.Btxt(9).setText("01");  // 1 February: the date is right again
        }
        // Blanks in a period row, and a day within the month, pass; a customs code is zero-filled.
        d.focus("txt", 22);
        f.Btxt(22).setText("  ");
        d.press(vbKeyReturn);
        f.Btxt(23).setText("31");
        d.press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "txt(24)");
        d.focus("txt", 38);
        f.Btxt(38).setText("12");
        d.press(vbKeyReturn);
        EXPECT_EQ(f.Btxt(38).text(), "0012");
        d.click("Command1", 1);
    });
    MostraAggFido();
}

TEST_F(AggFidoTest, ConfirmAsksForThePaymentTypeAndTheCustomsCodeBeforeCheckingEveryFieldAgain) {
    const QString doganale = QStringLiteral("INDICARE IL CODICE DOGANALE DEL FIDO");
    op.expectBox("Codice FIDO inesistente: Inserisco", vbYes, "NUOVO FIDO");
    op.expectBox("INDICARE IL TIPO PAGAMENTO", vbOK, "");
    op.expectBox(doganale, vbOK, "");
    op.expectBox(errore(6, "DATA INIZIO VALIDITA' ERRATA"), vbOK, "VORKAN - ERRORE (11)");
    op.expectBox(errore(4, "INDICARE IL CODICE FIDO EFFETTIVO"), vbOK, "VORKAN - ERRORE (18)");
    op.expectBox("INDICARE IL TIPO PAGAMENTO", vbOK, "");
    op.expectBox(doganale, vbOK, "");
    op.onShow("AggFido", [](FormDriver& d) {
        auto& f = form(d);
        d.type("IT7").press(vbKeyReturn).type("NUOVO");
        d.click("Command1", 0);  // nothing else typed: the payment type first
        EXPECT_EQ(d.focusedName(), "optTipoPagG(1)");
        d.click("optTipoPagG", 2);
        d.click("Command1", 0);  // then the customs code, before any field's check
        EXPECT_EQ(d.focusedName(), "txt(17)");
        f.Btxt(17).setText("0001");
        d.click("Command1", 0);  // now the fields: no validity typed, refused at its day
        EXPECT_EQ(d.focusedName(), "txt(9)");
        for (int i : {9, 10, 12, 13}) f.Btxt(i).setText("01");
        for (int i : {11, 14}) f.Btxt(i).setText("2026");
        d.click("Command1", 0);  // the check letter is still missing
        EXPECT_EQ(d.focusedName(), "txt(18)");
        f.Btxt(18).setText("A");
        d.click("Check1");
        d.click("Command1", 0);  // the second schedule has no type
        EXPECT_EQ(d.focusedName(), "optTipoPagF(1)");
        d.click("optTipoPagF", 1);
        d.click("Command1", 0);  // nor a customs code
        EXPECT_EQ(d.focusedName(), "txt(38)");
        EXPECT_FALSE(f.Cod1.enabled());  // still the new account
        f.Btxt(38).setText("2");
        f.Btxt(39).setText("B");
        d.click("Command1", 0);  // written
        EXPECT_TRUE(f.Cod1.enabled());
        d.click("Command1", 1);
    });
    MostraAggFido();
    // The account's own questions: OK only, no icon, no title of their own.
    int proprie = 0;
    for (const auto& b : op.boxes()) {
        if (!b.text.startsWith(QLatin1String("INDICARE IL TIPO")) && b.text != QStringLiteral("INDICARE IL CODICE DOGANALE DEL FIDO"))
            continue;
        ++proprie;
        EXPECT_EQ(b.buttons, vk::vbOKOnly);
        EXPECT_EQ(b.icon, 0);
        EXPECT_EQ(b.title, QString());
    }
    EXPECT_EQ(proprie, 4);
    EXPECT_EQ(valore("SELECT TipoPagamentoG || TipoPagamentoF || CodFidoG || CodFidoF AS v FROM TabellaFidi WHERE CODICE = 'IT7'"),
              "210001A0002B");
}

TEST_F(AggFidoTest, AnArchiveThatWillNotOpenIsToldInTheFormsOwnWords) {
    ditta.sql("DROP TABLE TabellaFidi");
    op.expectBox("ERRORE IN APERTURA ARCHIVIO FIDI", vk::vbRetry, "VORKAN - ERRORE");
    op.expectBox("ERRORE IN APERTURA ARCHIVIO FIDI", vk::vbCancel, "VORKAN - ERRORE");
    MostraAggFido();  // no form is shown
    ASSERT_EQ(op.boxes().size(), 2u);
    for (const auto& b : op.boxes()) {
        EXPECT_EQ(b.text, QStringLiteral("ERRORE IN APERTURA ARCHIVIO FIDI"));
        EXPECT_EQ(b.icon, vk::vbCritical);
        EXPECT_EQ(b.buttons, vk::vbRetryCancel);
    }
}

TEST_F(AggFidoTest, TheSearchesFindTheAccountAndTheClients) {
    op.onShow("Cercacli", [](FormDriver& r) {
        EXPECT_EQ(stato::esiti.ClienteCorrente.CliRagsoc.trimmed(), "BIAN");
        r.doubleClickLine("GridRic", 2);  // under the grid's empty first line
    });
    op.onShow("CercaFido", [](FormDriver& r) { r.doubleClickLine("GridRic", 2); });
    op.onShow("CercaFido", [](FormDriver& r) {
        EXPECT_EQ(r.get<Grid>("GridRic").textMatrix(2, 0).trimmed(), "IT002");
        r.doubleClickLine("GridRic", 2);
    });
    op.onShow("AggFido", [](FormDriver& d) {
        auto& f = form(d);
        d.type("IT00").press(vbKeyF4);  // two accounts begin so: the search is shown...
        EXPECT_EQ(f.Cod1.text(), "IT002");  // ...whose second line was chosen
        EXPECT_EQ(f.Btxt(1).text(), "CONTO UFFICIO");
        d.focus("txt", 3).type("BIAN").press(vbKeyF4);  // the client search on the name
        EXPECT_EQ(f.Btxt(2).text(), "RSSMRA80A01H501U");
        EXPECT_EQ(f.Btxt(3).text(), "BIANCHI SRL");
        EXPECT_EQ(f.cliente(), 2);
        d.click("Command1", 0);  // saved as the holder without leaving the field
        f.Cod1.setText("IT001");
        d.press(vbKeyF4);  // one account only: loaded without showing the search
        EXPECT_EQ(f.Btxt(1).text(), "CONTO ROSSI");
        d.focus("txt", 12).press(vbKeyF4);  // not a look-up field: nothing
        d.focus("txt", 1);
        f.Btxt(1).setText("CONTO");
        d.press(vbKeyF4);  // the accounts so described: the one picked is shown
        EXPECT_EQ(f.Cod1.text(), "IT002");
        EXPECT_EQ(f.Btxt(3).text(), "BIANCHI SRL");
        d.click("Command1", 1);
    });
    MostraAggFido();
    EXPECT_EQ(colonna("Cliente", "IT002"), "2");
}

TEST_F(AggFidoTest, BoxFiftyTakesTheClientsLinesAndSaysWhichOneHasNoRoom) {
    op.expectBox("RIQUADRO 50: NON C'E' POSTO PER TUTTE LE RIGHE DEL CLIENTE,\nNON E' RIPORTATA LA RAGIONE SOCIALE ESTESA:\n"
                 "INTERNAZIONALI E SPEDIZIONI",
                 vbOK, "VORKAN - OBBLIGATO PRINCIPALE");
    op.onShow("AggFido", [](FormDriver& d) {
        auto& f = form(d);
        d.type("IT001").press(vbKeyReturn);
        d.focus("txt", 4);
        f.Btxt(4).setText("12345678903");
        d.press(vbKeyReturn);
        EXPECT_EQ(f.Btxt(5).text(), "SOCIETA' ITALIANA TRASPORTI RIUNITI");
        EXPECT_EQ(f.Btxt(6).text(), "VIA PO 2");
        EXPECT_EQ(f.Btxt(7).text(), "10100 TORINO (TO)");
        EXPECT_EQ(d.focusedName(), "txt(5)");
        d.focus("txt", 4);
        f.Btxt(4).setText("01234567897");
        f.Btxt(7).setText("RIGA DI PRIMA");
        d.press(vbKeyReturn);
        EXPECT_EQ(f.Btxt(5).text(), "ROSSI SPA");
        EXPECT_EQ(f.Btxt(7).text(), "20121 MILANO (MI)");  // the earlier line does not stay
        d.click("Command1", 2);
        d.click("Command1", 1);
    });
    MostraAggFido();
}

TEST_F(AggFidoTest, ARefusedWriteOrDeleteIsReportedAndTheAccountStaysOnScreen) {
    ditta.sql("CREATE TEMP TRIGGER rifiuta_modifica BEFORE UPDATE ON TabellaFidi WHEN OLD.CODICE = 'IT001' "
              "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END");
    ditta.sql("CREATE TEMP TRIGGER rifiuta_cancellazione BEFORE DELETE ON TabellaFidi WHEN OLD.CODICE = 'IT001' "
              "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END");
    op.expectBox("ERRORE IN FASE DI SCRITTURA DEI DATI\t", vbOK, "");
    op.expectBox("Confermi la cancellazione del Conto di Debito", vbYes, "ELIMINAZIONE FIDO");
    op.expectBox("NON CANCELLO IT001", vbOK, "VORKAN: ERRORE DELETE");
    op.expectBox("Confermi la cancellazione del Conto di Debito", vbNo, "ELIMINAZIONE FIDO");
    op.expectBox("Confermi la cancellazione del Conto di Debito", vbYes, "ELIMINAZIONE FIDO");
    op.onShow("AggFido", [](FormDriver& d) {
        auto& f = form(d);
        d.type("IT001").press(vbKeyReturn).type("CAMBIATA");
        d.click("Command1", 0);
        EXPECT_FALSE(f.Cod1.enabled());
        EXPECT_EQ(f.Btxt(1).text(), "CAMBIATA");
        d.click("Command1", 3);
        EXPECT_EQ(f.Cod1.text(), "IT001");
        EXPECT_EQ(f.Btxt(1).text(), "CAMBIATA");
        d.click("Command1", 2);
        d.type("IT002").press(vbKeyReturn);
        d.click("Command1", 3);  // No: the account stays
        EXPECT_EQ(f.Btxt(1).text(), "CONTO UFFICIO");
        d.click("Command1", 3);
        EXPECT_TRUE(f.Cod1.enabled());
        EXPECT_EQ(f.Cod1.text().trimmed(), "");
        d.click("Command1", 1);
    });
    MostraAggFido();
    EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
    EXPECT_EQ(colonna("Descrizione", "IT001"), "CONTO ROSSI");
    // The failed write in the form's own box: the error after a tab, OK only, no icon, no title.
    const auto& scrittura = op.boxes().front();
    EXPECT_TRUE(scrittura.text.endsWith(QLatin1String("\t19-Vincolo dell'archivio non rispettato (rifiutato)")))
        << scrittura.text.toStdString();
    EXPECT_EQ(scrittura.buttons, vk::vbOKOnly);
    EXPECT_EQ(scrittura.icon, 0);
    EXPECT_EQ(scrittura.title, QString());
    EXPECT_EQ(colonna("Descrizione", "IT002"), "<nessuna>");
}
