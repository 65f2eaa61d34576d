// The EDI authorisations, driven by the scripted operator: a new row and
// how it shows again, the checks with their messages, the box-7 counters
// against a print that advances them while the form is open, the counter
// choice, the code list, and the refused write and delete.
#include "reference/accounts/aggautorizzedi.h"

#include "common/check_characters.h"
#include "common/date_serial.h"
#include "print/numerazione_stampa.h"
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

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const char* const kPiva = "01234567897";

class AggAutorizzEDITest : public ::testing::Test {
protected:
    void SetUp() override {
        ditta.sql("INSERT INTO TabellaAutorizzEDI (Ditta, CODICE, Descrizione, PiCf, ProgrSede, unico, UltimoEx, UltimoIm, "
                  "DskDataT, DskPrgT, DskMinT, DskPrgR) VALUES "
                  "('DEMO', 'AUT01', 'DOGANA GENOVA', '01234567897', 7, 'N', 7, 41, 0, '7', NULL, 'F1'), "
                  "('DEMO', 'AUT02', 'DOGANA MILANO', NULL, 0, NULL, 300, 77, NULL, NULL, NULL, NULL), "
                  "('ALTRA', 'AUT01', 'NON NOSTRA', 'X', 1, 'N', 500, 500, NULL, NULL, NULL, NULL)");
        stato::ricerca.CodiceRicerca.clear();
        stato::ricerca.DescrizioneRicerca.clear();
        stato::messaggi.CampoErrato = 0;
    }
    QString valore(const QString& sql) const { return valoreSql(stato::archivi.DbTabelle, sql); }
    QString colonna(const char* colonna, const char* codice = "AUT01") const {
        return valore(QStringLiteral("SELECT %1 AS v FROM TabellaAutorizzEDI WHERE Ditta = 'DEMO' AND CODICE = '%2'")
                          .arg(QLatin1String(colonna), QLatin1String(codice)));
    }
    static AggAutorizzEDI& form(FormDriver& d) { return static_cast<AggAutorizzEDI&>(d.form()); }

    // The first real print of model k under AUT01: takes the next number of its counter.
    int stampa(int k) {
        ditta.sql("INSERT OR IGNORE INTO ModelloBase (BolKey, BolCumulativa, Bol07numero, Bol14DichiarantePiva, BolDsk) "
                  "VALUES (?, 'N', 0, '', 'S')",
                  {k});
        stato::stampa.FlagStampa = QStringLiteral("S");
        stato::modello.RifModello = k;
        stato::modello.RecPiede = {};
        stato::modello.RecTestata = {};
        stato::modello.RecTestata.BolCumulativa = QStringLiteral("N");
        stato::modello.RecTestata.Bol07Autorizzazione = QStringLiteral("AUT01");
        stato::modello.DataDichiarazioneScelta = stato::modello.DataAccettazioneScelta = 41275;
        NumeraBolla();
        return stato::modello.RecTestata.Bol07numero;
    }

    vk::test::CompanyFixture ditta;
    CheckedOperator op;
};

}  // namespace

TEST_F(AggAutorizzEDITest, ANewAuthorisationIsWrittenForTheCompanyAndShownAgain) {
    op.expectBox("AUTORIZZAZIONE DOGANALE INESISTENTE: INSERISCI", vbYes, "VORKAN - INSERIMENTO0");
    op.onShow("AggAutorizzEDI", [](FormDriver& d) {
        auto& f = form(d);
        EXPECT_EQ(f.caption(), "GESTIONE AUTORIZZAZIONI DOGANALI");
        EXPECT_EQ(f.StatusBar1.panelText(1), " F2=Uscita,      F4=Ricerca");
        EXPECT_EQ(f.StatusBar1.panelText(2), " Record totali=2");  // the other company's row is not counted
        d.type(" aut9");
        EXPECT_EQ(f.Cod1.text(), " AUT9");
        d.press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "INSERIMENTO AUTORIZZAZIONI DOGANALI");
        EXPECT_EQ(f.StatusBar1.panelText(1), " F2=Uscita");
        EXPECT_EQ(f.Btxt(1).text(), "");
        EXPECT_FALSE(f.Btxt(9).visible());  // one counter for both flows until "N" is chosen
        EXPECT_EQ(f.LbRifEx.caption(), "Ultimo riferimento Bolle");
        d.type("Dogana di Savona").press(vbKeyReturn);  // upper case as typed
        EXPECT_EQ(f.Btxt(1).text(), "DOGANA DI SAVONA");
        d.type(kPiva).press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "Btxt(3)");
        d.type("5").press(vbKeyReturn).type("utente.rete").press(vbKeyReturn);
        d.type("3112").type("27");  // day and month move on when full; a two-digit year
        d.tab();
        EXPECT_EQ(d.focusedName(), "Combo1");
        d.press(vbKeyUp).tab();  // "N", the line above "S"
        EXPECT_EQ(f.LbRifEx.caption(), "Ultimo riferimento:   Export");
        EXPECT_TRUE(f.Btxt(9).visible());
        EXPECT_EQ(f.Btxt(9).text(), "0");
        EXPECT_EQ(d.focusedName(), "Btxt(8)");
        d.type("100").press(vbKeyReturn).press(vbKeyBack).type("200").press(vbKeyReturn);
        d.type("0506").type("F1");  // EDI file T: month, day, progressive
        d.click("Cmdv", 1);
        EXPECT_EQ(f.caption(), "GESTIONE AUTORIZZAZIONI DOGANALI");
        EXPECT_EQ(f.Cod1.text().trimmed(), "AUT9");  // the code stays: leaving it shows the row again
        EXPECT_EQ(f.StatusBar1.panelText(2), " Record totali=3");
        d.press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "VARIAZIONE AUTORIZZAZIONI EDI");
        EXPECT_EQ(f.Btxt(3).text(), "005");
        EXPECT_EQ(f.Btxt(5).text() + f.Btxt(6).text() + f.Btxt(7).text(), "31122027");
        EXPECT_EQ(f.Combo1.text(), "N");
        EXPECT_EQ(f.Btxt(8).text(), "100");
        EXPECT_EQ(f.Btxt(9).text(), "200");
        EXPECT_EQ(f.Btxt(10).text() + f.Btxt(11).text() + f.Btxt(12).text() + f.Btxt(13).text(), "0506F100");
        const QDate oggi = QDate::currentDate();
        EXPECT_EQ(f.Btxt(14).text() + f.Btxt(15).text(), oggi.toString("MMdd"));  // no date stored: today's
        d.click("Cmdv", 0);
    });
    MostraAggAutorizzEDI();
    EXPECT_EQ(valore("SELECT Ditta || '|' || CODICE || '|' || Descrizione || '|' || PiCf || '|' || ProgrSede || '|' || UtenteFTP "
                     "|| '|' || unico || '|' || UltimoEx || '|' || UltimoIm || '|' || DskPrgT || '|' || DskMinT AS v "
                     "FROM TabellaAutorizzEDI WHERE CODICE = 'AUT9'"),
              "DEMO|AUT9|DOGANA DI SAVONA|01234567897|5|UTENTE.RETE|N|100|200|F1|");  // the lowest progressive left blank
    EXPECT_EQ(colonna("Scadenza", "AUT9").toDouble(), SerialeDaData(QDate(2027, 12, 31)));
    EXPECT_EQ(colonna("DskDataT", "AUT9").toDouble(), SerialeDaData(QDate(QDate::currentDate().year(), 5, 6)));
    EXPECT_EQ(colonna("DskDataR", "AUT9"), "0");
    EXPECT_EQ(colonna("DskPrgR", "AUT9"), "");  // two blanks, stored right-trimmed
}

TEST_F(AggAutorizzEDITest, StoredValuesShowAsTheOperatorReadsThem) {
    ditta.sql("UPDATE TabellaAutorizzEDI SET Scadenza = ? WHERE CODICE = 'AUT01'", {SerialeDaData(QDate(2012, 3, 5))});
    op.onShow("AggAutorizzEDI", [](FormDriver& d) {
        auto& f = form(d);
        d.type("aut01").press(vbKeyReturn);
        EXPECT_EQ(f.Btxt(1).text(), "DOGANA GENOVA");
        EXPECT_EQ(f.Btxt(3).text(), "007");
        EXPECT_EQ(f.Btxt(5).text() + "/" + f.Btxt(6).text() + "/" + f.Btxt(7).text(), "05/03/2012");
        EXPECT_EQ(f.Btxt(12).text(), "07");
        EXPECT_EQ(f.Btxt(13).text(), "00");
        EXPECT_EQ(f.Btxt(16).text(), "F1");
        // Enter moves down as Down does, from the last field too (back to the first).
        d.focus("Btxt", 21).press(vbKeyDown);
        EXPECT_EQ(d.focusedName(), "Btxt(1)");
        d.focus("Btxt", 21).press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "Btxt(1)");
        d.click("Cmdv", 3);
        d.click("Muoviti", 0).click("Muoviti", 0);  // from a blank code: the company's first row, then the next
        EXPECT_EQ(f.Cod1.text(), "AUT02");
        EXPECT_EQ(f.Btxt(3).text(), "");  // progressive 0
        EXPECT_EQ(f.Btxt(2).text(), "");
        EXPECT_EQ(f.Btxt(5).text() + f.Btxt(6).text() + f.Btxt(7).text(), "");
        EXPECT_EQ(f.Combo1.text(), "S");  // null: one counter
        EXPECT_EQ(f.LbRifEx.caption(), "Ultimo riferimento Bolle");
        EXPECT_FALSE(f.Btxt(9).visible());
        EXPECT_FALSE(f.LbRifIm.visible());
        d.click("Muoviti", 0);  // past the company's last row: nothing changes
        EXPECT_EQ(f.Cod1.text(), "AUT02");
        d.click("Muoviti", 1);
        EXPECT_EQ(f.Cod1.text(), "AUT01");
        d.click("Cmdv", 0);
    });
    MostraAggAutorizzEDI();
}

TEST_F(AggAutorizzEDITest, EachCheckShowsItsMessageAndConfirmRunsThemAgain) {
    const QString atteso = ControllaPartitaIva("01234567890");
    ASSERT_EQ(atteso, "7");
    ASSERT_EQ(ControllaPivaCf("RSSMRA80A01H501U"), "");
    op.expectBox("CF/PI ERRATO\n", vbOK, "VORKAN - ERRORE N. 2");
    op.expectBox("CF/PI ERRATO\nDATO OBBLIGATORIO", vbOK, "VORKAN - ERRORE N. 2");
    op.expectBox("CF/PI ERRATO\nCHECK-DIGIT = 7", vbOK, "VORKAN - ERRORE N. 2");
    op.expectBox("DATA DI SCADENZA ERRATA", vbOK, "VORKAN - ERRORE N. 7");
    op.expectBox("RIFERIMENTO EXPORT ERRATO", vbOK, "VORKAN - ERRORE N. 8");
    op.expectBox("RIFERIMENTO IMPORT ERRATO", vbOK, "VORKAN - ERRORE N. 9");
    op.expectBox("DATA DI SCADENZA ERRATA", vbOK, "VORKAN - ERRORE N. 7");  // CONFERMA, the field never left
    op.expectBox("RIFERIMENTO BOLLE ERRATO", vbOK, "VORKAN - ERRORE N. 8");
    op.expectBox("INDICARE UN CODICE AUTORIZZAZIONE DOGANALE", vbOK, "VORKAN - CODICE0");
    op.onShow("AggAutorizzEDI", [](FormDriver& d) {
        auto& f = form(d);
        d.type("AUT01").press(vbKeyReturn).press(vbKeyReturn);
        auto riscrivi = [&](const char* testo) {
            f.Btxt(2).setText(QString());
            d.type(testo).press(vbKeyReturn);
        };
        riscrivi("0123456789");  // ten characters
        EXPECT_EQ(d.focusedName(), "Btxt(2)");
        riscrivi("012345678901");  // neither eleven nor sixteen
        riscrivi("01234567890");  // wrong check digit
        riscrivi("RSSMRA80A01H501U");  // a fiscal code passes (and, full, moves on by itself)
        EXPECT_EQ(d.focusedName(), "Btxt(4)");
        d.press(vbKeyReturn);
        d.type("3102").type("2014");  // the year full moves on, but there is no 31 February: back to the day
        EXPECT_EQ(d.focusedName(), "Btxt(5)");
        d.type("28").press(vbKeyReturn).press(vbKeyReturn);  // the day full moves on by itself
        EXPECT_EQ(d.focusedName(), "Btxt(8)");
        f.Btxt(8).setText(QString());
        d.press(vbKeyReturn);  // with "N" the first counter is the export one
        d.type("9").press(vbKeyReturn);
        f.Btxt(9).setText(QString());
        d.press(vbKeyReturn);
        d.type("41").press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "Btxt(10)");
        // The year emptied, then CONFERMA with the pointer: the checks run again, first error first.
        d.focus("Btxt", 7);
        f.Btxt(7).setText(QString());
        d.click("Cmdv", 1);
        EXPECT_EQ(d.focusedName(), "Btxt(5)");
        EXPECT_EQ(f.caption(), "VARIAZIONE AUTORIZZAZIONI EDI");
        f.Btxt(7).setText("2014");
        d.focus("Combo1").press(vbKeyDown).tab();
        f.Btxt(8).setText(QString());
        d.click("Cmdv", 1);  // one counter: the same field has the other message
        EXPECT_EQ(d.focusedName(), "Btxt(8)");
        d.click("Cmdv", 3);
        d.focus("Cod1").press(vbKeyReturn);  // an empty code
        EXPECT_EQ(d.focusedName(), "Cod1");
        d.click("Cmdv", 0);
    });
    MostraAggAutorizzEDI();
    EXPECT_EQ(colonna("PiCf"), kPiva);  // nothing was written
}

TEST_F(AggAutorizzEDITest, APrintWhileTheRowIsShownIsNeverUndone) {
    op.expectBox("RIFERIMENTO IMPORT NON AGGIORNATO:\nNEL FRATTEMPO UNA STAMPA LO HA PORTATO A 43,\n"
                 "IL VALORE 30 NON E' STATO REGISTRATO",
                 vbOK, "VORKAN - RIFERIMENTO RIQ. 7");
    op.onShow("AggAutorizzEDI", [this](FormDriver& d) {
        auto& f = form(d);
        d.type("AUT01").press(vbKeyReturn);
        EXPECT_EQ(f.Btxt(9).text(), "41");
        EXPECT_EQ(stampa(1), 42);  // a print on another desk while the row is shown
        d.type("DOGANA GENOVA PORTO").click("Cmdv", 1);
        EXPECT_EQ(colonna("UltimoIm"), "42");  // the counter untouched: the print's 42 stays
        EXPECT_EQ(colonna("Descrizione"), "DOGANA GENOVA PORTO");

        d.press(vbKeyReturn);
        EXPECT_EQ(f.Btxt(9).text(), "42");
        EXPECT_EQ(stampa(2), 43);
        d.focus("Btxt", 9);
        f.Btxt(9).setText(QString());
        d.type("30").click("Cmdv", 1);  // set back over a number just given: refused, and said
        EXPECT_EQ(colonna("UltimoIm"), "43");
        d.press(vbKeyReturn);
        EXPECT_EQ(f.Btxt(9).text(), "43");
        f.Btxt(9).setText("50");  // nothing moved meanwhile: written
        d.click("Cmdv", 1);
        d.click("Cmdv", 0);
    });
    MostraAggAutorizzEDI();
    EXPECT_EQ(colonna("UltimoIm"), "50");
    EXPECT_EQ(stampa(3), 51);
    EXPECT_EQ(colonna("UltimoEx"), "7");
}

TEST_F(AggAutorizzEDITest, ChoosingSeparateCountersBringsBackThisRowsOwnImportNumber) {
    ditta.sql("UPDATE TabellaAutorizzEDI SET PiCf = 'RSSMRA80A01H501U' WHERE CODICE = 'AUT02'");
    op.onShow("AggAutorizzEDI", [](FormDriver& d) {
        auto& f = form(d);
        d.type("AUT01").press(vbKeyReturn);
        d.focus("Btxt", 9);
        f.Btxt(9).setText(QString());
        d.type("55").press(vbKeyReturn);  // accepted for this row, then dropped
        d.click("Cmdv", 3);
        d.focus("Cod1").type("AUT02").press(vbKeyReturn);
        EXPECT_FALSE(f.Btxt(9).visible());
        d.focus("Combo1").press(vbKeyUp).tab();
        EXPECT_TRUE(f.Btxt(9).visible());
        EXPECT_EQ(f.Btxt(9).text(), "77");  // its own stored number, not the other row's 55
        EXPECT_EQ(f.LbRifIm.caption(), "Import");
        d.focus("Combo1").press(vbKeyDown).tab();
        d.click("Cmdv", 1);  // one counter again: the hidden import counter keeps its number
        d.click("Cmdv", 0);
    });
    MostraAggAutorizzEDI();
    EXPECT_EQ(colonna("UltimoIm", "AUT02"), "77");
    EXPECT_EQ(colonna("UltimoIm"), "41");
    EXPECT_EQ(colonna("unico", "AUT02"), "S");
}

TEST_F(AggAutorizzEDITest, TheCodeListShowsTheCompanysRowsAndScrollsPastTheForm) {
    for (int i = 10; i < 50; ++i)
        ditta.sql("INSERT INTO TabellaAutorizzEDI (Ditta, CODICE, Descrizione) VALUES ('DEMO', ?, 'ALTRA')", {QStringLiteral("X%1").arg(i)});
    op.onShow("AggAutorizzEDI", [](FormDriver& d) {
        auto& f = form(d);
        d.type("AUT02").press(vbKeyF4);
        ASSERT_TRUE(f.List1.visible());
        ASSERT_EQ(f.List1.listCount(), 42);  // the company's rows only
        EXPECT_EQ(f.List1.list(0), "AUT01  01234567897      DOGANA GENOVA");
        EXPECT_EQ(f.List1.list(1), "AUT02" + QString(19, QLatin1Char(' ')) + "DOGANA MILANO");
        EXPECT_EQ(f.List1.listIndex(), 0);  // the first line, whatever was typed
        // Sized to its lines as far as the form reaches; the rest scrolls.
        EXPECT_EQ(f.List1.height(), f.StatusBar1.top() - f.List1.top() - 60);
        d.press(vbKeyDown).press(vbKeyReturn);
        EXPECT_FALSE(f.List1.visible());
        EXPECT_EQ(f.Cod1.text(), "AUT02");
        EXPECT_EQ(f.Btxt(1).text(), "DOGANA MILANO");
        d.click("Cmdv", 0);
    });
    MostraAggAutorizzEDI();
}

TEST_F(AggAutorizzEDITest, ARefusedWriteOrDeleteIsReportedAndTheFormKeepsItsValues) {
    ditta.sql("CREATE TEMP TRIGGER rifiuta_modifica BEFORE UPDATE ON TabellaAutorizzEDI "
              "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END");
    ditta.sql("CREATE TEMP TRIGGER rifiuta_cancellazione BEFORE DELETE ON TabellaAutorizzEDI WHEN OLD.CODICE = 'AUT01' "
              "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END");
    op.expectBox("ERRORE AGGIORNAMENTO\nAUTORIZZAZIONE AUT01", vbOK, "VORKAN: ERRORE UPDATE");
    op.expectBox("CONFERMI LA CANCELLAZIONE DELL'AUTORIZZAZIONE", vbYes, "VORKAN - ELIMINAZIONE0");
    op.expectBox("NON CANCELLO AUT01", vbOK, "VORKAN: ERRORE DELETE");
    op.expectBox("CONFERMI LA CANCELLAZIONE DELL'AUTORIZZAZIONE", vbNo);
    op.expectBox("CONFERMI LA CANCELLAZIONE DELL'AUTORIZZAZIONE", vbYes);
    op.onShow("AggAutorizzEDI", [](FormDriver& d) {
        auto& f = form(d);
        d.type("AUT01").press(vbKeyReturn).type("NUOVA DESCRIZIONE");
        f.Btxt(8).setText("8");
        d.click("Cmdv", 1);
        EXPECT_EQ(f.caption(), "VARIAZIONE AUTORIZZAZIONI EDI");
        EXPECT_EQ(f.Btxt(1).text(), "NUOVA DESCRIZIONE");
        EXPECT_EQ(f.Btxt(8).text(), "8");
        d.click("Cmdv", 2);
        EXPECT_EQ(f.caption(), "VARIAZIONE AUTORIZZAZIONI EDI");  // the row stays shown
        EXPECT_EQ(f.Cod1.text(), "AUT01");
        EXPECT_EQ(f.Btxt(1).text(), "NUOVA DESCRIZIONE");
        d.click("Cmdv", 3);
        d.type("AUT02").press(vbKeyReturn).click("Cmdv", 2);  // No: the row stays
        EXPECT_EQ(f.caption(), "VARIAZIONE AUTORIZZAZIONI EDI");
        d.click("Cmdv", 2);  // Yes: deleted, back to an empty code
        EXPECT_EQ(f.caption(), "GESTIONE AUTORIZZAZIONI DOGANALI");
        EXPECT_EQ(f.Cod1.text().trimmed(), "");
        EXPECT_EQ(f.StatusBar1.panelText(2), " Record totali=1");
        d.click("Cmdv", 0);
    });
    MostraAggAutorizzEDI();
    EXPECT_EQ(colonna("CODICE", "AUT02"), "<nessuna>");
    EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
    EXPECT_EQ(colonna("Descrizione || '|' || UltimoEx"), "DOGANA GENOVA|7");
}
