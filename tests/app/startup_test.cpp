/*
 * Runs the start-up window against a throwaway company: its opening and failure boxes, the
 * catalogue list with its search, then the page that edits one catalogue row. Each test puts rows
 * or missing files in a DittaProva first, then creates the operator, then calls avvia, because the
 * window reads the company and may show boxes while it starts. Answers are queued before the
 * action that raises the box. Page 1 is the list and page 2 the row, so pagina() tells whether a
 * step went through or was refused. What was saved is read back from the tables with SQL, while
 * the open archives and the flow are checked in the shared stato.
 */
#include "app/startup.h"
#include "data/catalogo_modelli.h"
#include "common/stato.h"
#include "data/schema/schema.h"
#include "data/tabelle_condivise.h"
#include "platform/db/recordset.h"
#include "platform/ui/after_paint.h"
#include "tests/app/ditta_fixture.h"
#include "tests/support/checked_operator.h"
#include "tests/support/held_lock.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace vk::ui;
using vk::test::DittaProva;

namespace {

// An operator that does something (makes the missing file appear, say)
// just before it answers the next box.
class OperatoreConAzione : public CheckedOperator {
public:
    // Runs for one box only; left empty, the operator just answers.
    std::function<void()> primaDellaRisposta;
    int show(const vk::MessageBoxRequest& request) override {
        // The field is emptied before the action is called, so a second box, or one raised by the
        // action itself, does not run it again. The answer is given only afterwards, which lets
        // Retry find what the action changed.
        if (auto azione = std::exchange(primaDellaRisposta, nullptr)) azione();
        return CheckedOperator::show(request);
    }
};

QStringList righe(const ListBox& lista) { return lista.lines(); }

}  // namespace

// ---- Start-up -------------------------------------------------------------------------

TEST(AvvioFinestra, FailureBoxesEndTheApplicationOrRetryTheFile) {
    // One failed start: prepara damages the company's files and gives the command line, box and
    // risposta are the expected question and its answer, and caricata says whether the window is
    // loaded in the end.
    struct Caso {
        const char* nome;
        std::function<QString(DittaProva&)> prepara;  // gives the command line
        QString box;
        int risposta;
        bool creaTabdog;  // the file appears before the answer
        bool caricata;
    };
    // Only the last case answers Retry with the missing file put back, so it alone ends with a
    // loaded window. The others must end in Termina, whether the answer is OK or Cancel.
    const Caso casi[] = {
        {"no settings file", [](DittaProva& d) { return "I " + d.cartella().file("manca.ini"); },
         "Il file di definizione Ambiente non esiste!", vk::vbOK, false, false},
        {"no company database",
         [](DittaProva& d) {
             QFile::remove(d.dogana());
             return "I " + d.ini();
         },
         "SOCIETA' INESISTENTE\n", vk::vbCancel, false, false},
        {"no customs tables, cancel",
         [](DittaProva& d) {
             QFile::remove(d.tabdog());
             return "I " + d.ini();
         },
         "TABELLE DOGANALI INESISTENTI\n", vk::vbCancel, false, false},
        {"no customs tables, retry once they are there",
         [](DittaProva& d) {
             QFile::remove(d.tabdog());
             return "I " + d.ini();
         },
         "TABELLE DOGANALI INESISTENTI\n", vk::vbRetry, true, true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        vk::test::CartellaWindowsVuota windows;
        // A new company for every case, since prepara deletes files that the next case needs.
        DittaProva ditta;
        OperatoreConAzione op;
        // Registered now but run while the box is open: the first attempt still misses the file,
        // and the attempt after Retry finds the archive just created.
        if (c.creaTabdog) op.primaDellaRisposta = [&] { schema::creaArchivio(ditta.tabdog(), schema::Archivio::Tabdog); };
        op.expectBox(c.box, c.risposta);
        // The argument is worked out before avvia starts, so the file is already gone when the
        // start-up looks for it.
        Startup& f = ditta.avvia(c.prepara(ditta));
        EXPECT_EQ(f.isLoaded(), c.caricata);
        EXPECT_EQ(f.esitoAvvio() == EsitoAvvio::Termina, !c.caricata);
        // The expected text of this case stops at the line break; the rest of the message must be
        // the path of the database that was not found.
        if (c.box.startsWith("SOCIETA")) {
            EXPECT_TRUE(op.boxes().front().text.endsWith(ditta.dogana())) << op.boxes().front().text.toStdString();
        }
        // Buttons and icon are compared only for boxes with this title; a box titled otherwise
        // passes with its text and answer alone.
        if (!op.boxes().empty() && op.boxes().front().title == "PRANEL - ERRORE") {
            EXPECT_EQ(op.boxes().front().buttons, vk::vbRetryCancel);
            EXPECT_EQ(op.boxes().front().icon, vk::vbCritical);
        }
    }
}

// Another program holds the company's file exclusively: the start-up says
// that the archive is in use (not that the company is missing), and Retry,
// once that program has let go, goes on with the start-up.
TEST(AvvioFinestra, ACompanyFileHeldByAnotherProgramIsToldInUseAndRetryOpensIt) {
    DittaProva ditta;
    vk::test::AttesaBreve attesa(200);
    sqlite3* altro = nullptr;
    ASSERT_EQ(sqlite3_open_v2(ditta.dogana().toUtf8().constData(), &altro, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // An exclusive transaction takes its lock at once, without waiting for a first write, so the
    // file is already held when the start-up reaches it.
    ASSERT_EQ(sqlite3_exec(altro, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    OperatoreConAzione op;
    // Lets go of the lock between the box and its answer. The pointer is cleared because the test
    // closes the connection itself when it is still set, and closing it twice would be an error.
    op.primaDellaRisposta = [&] {
        sqlite3_exec(altro, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(altro);
        altro = nullptr;
    };
    op.expectBox("L'ARCHIVIO E' IN USO DA UN ALTRO PROGRAMMA: RIPROVARE TRA POCO\n" + ditta.dogana(), vk::vbRetry,
                 "PRANEL - ERRORE");
    Startup& f = ditta.avvia();
    // If no box came, the action never ran and the connection is still open. It is closed before
    // the assertions, which may leave the test early.
    if (altro) sqlite3_close(altro);
    // A single box means that the first Retry was enough; a start-up still finding the file locked
    // would have asked again.
    ASSERT_EQ(op.boxes().size(), 1u);
    EXPECT_FALSE(op.boxes().front().text.contains(QLatin1String("INESISTENTE")));
    EXPECT_EQ(op.boxes().front().buttons, vk::vbRetryCancel);
    EXPECT_TRUE(f.isLoaded());
    EXPECT_EQ(f.esitoAvvio(), EsitoAvvio::Pronto);
}

// The command line's first character is the flow: I or E, in either case.
// Any other is refused before anything is opened, and nothing is written.
TEST(AvvioFinestra, AFlowOtherThanIOrEIsRefusedBeforeAnythingOpens) {
    for (const QString lettera : {"X", "'", "1"}) {
        SCOPED_TRACE(lettera.toStdString());
        DittaProva ditta;
        // The whole file is compared byte by byte before and after. It is closed in between so
        // that the test holds no handle during the start-up, and opening it again reads from the
        // beginning.
        QFile file(ditta.dogana());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray prima = file.readAll();
        file.close();
        CheckedOperator op;
        op.expectBox(QStringLiteral("FLUSSO \"%1\" INESISTENTE: LA RIGA DI COMANDO DEVE INIZIARE CON I (IMPORT) O E (EXPORT)")
                         .arg(lettera),
                     vk::vbOK, "PRANEL - ERRORE");
        Startup& f = ditta.avvia(lettera + " " + ditta.ini());
        EXPECT_FALSE(f.isLoaded());
        EXPECT_EQ(f.esitoAvvio(), EsitoAvvio::Termina);
        EXPECT_FALSE(stato::archivi.DbModelli.isOpen());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), prima);
    }
    // Lower case is the same flow: a model added on "e" is an export model.
    DittaProva ditta;
    CheckedOperator op;
    Startup& f = ditta.avvia("e " + ditta.ini());
    ASSERT_TRUE(f.isLoaded());
    // The flow is kept as a capital although the command line had a small e.
    EXPECT_EQ(stato::impostazioni.TipoFlusso, "E");
}

TEST(AvvioFinestra, ListsTheCatalogueOfTheFlowAndF2Ends) {
    // ABC is stored before AB, and a third row belongs to flow E: a list of two with AB first
    // shows both the order by code and the filter on the flow.
    DittaProva ditta;
    ditta.modello("ABC", "SECONDO");
    ditta.modello("AB", "PRIMO", 12, 0, "AUT01");
    ditta.sql("INSERT INTO TabellaModelli (DicImEx, DicCodice, DicNome) VALUES ('E', 'EXP', 'EXPORT')");
    CheckedOperator op;
    Startup& f = ditta.avvia();
    ASSERT_TRUE(f.isLoaded());
    EXPECT_TRUE(f.caption().startsWith("(ACME)     GESTIONE MODELLI DI BOLLA" + QString(55, ' ') + "Versione  "));
    ASSERT_EQ(f.Lista.listCount(), 2);
    EXPECT_TRUE(f.Lista.list(0).startsWith("AB                   PRIMO"));
    EXPECT_TRUE(f.Lista.list(1).startsWith("ABC "));
    EXPECT_FALSE(f.cmdScegli.visible());
    EXPECT_EQ(f.activeControl(), &f.CodTab);
    const int larghezza = f.width(), altezza = f.height();
    f.windowResized(larghezza + 900, altezza - 600);  // a dragged border snaps back
    EXPECT_EQ(f.width(), larghezza);
    EXPECT_EQ(f.height(), altezza);

    // Leaving must also close what the start-up opened: the recordset flag and the database are
    // shared state and would otherwise outlive the window.
    FormDriver(f, &op).press(vbKeyF2);
    EXPECT_FALSE(f.isLoaded());
    EXPECT_TRUE(ditta.chiusa);
    EXPECT_FALSE(stato::archivi.RsModelliAperto);
    EXPECT_FALSE(stato::archivi.DbModelli.isOpen());
}

// ---- The list --------------------------------------------------------------------------

// The window opens on the first page of a long catalogue and counts the
// rest once drawn; a count that arrives after another search leaves it alone.
TEST(CatalogoElenco, OpensOnTheFirstPageAndGrowsOnceDrawn) {
    // Static, so the handler below can reach it without a capture; cleared because a static keeps
    // its contents if the test is repeated in the same process.
    static std::vector<std::function<void()>> attese;
    attese.clear();
    // Work meant for after the drawing is stored instead of run, so the test decides when the
    // window counts as drawn.
    setAfterPaint([](std::function<void()> azione) { attese.push_back(std::move(azione)); });
    // Takes the handler away even when an assertion returns early; left in place, it would swallow
    // the deferred work of later tests. Declared before the company, it is destroyed after it.
    struct Ripristina {
        ~Ripristina() { setAfterPaint(nullptr); }
    } ripristina;
    DittaProva ditta;
    // The recursive query counts i from 0 to 299 and gives 300 models, M000 to M299, more than the
    // 128 rows of the first page.
    ditta.sql("INSERT INTO TabellaModelli (DicImEx, DicCodice, DicNome) "
              "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 299) "
              "SELECT 'I', printf('M%03d', i), 'NOME' FROM n");
    CheckedOperator op;
    Startup& f = ditta.avvia();
    ASSERT_EQ(attese.size(), 1u);
    EXPECT_EQ(f.Lista.listCount(), 128);
    EXPECT_TRUE(f.Lista.list(127).startsWith("M127 "));
    // The queue is emptied while the action is kept: an empty queue further down then proves that
    // typing deferred nothing, and the same action can be run a second time as a late arrival.
    const std::function<void()> conta = std::exchange(attese, {}).front();
    conta();
    ASSERT_EQ(f.Lista.listCount(), 300);
    EXPECT_TRUE(f.Lista.list(0).startsWith("M000 "));
    EXPECT_TRUE(f.Lista.list(299).startsWith("M299 "));

    // Listed again by code while shown: counted at once, nothing left for
    // later; the opening's count, were it late, leaves that list alone.
    FormDriver(f, &op).type("M1");
    // M1 matches M100 to M199, hence 100 rows. A late count that took no notice of the new search
    // would bring the list back to 300.
    EXPECT_EQ(f.Lista.listCount(), 100);
    EXPECT_TRUE(attese.empty());
    conta();
    EXPECT_EQ(f.Lista.listCount(), 100);
    f.unload();
}

TEST(CatalogoElenco, RowsKeepTheirColumnsByCodeAndByName) {
    DittaProva ditta;
    // Nearly every column gets a value of its own, so a field printed in the wrong place changes
    // the line; DicDay is NULL to show that an unset flag still prints, as the final F.
    ditta.sql("INSERT INTO TabellaModelli (DicImEx, DicCodice, DicNome, DicBolla, DicDistinta, DicAutorizzazione, "
              "DicSerieSemplificata, DicUtenteCod, DicUtenteDes, DicAWB, DicDay) "
              "VALUES ('I', 'AB', 'PRIMO', 0, 1234567, 'AUT01', 'SER1', 1, 'ROSSI', 'S', NULL)");
    CheckedOperator op;
    Startup& f = ditta.avvia();
    const QString coda = "     0 1234567  AUT01 SER1       S ROSSI         S   F";
    // The code fills 20 columns and the name 30, with one blank between them. By code, AB takes 2
    // + 19 blanks and PRIMO starts at column 21 from 0; by name, PRIMO takes 5 + 26 and AB starts
    // at 31. The tail is the same in both orders.
    EXPECT_EQ(RigheElencoModelli("A", false), QStringList{"AB" + QString(19, ' ') + "PRIMO" + QString(25, ' ') + coda});
    EXPECT_EQ(RigheElencoModelli("P", true), QStringList{"PRIMO" + QString(26, ' ') + "AB" + QString(18, ' ') + coda});
    EXPECT_EQ(TitoliElencoModelli(false).left(40), " CODICE" + QString(15, ' ') + "DESCRIZIONE" + QString(7, ' '));
    EXPECT_EQ(f.Titolo.caption(), TitoliElencoModelli(false));
}

TEST(CatalogoElenco, SearchTextDecidesTheButton) {
    DittaProva ditta;
    for (const char* codice : {"AB", "ABC", "O'B", "X_1", "XA1"}) ditta.modello(codice, QString("NOME ") + codice);
    CheckedOperator op;
    Startup& f = ditta.avvia();
    // The number of matches picks the button: none offers to add, one to modify, several to
    // select, and an empty text hides it. AB gives SELEZIONA although a model has exactly that
    // code, because ABC matches too. As a wildcard, X_ would find XA1 as well and give 2 rows
    // instead of 1.
    struct Caso {
        QString testo;
        int righe;
        QString pulsante;  // empty: hidden
    } const casi[] = {
        {"AB", 2, "&SELEZIONA"}, {"ABD", 0, "&AGGIUNGI"}, {"ABC", 1, "&MODIFICA"}, {"O'", 1, "&MODIFICA"},
        {"%", 0, "&AGGIUNGI"},  // pattern characters match themselves
        {"X_", 1, "&MODIFICA"}, {"", 5, ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo.toStdString());
        f.CodTab.setText(c.testo);
        EXPECT_EQ(f.Lista.listCount(), c.righe);
        EXPECT_EQ(f.cmdScegli.visible(), !c.pulsante.isEmpty());
        if (!c.pulsante.isEmpty()) {
            EXPECT_EQ(f.cmdScegli.caption(), c.pulsante);
        }
    }
    // Typed searches are in capitals.
    f.CodTab.setText("");
    FormDriver(f, &op).type("ab");
    EXPECT_EQ(f.CodTab.text(), "AB");
}

TEST(CatalogoElenco, EmptySearchBoxTurnsToTheOtherColumn) {
    DittaProva ditta;
    // The two models sort in opposite ways by code and by name, so the first row alone tells which
    // column the list follows.
    ditta.modello("ZZ", "ALFA");
    ditta.modello("AA", "ZETA");
    CheckedOperator op;
    Startup& f = ditta.avvia();
    FormDriver d(f, &op);
    d.press(vbKeyReturn);  // leaves the empty code box
    EXPECT_FALSE(f.CodTab.visible());
    EXPECT_TRUE(f.DescTab.visible());
    EXPECT_EQ(f.activeControl(), &f.DescTab);
    EXPECT_TRUE(f.Titolo.caption().startsWith(" DESCRIZIONE"));
    EXPECT_EQ(righe(f.Lista).size(), 2);
    EXPECT_TRUE(f.Lista.list(0).startsWith("ALFA"));
    d.type("Q");  // no name begins so: a model is never added from its name
    EXPECT_EQ(f.Lista.listCount(), 0);
    EXPECT_FALSE(f.cmdScegli.visible());
    // Q is removed first, so that Return again leaves an empty box and turns back to the codes.
    f.DescTab.setText("");
    d.press(vbKeyReturn);
    EXPECT_TRUE(f.CodTab.visible());
    EXPECT_TRUE(f.Lista.list(0).startsWith("AA"));
}

TEST(CatalogoElenco, DoubleClickNarrowsTheListAndOpensTheRowChosen) {
    DittaProva ditta;
    ditta.modello("AB", "PRIMO");
    ditta.modello("ABC", "SECONDO");
    CheckedOperator op;
    Startup& f = ditta.avvia();
    FormDriver d(f, &op);
    d.doubleClickLine("Lista", 0);
    EXPECT_EQ(f.CodTab.text(), "AB");
    // A plain search for AB would list ABC too; one row here shows that the double click keeps
    // just the chosen model.
    ASSERT_EQ(f.Lista.listCount(), 1);
    EXPECT_EQ(f.cmdScegli.caption(), "&SELEZIONA");
    EXPECT_EQ(f.activeControl(), &f.Lista);
    EXPECT_EQ(f.pagina(), 1);
    d.click(f.cmdScegli);  // the list lost the focus: "&MODIFICA", and AB opens
    EXPECT_EQ(f.pagina(), 2);
    EXPECT_EQ(f.DicKod.text(), "AB");
    EXPECT_EQ(f.txt1.text(), "PRIMO");
}

TEST(CatalogoElenco, ModifyWithNothingTakenNeverEditsAnotherRow) {
    DittaProva ditta;
    ditta.modello("AB", "PRIMO");
    ditta.modello("ABC", "SECONDO");
    CheckedOperator op;
    Startup& f = ditta.avvia();
    FormDriver d(f, &op);
    f.CodTab.setText("AB");
    // The box says AB while the selected line is ABC. The row opened must be the selected one, not
    // the one whose code equals the typed text.
    d.click("Lista").clickLine("Lista", 1).focus("CodTab");  // the list lost the focus: "&MODIFICA"
    ASSERT_EQ(f.cmdScegli.caption(), "&MODIFICA");
    d.click(f.cmdScegli);  // the row selected in the list, as a double click takes it
    EXPECT_EQ(f.pagina(), 2);
    EXPECT_EQ(f.DicKod.text(), "ABC");
}

// ---- Editing a row ---------------------------------------------------------------------

TEST(CatalogoModifica, AddsARowFromANewCode) {
    DittaProva ditta;
    CheckedOperator op;
    Startup& f = ditta.avvia();
    FormDriver d(f, &op);
    d.type("ab2");
    ASSERT_EQ(f.cmdScegli.caption(), "&AGGIUNGI");
    // Alt+A is the access key of the caption &AGGIUNGI, so this presses the button from the
    // keyboard.
    d.press(vbKeyA, vbAltMask);
    ASSERT_EQ(f.pagina(), 2);
    EXPECT_EQ(f.DicKod.text(), "AB2");
    EXPECT_EQ(f.txt1.text(), "");
    EXPECT_EQ(f.txt6.text(), "N");
    EXPECT_EQ(f.cmbAWB.text(), "NO");
    EXPECT_FALSE(f.cmdElimina.visible());
    EXPECT_EQ(f.width(), f.Pict2.width() + 180);

    d.press(vbKeyDown);  // an empty name keeps the focus, without a message
    EXPECT_EQ(f.activeControl(), &f.txt1);
    d.click(f.cmdConferma);  // nor can it be confirmed
    EXPECT_EQ(f.pagina(), 2);
    // The new row exists only on the page so far: opening it and a refused confirmation must leave
    // the table empty.
    EXPECT_FALSE(ditta.valore("SELECT COUNT(*) FROM TabellaModelli").toInt());

    d.type("nuovo").press(vbKeyReturn);
    EXPECT_EQ(f.activeControl(), &f.txt2);
    d.click(f.cmdConferma);
    EXPECT_EQ(f.pagina(), 1);
    // In SQL a NULL joined with || makes the whole result NULL, so this one comparison also proves
    // that none of the five columns was left unset.
    EXPECT_EQ(ditta.valore("SELECT DicNome || '|' || DicBolla || '|' || DicDistinta || '|' || DicUtenteCod || '|' || DicAWB "
                           "FROM TabellaModelli WHERE DicImEx = 'I' AND DicCodice = 'AB2'")
                  .toString(),
              "NUOVO|0.0|0.0|0|N");
}

TEST(CatalogoModifica, FieldChecksOnLeavingAField) {
    // The campo number is that of the txt field. Emptying field 2 is accepted and turns into 0,
    // while an empty authorisation stays empty. AUT02 is in the table but belongs to ALTRA, so for
    // ACME it counts as missing.
    struct Caso {
        int campo;
        QString testo;
        QString messaggio;  // empty: accepted
        QString dopo;       // the field's text afterwards
    } const casi[] = {
        {2, "", "", "0"},
        {4, "AUT02", "AUTORIZZAZIONE EDI INESISTENTE", "AUT02"},
        {4, "AUT01", "", "AUT01"},
        {4, "", "", ""},
        {5, "ZZ", "SERIE P.S. INESISTENTE", "ZZ"},
        {5, "SER1", "", "SER1"},
        {6, "X", "INVIO DOCUMENTI REMOTI: SI O NO", "X"},
        {6, "S", "", "S"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.campo);
        SCOPED_TRACE(c.testo.toStdString());
        // A new company and window for each case, because a refused value keeps the focus and
        // would block the next one.
        DittaProva ditta;
        ditta.modello("AB", "PRIMO");
        ditta.sqlTabelle("INSERT INTO TabellaAutorizzEDI (Ditta, CODICE, Descrizione) VALUES ('ACME', 'AUT01', 'NOSTRA'), "
                         "('ALTRA', 'AUT02', 'ALTRUI')");
        ditta.sql("INSERT INTO TabellaSerieSemplificata (SspCodice, SspDescrizione, SspMeccanogNum, SspMeccanogCin) "
                  "VALUES ('SER1', 'SERIE', 123, 'K')");
        CheckedOperator op;
        Startup& f = ditta.avvia();
        FormDriver d(f, &op);
        f.CodTab.setText("AB");
        d.click(f.cmdScegli);
        ASSERT_EQ(f.pagina(), 2);
        d.focus("txt", c.campo);
        f.campo(c.campo).setText(c.testo);
        // Queued before the key, since the box opens and is answered while the key is being
        // handled.
        if (!c.messaggio.isEmpty()) op.expectBox(c.messaggio);
        d.press(vbKeyDown);
        // Down goes to the next field only if the value passes: from 4 to 5 with AUT01, but still
        // on 4 with AUT02.
        EXPECT_EQ(f.activeControl(), c.messaggio.isEmpty() ? &f.campo(c.campo + 1) : &f.campo(c.campo));
        EXPECT_EQ(f.campo(c.campo).text(), c.dopo);
        if (c.campo == 5 && c.messaggio.isEmpty()) {
            // The label is the series' number padded to six digits, a blank and its control
            // letter: 123 and K give 000123 K.
            EXPECT_EQ(f.lbAutor.caption(), "000123 K");
        }
    }
}

// A field in error keeps the focus whatever tried to leave it, and stays
// the field whose look-up F4 opens.
TEST(CatalogoModifica, FieldInErrorKeepsTheFocusAndItsLookUp) {
    struct Caso {
        const char* nome;
        std::function<void(Startup&, FormDriver&)> lascia;
    } const casi[] = {
        {"Up", [](Startup&, FormDriver& d) { d.press(vbKeyUp); }},
        {"Home", [](Startup&, FormDriver& d) { d.press(vbKeyHome); }},
        {"double click on the authorisation", [](Startup& f, FormDriver&) { f.doubleClick(f.txt4); }},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        DittaProva ditta;
        ditta.modello("AB", "PRIMO");
        ditta.sqlTabelle("INSERT INTO TabellaAutorizzEDI (Ditta, CODICE, Descrizione) VALUES ('ACME', 'AUT01', 'NOSTRA')");
        ditta.sql("INSERT INTO TabellaSerieSemplificata (SspCodice, SspDescrizione) VALUES ('XY', 'UNA')");
        CheckedOperator op;
        Startup& f = ditta.avvia();
        FormDriver d(f, &op);
        f.CodTab.setText("AB");
        d.click(f.cmdScegli);
        d.focus("txt", 5);
        // XY is the only series, so ZZ fails the check whichever way the field is left.
        f.txt5.setText("ZZ");
        op.expectBox("SERIE P.S. INESISTENTE");
        c.lascia(f, d);
        EXPECT_EQ(f.activeControl(), &f.txt5);
        // List2 holds the authorisations and List1 the series. The refused move must not open the
        // look-up of the field aimed at, and F4 must still serve the series field.
        EXPECT_FALSE(f.List2.visible());
        d.press(vbKeyF4);
        EXPECT_TRUE(f.List1.visible());
    }
}

TEST(CatalogoModifica, ConfirmCopiesSeriesAndAuthorisationIntoTheModelHeaders) {
    struct Caso {
        QString serie;
        QString etichetta;
        QString autorPS;  // as stored (trailing blanks go)
        QString seriePS;
    } const casi[] = {
        {"SER1", "000123 K", "000123", "SER1"},
        {"SER0", "   ", "", "SER0"},
        {"", "", "", ""},  // a blank series leaves BolDFS as it was
    };
    // The same stored row is confirmed with each series. SER0 has number 0 and no letter, which
    // shows as three blanks and is stored as an empty authorisation.
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.serie.toStdString());
        DittaProva ditta;
        ditta.modello("AB", "PRIMO", 10, 11, "", c.serie);
        ditta.sqlTabelle("INSERT INTO TabellaAutorizzEDI (Ditta, CODICE) VALUES ('ACME', 'AUT01')");
        ditta.sql("INSERT INTO TabellaSerieSemplificata (SspCodice, SspMeccanogNum, SspMeccanogCin) VALUES "
                  "('SER1', 123, 'K'), ('SER0', 0, NULL)");
        // The header starts with an old series, so a confirmation that skipped a blank series
        // would leave VECCHIA there and fail the third case.
        ditta.sql("INSERT INTO ModelloBase (BolKey, BolImEx, BolDFS, BolSeriePS) VALUES (10, 'I', 'S', 'VECCHIA')");
        // Model 11 has no header row: it is passed over.
        CheckedOperator op;
        Startup& f = ditta.avvia();
        FormDriver d(f, &op);
        f.CodTab.setText("AB");
        d.click(f.cmdScegli);
        EXPECT_EQ(f.lbAutor.caption(), c.etichetta);
        f.txt4.setText("AUT01");
        d.click(f.cmdConferma);
        EXPECT_EQ(f.pagina(), 1);
        // COALESCE lets an unset column and an empty one read the same; without it a single NULL
        // would blank the whole joined text.
        EXPECT_EQ(ditta.valore("SELECT COALESCE(BolSeriePS, '') || '|' || COALESCE(BolAutorPS, '') || '|' || BolDFS || '|' || "
                               "Bol07Autorizzazione FROM ModelloBase WHERE BolKey = 10")
                      .toString(),
                  c.seriePS + "|" + c.autorPS + "|S|AUT01");
        EXPECT_EQ(ditta.valore("SELECT DicAutorizzazione FROM TabellaModelli").toString(), "AUT01");
    }
}

TEST(CatalogoModifica, ConfirmRefusesAStoredValueTheChecksRefuse) {
    DittaProva ditta;
    ditta.modello("AB", "PRIMO", 0, 0, "AUT09");  // an authorisation no longer in the table
    CheckedOperator op;
    Startup& f = ditta.avvia();
    FormDriver d(f, &op);
    f.CodTab.setText("AB");
    d.click(f.cmdScegli);
    // Only the name is changed, yet confirming checks the untouched fields too. The stored AUT09
    // stops it, the focus goes to that field, and the new name must not reach the table.
    f.txt1.setText("CAMBIATO");
    op.expectBox("AUTORIZZAZIONE EDI INESISTENTE");
    d.click(f.cmdConferma);
    EXPECT_EQ(f.pagina(), 2);
    EXPECT_EQ(f.activeControl(), &f.txt4);
    EXPECT_EQ(ditta.valore("SELECT DicNome FROM TabellaModelli").toString(), "PRIMO");
}

TEST(CatalogoModifica, DeleteAsksAndRemovesOnlyTheCatalogueRow) {
    DittaProva ditta;
    ditta.modello("AB", "PRIMO", 10);
    ditta.sql("INSERT INTO ModelloBase (BolKey, BolImEx) VALUES (10, 'I')");
    CheckedOperator op;
    Startup& f = ditta.avvia();
    FormDriver d(f, &op);
    f.CodTab.setText("AB");
    d.click(f.cmdScegli);
    // Answered No first: the page stays open on the row, which the second round then deletes.
    op.expectBox("CONFERMI LA CANCELLAZIONE DEL MODELLO?", vk::vbNo, "PRANEL - CONFERMA");
    d.click(f.cmdElimina);
    EXPECT_EQ(f.pagina(), 2);
    EXPECT_EQ(op.boxes().back().defaultButton, 1);
    EXPECT_EQ(op.boxes().back().icon, vk::vbQuestion);
    op.expectBox("CONFERMI LA CANCELLAZIONE DEL MODELLO?", vk::vbYes);
    d.click(f.cmdElimina);
    EXPECT_EQ(f.pagina(), 1);
    EXPECT_EQ(f.Lista.listCount(), 0);
    EXPECT_EQ(ditta.valore("SELECT COUNT(*) FROM TabellaModelli").toInt(), 0);
    // The header that the model points to by its key 10 stays in ModelloBase.
    EXPECT_EQ(ditta.valore("SELECT COUNT(*) FROM ModelloBase").toInt(), 1);
}

TEST(CatalogoModifica, RowHeldByAnotherUserIsRefused) {
    DittaProva ditta;
    ditta.modello("AB", "PRIMO");
    // The lock is taken before the window starts, and its condition 1 = 1 holds for any row, so
    // the model opened below is covered.
    vk::test::LockHeldElsewhere altro(ditta.dogana(), "TabellaModelli", "1 = 1", "rossi", "PC-DOGANA");
    ASSERT_TRUE(altro.ok());
    CheckedOperator op;
    Startup& f = ditta.avvia();
    f.CodTab.setText("AB");
    op.expectBox("in uso dall'utente rossi sul PC PC-DOGANA", vk::vbOK, "VORKAN: ERRORE EDIT");
    FormDriver(f, &op).click(f.cmdScegli);
    EXPECT_EQ(f.pagina(), 1);
}

TEST(CatalogoModifica, KeysSearchAndExitsLeaveTheRowUnsaved) {
    DittaProva ditta;
    ditta.modello("AB", "PRIMO", 7);
    CheckedOperator op;
    Startup& f = ditta.avvia();
    FormDriver d(f, &op);
    f.CodTab.setText("AB");
    d.click(f.cmdScegli);
    // Up from the first field wraps round to the last one, txt7.
    d.press(vbKeyUp);
    EXPECT_EQ(f.activeControl(), &f.txt7);
    d.press(vbKeyReturn);
    EXPECT_EQ(f.activeControl(), &f.cmbAWB);
    d.press(vbKeyHome);
    EXPECT_EQ(f.activeControl(), &f.txt1);

    // BOLLA opens the header editor on the model; leaving it keeps the number.
    op.onShow("FimTesta", [&op](FormDriver& t) {
        op.expectBox("CONFERMI L'ABBANDONO DELLA BOLLA?", vk::vbYes);
        t.press(vbKeyF2);
    });
    d.click(f.cmdBolla);
    EXPECT_EQ(f.txt2.text(), "7");

    // RICERCA abandons the change and the row's lock; USCITA ends without saving.
    f.txt1.setText("");  // RICERCA leaves without the field's check
    d.click(f.cmdRicerca);
    EXPECT_EQ(f.pagina(), 1);
    // An edit still pending here would keep the row locked after the return to the list.
    EXPECT_EQ(stato::archivi.RsModelli->editMode(), vk::db::EditMode::None);
    f.CodTab.setText("AB");
    d.click(f.cmdScegli);
    f.txt1.setText("ALTRO");
    d.click(f.cmdUscita);
    EXPECT_FALSE(f.isLoaded());
    EXPECT_TRUE(ditta.chiusa);
    // Neither the emptied name nor ALTRO was written: both exits drop the page's values.
    EXPECT_EQ(ditta.valore("SELECT DicNome FROM TabellaModelli").toString(), "PRIMO");
}

TEST(CatalogoRicerche, PickListsHandBackTheCodeChosen) {
    DittaProva ditta;
    ditta.modello("AB", "PRIMO");
    ditta.sqlTabelle("INSERT INTO TabellaAutorizzEDI (Ditta, CODICE, Descrizione) VALUES ('ACME', 'AUT01', 'NOSTRA'), "
                     "('ALTRA', 'AUT02', 'ALTRUI')");
    ditta.sql("INSERT INTO TabellaSerieSemplificata (SspCodice, SspDescrizione) VALUES ('XY', 'UNA'), ('ABC1', 'DUE'), "
              "('ABC2', 'TRE')");
    CheckedOperator op;
    Startup& f = ditta.avvia();
    FormDriver d(f, &op);
    f.CodTab.setText("AB");
    d.click(f.cmdScegli);

    // Both companies are listed; the other company's code fails the check.
    d.focus("txt", 4).press(vbKeyF4);
    ASSERT_TRUE(f.List2.visible());
    EXPECT_EQ(f.List2.lines(), QStringList({"AUT01 - NOSTRA              ", "AUT02 - ALTRUI              "}));
    // The second line is the other company's AUT02: the list hands it over, and only leaving the
    // field refuses it.
    f.List2.setListIndex(1);
    d.press(vbKeyReturn);
    EXPECT_FALSE(f.List2.visible());
    EXPECT_EQ(f.txt4.text(), "AUT02");
    EXPECT_EQ(f.activeControl(), &f.txt4);
    op.expectBox("AUTORIZZAZIONE EDI INESISTENTE");
    d.press(vbKeyDown);
    // The field must hold an accepted value before Down can move on to the series; an empty one
    // passes.
    f.txt4.setText("");
    d.press(vbKeyDown);

    // The first series beginning with the field's text is preselected;
    // leaving without a choice gives the field its text back.
    f.txt5.setText("AB");
    d.press(vbKeyF4);
    ASSERT_TRUE(f.List1.visible());
    // The list keeps XY, ABC1, ABC2 in that order, so the first code beginning with AB is at index
    // 1.
    EXPECT_EQ(f.List1.listIndex(), 1);
    // Moving away closes the list without taking the preselected ABC1.
    d.focus("txt", 7);
    EXPECT_FALSE(f.List1.visible());
    EXPECT_EQ(f.txt5.text(), "AB");
}

TEST(CatalogoModifica, SharedAccessKeyMovesAmongItsButtonsAndF2StillLeaves) {
    DittaProva ditta;
    ditta.modello("AB", "PRIMO");
    CheckedOperator op;
    Startup& f = ditta.avvia();
    FormDriver d(f, &op);
    d.type("ab");
    d.click(f.cmdScegli);
    ASSERT_EQ(f.pagina(), 2);
    // RICERCA and the two RIQUADRI share R: the key walks them and presses none.
    d.press(vbKeyR, vbAltMask);
    EXPECT_EQ(f.activeControl(), &f.cmdRicerca);
    d.press(vbKeyR, vbAltMask);
    EXPECT_EQ(f.activeControl(), &f.cmdRiquadriBolla);
    // Still on the row's page: had the key pressed RICERCA, the window would be back on the list.
    EXPECT_EQ(f.pagina(), 2);
    d.press(vbKeyF2);
    EXPECT_FALSE(f.isLoaded());
    EXPECT_TRUE(ditta.chiusa);
}
