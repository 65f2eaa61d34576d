// Box-7 numbering on the company fixture: what the first real print stores,
// what it leaves alone, failures between the counter and the header, and two
// operators' processes numbering at the same time.
#include "common/check_characters.h"
#include "data/stato_dati.h"
#include "data/numerazione_bolla.h"
#include "print/numerazione_stampa.h"
#include "data/rec_piede.h"
#include "data/stato_dati.h"
#include "data/modello_aperto.h"
#include "data/rec_testata.h"
#include "data/stato_dati.h"
#include "data/scadenze_pagamento.h"
#include "data/tabelle_condivise.h"
#include "data/stato_dati.h"
#include "platform/core/scripted_message_boxes.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "tests/data/company_fixture.h"
#include "tests/data/stampa_qt.h"

#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Only an exact "N" selects UltimoIm; "S", a lowercase "n", an empty string and a null all fall to
// UltimoEx. Leading blanks do not count when an authorisation is judged: " /  " is refused like
// "/", and " .X" like ".AUT", while " 12 " is accepted.
TEST(Box7NumberingRules, CounterKindAuthorisationAndText) {
    EXPECT_EQ(CampoContatore("N"), "UltimoIm");
    for (const QVariant& v : {QVariant("S"), QVariant("n"), QVariant(""), QVariant()}) EXPECT_EQ(CampoContatore(v), "UltimoEx");
    for (const char* c : {"AUT01", " 12 "}) EXPECT_TRUE(AutorizzazioneNumerabile(c)) << c;
    for (const char* c : {"", "     ", "/", " /  ", ".AUT", " .X"}) EXPECT_FALSE(AutorizzazioneNumerabile(c)) << c;
    EXPECT_FALSE(TipoNumerabile("A"));
    EXPECT_FALSE(TipoNumerabile("*"));
    for (const char* t : {"S", "N", "U", "", " "}) EXPECT_TRUE(TipoNumerabile(t)) << t;
    EXPECT_EQ(TipoDopoStampa("S"), "S");
    for (const char* t : {"N", "U", "", "X"}) EXPECT_EQ(TipoDopoStampa(t), "U") << t;
    // Six digits is a minimum width, not a limit: 42 is padded to 000042, while 1000000 keeps its
    // seven digits. Zero is the exception and is not padded. A blank check character still takes
    // its place after the slash.
    EXPECT_EQ(TestoNumeroRiquadro7(42, "K"), "000042/K");
    EXPECT_EQ(TestoNumeroRiquadro7(42, " "), "000042/ ");
    EXPECT_EQ(TestoNumeroRiquadro7(1000000, "K"), "1000000/K");
    EXPECT_EQ(TestoNumeroRiquadro7(0, " "), "0/ ");
}

// The code under test works on the globals in stato::, which outlive a test, so the constructor
// sets the values the tests start from and each test changes only what its case needs. Tests run
// once per database engine, given by GetParam().
class Box7Numbering : public vk::test::OnEachEngine {
protected:
    Box7Numbering() {
        // With UltimoIm at 41 the next number of AUT01 is 42. ALTRA has the same code with other
        // values, so an update that forgot the company would show. AUTEX has no unico and stands
        // one step before seven digits.
        company.sql("INSERT INTO TabellaAutorizzEDI (Ditta, CODICE, unico, UltimoIm, UltimoEx) VALUES "
                    "('DEMO','AUT01','N',41,7), ('ALTRA','AUT01','N',500,500), ('DEMO','AUTEX',NULL,NULL,999999)");
        // Models 1 to 3 start unnumbered with BolDsk 'S'. A written header turns that to 'N',
        // which is how the tests tell whether the header was touched.
        for (int k = 1; k <= 3; ++k) modello(k);
        stato::stampa.FlagStampa = "S";
        stato::modello.RifModello = 1;
        stato::modello.RecPiede = {};
        stato::modello.RecTestata = {};
        stato::modello.RecTestata.BolCumulativa = "N";
        stato::modello.RecTestata.Bol07Autorizzazione = "AUT01";
        stato::modello.DataDichiarazioneScelta = 41275;  // 1 January 2013
        // One day after the declaration date, so that two swapped date columns would be noticed.
        stato::modello.DataAccettazioneScelta = 41276;
        stato::ricerca.CinCalcolato = " ";
        // The expectations take the check character from cinDi() and name no letter, so these
        // strings can change as long as number 42 still gives a character that is not blank.
        stato::impostazioni.PesiCin1 = QStringLiteral("3141592653" "5897932384" "6264338327");
        stato::impostazioni.PesiCin2 = QStringLiteral("2718281828" "4590452353" "6028747135");
        stato::impostazioni.CaratteriCin = QStringLiteral("ABCDEFGH" "JKLMNPQR" "STUVWXYZ");
    }
    // The hook and the strings are global and would leak into the next test if left set. The
    // scripted boxes are checked here, so a problem they report fails even a test that expects no
    // box.
    ~Box7Numbering() override {
        stato::servizi.DopoAvanzamentoContatore = nullptr;
        stato::impostazioni.PesiCin1.clear();
        stato::impostazioni.PesiCin2.clear();
        stato::impostazioni.CaratteriCin.clear();
        EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
    }
    void modello(int k, const QString& piva = "01234567890") {
        company.sql("INSERT INTO ModelloBase (BolKey, BolCumulativa, Bol07numero, Bol14DichiarantePiva, BolDsk) "
                    "VALUES (?, 'N', 0, ?, 'S')",
                    {k, piva});
    }
    // Gives the first column of the first row, or a null QVariant when no row matches. Converted
    // with toInt(), a missing row and a NULL therefore both read as 0.
    QVariant valore(const QString& sql, const QVariantList& parametri = {}) {
        auto rs = stato::archivi.DbModelli.openSnapshot(sql, parametri);
        return rs->eof() ? QVariant() : rs->field(rs->fieldName(0));
    }
    // The column name is put in with arg() because SQL cannot bind an identifier; the company and
    // code are bound as values.
    int contatore(const char* ditta = "DEMO", const char* codice = "AUT01", const char* campo = "UltimoIm") {
        return valore(QStringLiteral("SELECT %1 FROM TabellaAutorizzEDI WHERE Ditta=? AND CODICE=?").arg(campo),
                      {ditta, codice})
            .toInt();
    }
    // Reads the stored row, so that a check here is independent of what RecTestata holds in
    // memory.
    QVariant testata(int k, const char* colonna) {
        return valore(QStringLiteral("SELECT %1 FROM ModelloBase WHERE BolKey=?").arg(colonna), {k});
    }
    // Works through the same globals as the numbering. CinCalcolato is set back to a blank so that
    // a later check on it cannot pass on a value left by this helper; NumeroCin keeps the number
    // given.
    QString cinDi(int numero) {
        stato::ricerca.NumeroCin = QString::number(numero);
        CalcolaCin();
        const QString c = stato::ricerca.CinCalcolato;
        stato::ricerca.CinCalcolato = " ";
        return c;
    }
    // Members are built in this order and destroyed in reverse, so the database fixture is there
    // before the boxes and outlasts them.
    vk::test::CompanyFixture company{GetParam()};
    vk::ScopedMessageBoxes boxes;
};
VK_ON_EACH_ENGINE(Box7Numbering);

TEST_P(Box7Numbering, TheFirstRealPrintTakesTheNextNumberAndWritesTheHeader) {
    const QString cin = cinDi(42);
    // A blank character would let the later comparisons pass without proving that one was
    // computed.
    ASSERT_FALSE(cin.trimmed().isEmpty());
    NumeraBolla();
    EXPECT_EQ(contatore(), 42);
    EXPECT_EQ(contatore("DEMO", "AUT01", "UltimoEx"), 7);
    EXPECT_EQ(contatore("ALTRA"), 500);
    EXPECT_EQ(stato::modello.RecTestata.Bol07numero, 42);
    EXPECT_EQ(stato::modello.RecTestata.TestoRiquadro7.trimmed(), "000042/" + cin);
    // The kind was "N" and becomes "U", as TipoDopoStampa gives for anything but "S".
    EXPECT_EQ(stato::modello.RecTestata.BolCumulativa, "U");
    EXPECT_EQ(stato::ricerca.CinCalcolato, cin);
    EXPECT_EQ(testata(1, "Bol07Autorizzazione"), "AUT01");
    EXPECT_EQ(testata(1, "Bol07numero").toInt(), 42);
    EXPECT_EQ(testata(1, "Bol07CIN"), cin);
    EXPECT_EQ(testata(1, "BolDistinta").toInt(), 1);
    EXPECT_EQ(testata(1, "BolCumulativa"), "U");
    EXPECT_EQ(testata(1, "BolDataDichiarazione").toDouble(), 41275);
    EXPECT_EQ(testata(1, "BolDataAccettazione").toDouble(), 41276);
    EXPECT_EQ(testata(1, "BolDsk"), "N");
    EXPECT_EQ(testata(1, "BolScadPagG").toDouble(), 0);
    // Only the model named by RifModello is numbered; its neighbour keeps 0.
    EXPECT_EQ(testata(2, "Bol07numero").toInt(), 0);

    // Printed again: the number stays, the counter is not touched, the rest is rewritten.
    stato::modello.RecTestata.Bol07numero = 0;
    // The number in memory was just zeroed, so the 42 expected below must come from the stored
    // header. The new acceptance date shows that the header is still rewritten.
    stato::modello.DataAccettazioneScelta = 41300;
    NumeraBolla();
    EXPECT_EQ(contatore(), 42);
    EXPECT_EQ(stato::modello.RecTestata.Bol07numero, 42);
    EXPECT_EQ(stato::modello.RecTestata.TestoRiquadro7.trimmed(), "000042/" + cin);
    EXPECT_EQ(testata(1, "BolDataAccettazione").toDouble(), 41300);

    // The next model gets the next number.
    stato::modello.RifModello = 2;
    // RecTestata still holds 42 from model 1 at this point. Getting 43 shows that the stored row
    // of model 2, not the number in memory, decides whether a new one is taken.
    NumeraBolla();
    EXPECT_EQ(stato::modello.RecTestata.Bol07numero, 43);
    EXPECT_EQ(contatore(), 43);
}

// The two due dates of the box-48 account, each in its own column of the
// header and read back into its own member: VAT (G) ten days after the
// acceptance, duty (F) thirty.
TEST_P(Box7Numbering, TheVatAndDutyDueDatesGoToTheirOwnColumns) {
    // Delays of 10 and 30 days give 41286 and 41306 from acceptance date 41276, so exchanged
    // columns could not go unnoticed.
    company.sql("INSERT INTO TabellaFidi (CODICE, CodFidoG, TipoPagamentoG, GiorniDiffG, CodFidoF, TipoPagamentoF,"
                " GiorniDiffF) VALUES ('FIDOGF', 'G0001', 1, 10, 'F0001', 1, 30)");
    stato::modello.RecPiede.Bol48DilazioniPagamento = "FIDOGF";
    NumeraBolla();
    EXPECT_EQ(testata(1, "BolScadPagG").toDouble(), 41276 + 10);
    EXPECT_EQ(testata(1, "BolScadPagF").toDouble(), 41276 + 30);

    // Emptying the record first means that the dates checked below can only come from the table.
    stato::modello.RecTestata = {};
    ApriModelloBase();
    stato::archivi.RsModelloBase->seek(QStringLiteral("="), {1});
    // Loading needs a row to be current, so the test stops here if the seek found none.
    ASSERT_FALSE(stato::archivi.RsModelloBase->noMatch());
    CaricaTestataModello();
    EXPECT_EQ(stato::modello.RecTestata.BolScadPagG, 41276 + 10);
    EXPECT_EQ(stato::modello.RecTestata.BolScadPagF, 41276 + 30);
}

// The lowercase code must find the row AUTEX. Its unico is NULL, so UltimoEx advances from 999999
// to 1000000 although the kind is "S", and the NULL in UltimoIm reads back as 0.
TEST_P(Box7Numbering, OneCounterAuthorisationsAndVeryLargeNumbers) {
    stato::modello.RecTestata.Bol07Autorizzazione = "autex";
    stato::modello.RecTestata.BolCumulativa = "S";
    company.sql("UPDATE ModelloBase SET Bol14DichiarantePiva = NULL WHERE BolKey = 1");
    NumeraBolla();
    EXPECT_EQ(contatore("DEMO", "AUTEX", "UltimoEx"), 1000000);
    EXPECT_EQ(contatore("DEMO", "AUTEX", "UltimoIm"), 0);
    // The text ends at the slash because the check character is blank here and trimmed() drops it.
    EXPECT_EQ(stato::modello.RecTestata.TestoRiquadro7.trimmed(), "1000000/");
    EXPECT_EQ(stato::modello.RecTestata.BolCumulativa, "S");
    EXPECT_EQ(testata(1, "BolCumulativa"), "S");
}

TEST_P(Box7Numbering, PreviewsAndUnnumberedKindsChangeNothing) {
    struct Caso {
        const char* flag;
        const char* tipo;
    } casi[] = {{"V", "N"}, {" ", "N"}, {"S", "A"}, {"S", "*"}};
    // The first two cases are stopped by the print flag, the last two by the kind. They can share
    // one database because none of them may change it.
    for (const Caso& c : casi) {
        stato::stampa.FlagStampa = c.flag;
        stato::modello.RecTestata.BolCumulativa = c.tipo;
        // A marker in a field held only in memory: it would be lost if the record were reloaded or
        // recomputed before the refusal.
        stato::modello.RecTestata.BolContoDebitoG = "KEEP";
        NumeraBolla();
        EXPECT_EQ(contatore(), 41) << c.flag << c.tipo;
        EXPECT_EQ(testata(1, "BolDsk"), "S") << c.flag << c.tipo;
        EXPECT_EQ(stato::modello.RecTestata.BolContoDebitoG.trimmed(), "KEEP");
        EXPECT_EQ(stato::modello.RecTestata.BolCumulativa, c.tipo);
    }
}

TEST_P(Box7Numbering, AuthorisationsThatTakeNoNumberStillWriteTheHeader) {
    for (const char* codice : {"", "/", ".AUT"}) {
        stato::modello.RecTestata.Bol07Autorizzazione = codice;
        // The old text must be cleared, not merely left unwritten, or the form would show a number
        // that the model does not have.
        stato::modello.RecTestata.TestoRiquadro7 = "OLD";
        NumeraBolla();
        EXPECT_EQ(contatore(), 41) << codice;
        EXPECT_TRUE(stato::modello.RecTestata.TestoRiquadro7.vuoto()) << codice;
        EXPECT_EQ(testata(1, "Bol07numero").toInt(), 0) << codice;
        EXPECT_EQ(testata(1, "Bol07CIN").toString().trimmed(), "") << codice;
        EXPECT_EQ(testata(1, "BolDsk"), "N") << codice;
        // Put back to 'S', so that the 'N' checked in the next round comes from that round's own
        // write.
        company.sql("UPDATE ModelloBase SET BolDsk = 'S'");
    }
}

TEST_P(Box7Numbering, AMissingCounterCancelledLeavesTheHeaderAndAcceptedWritesNumberZero) {
    stato::modello.RecTestata.Bol07Autorizzazione = "NOAUT";
    // The answer has to be scripted before NumeraBolla runs, since the box is raised inside the
    // call.
    boxes.expect("NUMERATORE IMPORT NOAUT INESISTENTE", vk::vbCancel, "PRATICA DOGANALE");
    NumeraBolla();
    EXPECT_EQ(testata(1, "BolDsk"), "S");
    EXPECT_TRUE(stato::modello.RecTestata.TestoRiquadro7.vuoto());

    boxes.expect("NUMERATORE IMPORT NOAUT INESISTENTE", vk::vbOK, "PRATICA DOGANALE");
    NumeraBolla();
    EXPECT_EQ(testata(1, "BolDsk"), "N");
    EXPECT_EQ(testata(1, "Bol07numero").toInt(), 0);
    // Accepting gives number 0 with its own check character, and the unpadded text form.
    EXPECT_EQ(stato::modello.RecTestata.TestoRiquadro7.trimmed(), "0/" + cinDi(0));
    EXPECT_EQ(contatore(), 41);
}

TEST_P(Box7Numbering, AFailureBetweenCounterAndHeaderKeepsBothAsTheyWere) {
    // The hook runs once the counter has been advanced and before the header is written, so
    // throwing here tests the rollback of a step already done.
    stato::servizi.DopoAvanzamentoContatore = [] { throw vk::db::DbError(3051, "disco pieno"); };
    boxes.expect("3051: Errore imprevisto dell'archivio (disco pieno)");
    stato::modello.RecTestata.TestoRiquadro7 = "";
    NumeraBolla();
    // The advance to 42 was undone together with the header, and the depth of 0 below shows that
    // no transaction is left open to swallow later writes.
    EXPECT_EQ(contatore(), 41);
    EXPECT_EQ(testata(1, "Bol07numero").toInt(), 0);
    EXPECT_EQ(testata(1, "BolDsk"), "S");
    EXPECT_EQ(stato::modello.RecTestata.Bol07numero, 0);
    EXPECT_TRUE(stato::modello.RecTestata.TestoRiquadro7.vuoto());
    EXPECT_EQ(stato::modello.RecTestata.BolCumulativa, "N");
    EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);

    // Nothing was lost: the next print takes the number the failed one would have.
    stato::servizi.DopoAvanzamentoContatore = nullptr;
    NumeraBolla();
    EXPECT_EQ(stato::modello.RecTestata.Bol07numero, 42);
    EXPECT_EQ(testata(1, "Bol07numero").toInt(), 42);
}

// The data layer's attempt asks nothing and shows nothing: it says what went
// wrong, with no transaction left open, and the print run asks the operator.
TEST_P(Box7Numbering, AnAttemptReportsWhatWentWrongWithoutAWindow) {
    stato::modello.RecTestata.Bol07Autorizzazione = "NOAUT";
    // No box is scripted in this test, so one shown by the attempt would be reported when the
    // fixture is destroyed.
    EXPECT_EQ(TentaNumerazione(false).esito, EsitoNumerazione::ContatoreMancante);
    EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
    EXPECT_EQ(testata(1, "BolDsk"), "S");

    stato::modello.RecTestata.Bol07Autorizzazione = "AUT01";
    stato::servizi.DopoAvanzamentoContatore = [] { throw vk::db::DbError(3051, "disco pieno"); };
    const EsitoNumerazione fallita = TentaNumerazione(false);
    EXPECT_EQ(fallita.esito, EsitoNumerazione::Fallito);
    // The error travels in the result, number and finished text together, so the caller can show
    // it without having caught the exception.
    EXPECT_EQ(fallita.errore.numero, 3051);
    EXPECT_EQ(fallita.errore.testo, "3051: Errore imprevisto dell'archivio (disco pieno)");
    EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
    EXPECT_EQ(contatore(), 41);
    EXPECT_EQ(stato::modello.RecTestata.Bol07numero, 0);
}

// A header table that will not open comes back from the attempt, before
// anything is reserved; the print run asks Retry or Cancel, and a Cancel
// leaves the model unnumbered.
TEST_P(Box7Numbering, AHeaderTableThatWillNotOpenIsAskedAboutBetweenAttempts) {
    // Closed before the drop, so that the attempt has to open the table anew and meets its
    // absence.
    ChiudiModelloBase();
    company.sql("DROP TABLE ModelloBase");
    const EsitoNumerazione esito = TentaNumerazione(false);
    EXPECT_EQ(esito.esito, EsitoNumerazione::Fallito);
    EXPECT_TRUE(esito.errore.riprovabile);
    EXPECT_EQ(esito.errore.titolo, "ERRORE IN APERTURA TABELLA TESTATA MODELLI");
    // Compared in part and without regard to case, so the test does not depend on how the table's
    // name is written at the start of the message.
    EXPECT_TRUE(esito.errore.testo.contains(QStringLiteral("modellobase\" inesistente nell'archivio"), Qt::CaseInsensitive))
        << esito.errore.testo.toStdString();
    EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);

    // Two answers in order: Retry leads to a second attempt that fails in the same way, and Cancel
    // ends the loop. The texts come from the attempt above, so both paths must report the same
    // error.
    boxes.expect(esito.errore.testo, vk::vbRetry, esito.errore.titolo).expect(esito.errore.testo, vk::vbCancel, esito.errore.titolo);
    NumeraBolla();
    EXPECT_EQ(stato::messaggi.RispostaMsg, vk::vbCancel);
    EXPECT_EQ(contatore(), 41);
    EXPECT_EQ(stato::modello.RecTestata.Bol07numero, 0);
}

TEST_P(Box7Numbering, AHeaderHeldByAnotherUserRollsTheCounterBack) {
    // A second workspace with its own identity plays the other user within this process. It needs
    // a connection of its own only when the engine is a server.
    vk::db::Workspace altro;
    if (company.onServer()) altro.connectServer(company.conninfo());
    altro.setIdentity("collega", "altropc");
    auto db = altro.openDatabase(company.doganaPath());
    auto rs = db.openTable("ModelloBase");
    rs->setIndex("primaria");
    rs->seek("=", {1});
    // edit() on the row found by the seek is what holds model 1. It stays held until
    // cancelUpdate() after the checks, so NumeraBolla meets it after advancing the counter and has
    // to undo that.
    rs->edit();
    boxes.expect("3260 - Impossibile aggiornare: i dati sono in uso dall'utente collega sul PC altropc", vk::vbOK, "VORKAN: ERRORE EDIT");
    NumeraBolla();
    EXPECT_EQ(contatore(), 41);
    EXPECT_EQ(stato::modello.RecTestata.Bol07numero, 0);
    rs->cancelUpdate();
    rs->close();
}

// The second operators: each process numbers its own models.
struct Operatore {
    // The helper program prints PRONTO when ready, waits for a line on its input, then prints one
    // "key number" pair for each model and ends.
    QProcess processo;
    // Returns only once the helper has said PRONTO, so its startup time is spent before via() and
    // several operators can be released nearly together. The range is the first model key and a
    // count; modo is passed only when given.
    Operatore(const vk::test::CompanyFixture& c, int primo, int quanti, const QString& modo = QString()) {
        QStringList argomenti{c.doganaPath(), c.tabdogPath(), "DEMO", QString::number(primo), QString::number(quanti)};
        if (!modo.isEmpty()) argomenti << modo;
        processo.setProcessEnvironment(c.helperEnvironment());
        processo.start(QStringLiteral(NUMERATORE), argomenti);
        EXPECT_TRUE(processo.waitForReadyRead(10000));
        EXPECT_EQ(processo.readLine().trimmed(), QByteArray("PRONTO"));
    }
    // Sent at once: a line left in QProcess's buffer would start this
    // operator only when the test next waits on it.
    void via() {
        processo.write("\n");
        EXPECT_TRUE(processo.waitForBytesWritten(5000));
    }
    // Maps each model key to the number the helper reports. It waits for the process to end first,
    // so the output is complete; lines that are not exactly two parts, such as the empty piece
    // after the last line end, are skipped.
    QMap<int, int> numeri() {
        EXPECT_TRUE(processo.waitForFinished(60000));
        QMap<int, int> out;
        for (const QByteArray& riga : processo.readAllStandardOutput().split('\n')) {
            const auto parti = riga.trimmed().split(' ');
            if (parti.size() == 2) out.insert(parti[0].toInt(), parti[1].toInt());
        }
        return out;
    }
    // A test that stops early on an ASSERT must not leave a helper running that could still hold
    // the database.
    ~Operatore() {
        if (processo.state() != QProcess::NotRunning) {
            processo.kill();
            processo.waitForFinished();
        }
    }
};

TEST_P(Box7Numbering, TwoOperatorsPrintingAtOnceGetDistinctConsecutiveNumbers) {
    constexpr int kPerOperatore = 25;
    // The fixture already made models 1 to 3, so this starts at 4 and goes up to 50.
    for (int k = 4; k <= 2 * kPerOperatore; ++k) modello(k);
    // Each holds the counter a moment after advancing it, so the other
    // one keeps arriving while it is taken.
    Operatore primo(company, 1, kPerOperatore, "lento"), secondo(company, kPerOperatore + 1, kPerOperatore, "lento");
    primo.via();
    secondo.via();
    // Waiting for the first operator does not hold up the second, which was already released and
    // runs on in its own process.
    QMap<int, int> numeri = primo.numeri();
    const QMap<int, int> altri = secondo.numeri();
    EXPECT_EQ(primo.processo.exitCode(), 0);
    EXPECT_EQ(secondo.processo.exitCode(), 0);
    numeri.insert(altri);
    // The first operator has keys 1 to 25 and the second 26 to 50. A repeated key would collapse
    // in the map, so 50 entries show that every model was reported once.
    ASSERT_EQ(numeri.size(), 2 * kPerOperatore);
    QSet<int> dati;
    for (auto it = numeri.cbegin(); it != numeri.cend(); ++it) {
        dati.insert(it.value());
        EXPECT_EQ(testata(it.key(), "Bol07numero").toInt(), it.value()) << "model " << it.key();
    }
    QSet<int> attesi;
    for (int n = 42; n < 42 + 2 * kPerOperatore; ++n) attesi.insert(n);
    // A number given twice would shrink the set and a skipped one would leave a gap, so equality
    // with 42 to 91 proves the numbers both distinct and consecutive.
    EXPECT_EQ(dati, attesi);
    EXPECT_EQ(contatore(), 41 + 2 * kPerOperatore);
}

TEST_P(Box7Numbering, AnOperatorEndingBetweenCounterAndHeaderLosesNoNumber) {
    {
        // The inner block ends this operator's life before the next one starts. Exit code 9 tells
        // its deliberate end from a normal finish.
        Operatore caduto(company, 1, 1, "muori");
        caduto.via();
        EXPECT_TRUE(caduto.processo.waitForFinished(10000));
        EXPECT_EQ(caduto.processo.exitCode(), 9);
    }
    EXPECT_EQ(contatore(), 41);
    EXPECT_EQ(testata(1, "Bol07numero").toInt(), 0);
    // Takes models 1 and 2, the first being the one the fallen operator left unfinished. It gets
    // 42, the number that was advanced but not kept, and model 2 gets 43.
    Operatore dopo(company, 1, 2);
    dopo.via();
    const QMap<int, int> numeri = dopo.numeri();
    EXPECT_EQ(numeri.value(1), 42);
    EXPECT_EQ(numeri.value(2), 43);
    EXPECT_EQ(contatore(), 43);
}

}  // namespace
