// A company on the test server, made by the programs an office runs:
// vorkan-demo --server creates the demo company in an empty database with
// the same rows as in files, and vorkan-copia-server moves a company's files
// into a database, every row compared, pointing the settings at the server
// only when all matched. Skipped without a test server (VORKAN_TEST_PG).
#include "tools/demo/demo_company.h"

#include "common/settings_file.h"
#include "data/copia_archivio.h"
#include "data/schema/schema.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "tests/support/planted_objects.h"
#include "tests/support/server_db.h"
#include "tests/support/temp_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using vk::db::Database;
using vk::db::Workspace;
using vk::test::ServerDatabase;
using vk::test::TempFolder;

const schema::Archivio kArchivi[4] = {schema::Archivio::Dogana, schema::Archivio::Completo, schema::Archivio::Tabdog,
                                      schema::Archivio::AbbPrt};

struct Esito {
    int codice = -1;
    QString uscita, errori;
};

// The program run to its end; `risposte` is what the operator types (none:
// no terminal to answer from).
Esito esegui(const char* programma, const QStringList& argomenti, const QByteArray& risposte = {}) {
    QProcess p;
    p.start(QString::fromLocal8Bit(programma), argomenti);
    p.write(risposte);
    p.closeWriteChannel();
    Esito e;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        e.errori = QStringLiteral("time-out");
        return e;
    }
    e.codice = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    e.uscita = QString::fromUtf8(p.readAllStandardOutput());
    e.errori = QString::fromUtf8(p.readAllStandardError());
    return e;
}

// The four databases of a company in files, opened as the start-up opens them.
struct InFile {
    Workspace ws;
    Database db[4];
    explicit InFile(const PercorsiDemo& p) {
        const QString path[4] = {p.dogana, p.completo, p.tabdog, p.abbPrt};
        for (int i = 0; i < 4; ++i) db[i] = ws.openDatabase(path[i]);
    }
};

// The four schemas of a company on the server.
struct SulServer {
    Workspace ws;
    Database db[4];
    explicit SulServer(const QString& conninfo) {
        schema::collegaDittaServer(ws, conninfo);
        for (int i = 0; i < 4; ++i) db[i] = ws.openDatabase(schema::nomeFile(kArchivi[i]));
    }
};

QStringList differenze(const Database (&a)[4], const Database (&b)[4]) {
    QStringList out;
    for (int i = 0; i < 4; ++i) out << DifferenzeArchivio(a[i], b[i], kArchivi[i]);
    return out;
}

// Whether the server's database holds any of the company's schemas.
bool contieneArchivi(const QString& conninfo) {
    Workspace ws;
    ws.connectServer(conninfo);
    for (schema::Archivio a : kArchivi) {
        try {
            ws.openDatabase(schema::nomeFile(a)).close();
            return true;
        } catch (const vk::db::DbError& e) {
            EXPECT_EQ(e.number(), vk::db::errFileNotFound) << e.description().toStdString();
        }
    }
    return false;
}

// A statement run on a company file behind the layer's back, as another
// program writes it.
void scriviNelFile(const QString& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A customer's name that old files hold with trailing blanks: the layer
// stores it right-trimmed, and the copy is still equal to the files.
const char* const kNomeConSpazi = "UPDATE Clienti SET CliRagsoc = 'ALFA TRASPORTI S.R.L.   ' "
                                  "WHERE rowid = (SELECT min(rowid) FROM Clienti)";

QString nomeDelPrimoCliente(const Database& db) {
    auto rs = db.openSnapshot(QStringLiteral("SELECT CliRagsoc FROM Clienti ORDER BY rowid LIMIT 1"));
    return rs->field(QStringLiteral("CliRagsoc")).toString();
}

long righe(const Database& db, const QString& tabella) {
    auto rs = db.openSnapshot(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(tabella));
    return rs->field(QStringLiteral("n")).toLongLong();
}

class ServerCompany : public ::testing::Test {
protected:
    void SetUp() override {
        if (vk::test::serverConnInfo().isEmpty()) GTEST_SKIP() << "VORKAN_TEST_PG is empty: no test server";
        ASSERT_TRUE(server.ok()) << server.error().toStdString();
    }
    // The demo company made in the files in `dove`: `demo` its paths,
    // `impostazioni` its settings file as made.
    void demoNeiFile(const QString& dove) {
        QString errore;
        ASSERT_TRUE(creaAziendaDemo(dove, &errore)) << errore.toStdString();
        demo = percorsiAziendaDemo(dove);
        impostazioni = leggiFile(demo.fileIni);
    }
    // The copy of that company to the server of `conninfo`, refused: it
    // ends in failure, and leaves the company's settings and the server's
    // database (that of `guardato`, when given) as they were.
    Esito copiaRifiutata(const QString& conninfo, const QString& guardato = {}) {
        const Esito e = esegui(COPIA_SERVER_PROGRAM, {demo.fileIni, conninfo});
        EXPECT_EQ(e.codice, 1);
        EXPECT_EQ(leggiFile(demo.fileIni), impostazioni);
        EXPECT_FALSE(contieneArchivi(guardato.isEmpty() ? conninfo : guardato));
        return e;
    }
    static QByteArray leggiFile(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    ServerDatabase server;
    TempFolder cartella;
    PercorsiDemo demo;
    QByteArray impostazioni;
};

// A making's refusal of the server's database: whose the company would be,
// each finding on its line, and the statements that mend them all, in the
// order they are run in the database `database`.
QString rifiutoCreazione(const QString& luogo, const QString& titolare, const QStringList& righe, const QStringList& istruzioni,
                         const QString& database) {
    return QStringLiteral("Impossibile creare l'archivio dogana sul server. Nel %1 la ditta è dell'utente %2, che la crea. "
                          "Nessun altro, se non i membri di quell'utente e gli amministratori del server, deve possedervi "
                          "qualcosa o potervi creare oggetti: potrebbe toglierne i dati o farvi eseguire ciò che vuole con i "
                          "diritti di chi usa la ditta. Invece:\n- %3.\nNulla è stato creato né modificato. Un amministratore "
                          "del server controlli quegli oggetti ed esegua una volta, in quest'ordine, queste istruzioni, che "
                          "tolgono per nome, senza CASCADE, ciò che altri vi hanno messo e danno al proprietario ciò che è della "
                          "ditta (%4, eseguite nel database %5).")
        .arg(luogo, titolare, righe.join(QStringLiteral(";\n- ")), istruzioni.join(QStringLiteral("; ")), database);
}

// "vorkan", held by `chi`, as a refusal names it.
QString vorkanDi(const QString& chi) {
    return QStringLiteral("lo schema vorkan, dove la ditta tiene l'estensione citext che confronta i codici, appartiene "
                          "all'utente %1, da dare al proprietario")
        .arg(chi);
}

// The statements a making's refusal suggests, as it writes them (`errori`,
// what the program wrote), without the database they are run in.
QString istruzioniDi(const QString& errori) {
    return QRegularExpression(QStringLiteral("della ditta \\((.*), eseguite nel database [^ ]+\\)\\.\\n"),
                              QRegularExpression::DotMatchesEverythingOption)
        .match(errori)
        .captured(1);
}

// The demo maker into `demo` and the copy of the company of `ini`, each on
// the server as `conninfo`, and the whole of what each writes when the
// making is refused with `rifiuto`.
struct ProgrammaRifiutato {
    const char* programma;
    QStringList argomenti;
    QString errori;
};
std::vector<ProgrammaRifiutato> ProgrammiRifiutati(const QString& rifiuto, const QString& conninfo, const QString& demo,
                                                   const QString& ini) {
    return {
        {VORKAN_DEMO_PROGRAM, {QStringLiteral("--server"), conninfo, demo}, QStringLiteral("vorkan-demo: %1\n").arg(rifiuto)},
        {COPIA_SERVER_PROGRAM, {ini, conninfo},
         QStringLiteral("vorkan-copia-server: %1\nvorkan-copia-server: la copia è stata annullata: il database del server e il "
                        "file delle impostazioni non sono stati modificati\n")
             .arg(rifiuto.left(1).toLower() + rifiuto.mid(1))},
    };
}

TEST_F(ServerCompany, TheDemoOnTheServerHoldsTheSameRowsAsInFilesAndItsSettingsPointThere) {
    const Esito e = esegui(VORKAN_DEMO_PROGRAM, {QStringLiteral("--server"), server.conninfo(), cartella.file("ufficio")});
    ASSERT_EQ(e.codice, 0) << e.errori.toStdString();
    const PercorsiDemo p = percorsiAziendaDemo(cartella.file("ufficio"));
    EXPECT_EQ(LeggiIni(p.fileIni, "BASE", "SERVER"), server.conninfo());
    EXPECT_EQ(LeggiIni(p.fileIni, "BASE", "DITTA"), DittaDemo);
    EXPECT_TRUE(QFileInfo(p.prtDog).isExecutable());
    // No database file: the company is on the server alone.
    for (QDirIterator it(cartella.file("ufficio"), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        EXPECT_FALSE(it.next().endsWith(QLatin1String(".mdb")));

    QString errore;
    ASSERT_TRUE(creaAziendaDemo(cartella.file("file"), &errore)) << errore.toStdString();
    InFile file(percorsiAziendaDemo(cartella.file("file")));
    SulServer sulServer(server.conninfo());
    EXPECT_EQ(differenze(file.db, sulServer.db), QStringList());
    EXPECT_GT(righe(sulServer.db[2], QStringLiteral("NAZIONI")), 200);
    EXPECT_GT(righe(sulServer.db[0], QStringLiteral("ModelloBase")), 0);
}

// A database that holds a company already, a password in the connection
// string, a server that is not there: refused, nothing made anywhere.
TEST_F(ServerCompany, TheDemoIsNotMadeWhereItCannotBeWhole) {
    ASSERT_EQ(esegui(VORKAN_DEMO_PROGRAM, {QStringLiteral("--server"), server.conninfo(), cartella.file("prima")}).codice, 0);
    const struct {
        QString conninfo;
        const char* detto;
    } casi[] = {
        {server.conninfo(), "contiene già"},
        {server.conninfo() + QStringLiteral(" password=segreta"), "pgpass"},
        {QStringLiteral("host=%1 port=5432 dbname=nessuno user=nessuno").arg(cartella.file("nessun-server")), ""},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.conninfo.toStdString());
        TempFolder altra;
        const Esito e = esegui(VORKAN_DEMO_PROGRAM, {QStringLiteral("--server"), c.conninfo, altra.file("demo")});
        EXPECT_EQ(e.codice, 1);
        EXPECT_TRUE(e.errori.contains(QString::fromUtf8(c.detto))) << e.errori.toStdString();
        EXPECT_FALSE(e.errori.contains(QLatin1String("segreta"))) << e.errori.toStdString();
        EXPECT_FALSE(QFileInfo::exists(altra.file("demo/VorkanIm.ini")));
    }
    // The first company is untouched.
    QString errore;
    ASSERT_TRUE(creaAziendaDemo(cartella.file("file"), &errore)) << errore.toStdString();
    InFile file(percorsiAziendaDemo(cartella.file("file")));
    SulServer sulServer(server.conninfo());
    EXPECT_EQ(differenze(file.db, sulServer.db), QStringList());
}

TEST_F(ServerCompany, TheCopyMovesEveryRowAndThenPointsTheSettingsAtTheServer) {
    ASSERT_NO_FATAL_FAILURE(demoNeiFile(cartella.file("demo")));
    {
        // Rows beyond the demo's: a model with two articles, values at the
        // edges of their columns (blank texts, NULLs, zero dates, accents).
        Workspace ws;
        Database dogana = ws.openDatabase(demo.dogana);
        dogana.execute(QStringLiteral("INSERT INTO ModelloBase (BolKey, BolImEx, BolCumulativa, Bol02Speditore1, "
                                      "BolDataDichiarazione, Bol05Articoli) VALUES (900, 'I', 'N', ?, 0, 2)"),
                       {QStringLiteral("CAFFÈ & PERÙ S.R.L.")});
        dogana.execute(QStringLiteral("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol35Lordo, Bol33Taric8) "
                                      "VALUES (900, 1, 12.345, ''), (900, 2, NULL, '84713000')"));
    }
    scriviNelFile(demo.completo, kNomeConSpazi);
    const QByteArray prima = cartella.read("demo/VorkanIm.ini");
    const Esito e = esegui(COPIA_SERVER_PROGRAM, {demo.fileIni, server.conninfo()});
    ASSERT_EQ(e.codice, 0) << e.errori.toStdString();
    EXPECT_TRUE(e.uscita.contains(QLatin1String("tutte uguali"))) << e.uscita.toStdString();
    EXPECT_EQ(LeggiIni(demo.fileIni, "BASE", "SERVER"), server.conninfo());
    // Only that key changed in the settings.
    QByteArray dopo = cartella.read("demo/VorkanIm.ini");
    dopo.replace(QByteArray("SERVER=") + server.conninfo().toUtf8() + "\n", "");
    EXPECT_EQ(dopo, prima);

    InFile file(demo);
    SulServer sulServer(server.conninfo());
    EXPECT_EQ(differenze(file.db, sulServer.db), QStringList());
    EXPECT_EQ(righe(sulServer.db[0], QStringLiteral("ModelloArticoli WHERE BolBaseRif = 900")), 2);
    EXPECT_EQ(nomeDelPrimoCliente(file.db[1]), QStringLiteral("ALFA TRASPORTI S.R.L.   "));
    EXPECT_EQ(nomeDelPrimoCliente(sulServer.db[1]), QStringLiteral("ALFA TRASPORTI S.R.L."));

    // A second copy finds the company there and changes nothing.
    TempFolder altra;
    QString errore;
    ASSERT_TRUE(creaAziendaDemo(altra.file("demo"), &errore)) << errore.toStdString();
    const Esito ancora = esegui(COPIA_SERVER_PROGRAM, {percorsiAziendaDemo(altra.file("demo")).fileIni, server.conninfo()});
    EXPECT_EQ(ancora.codice, 1);
    EXPECT_TRUE(ancora.errori.contains(QStringLiteral("contiene già"))) << ancora.errori.toStdString();
    EXPECT_EQ(LeggiIni(percorsiAziendaDemo(altra.file("demo")).fileIni, "BASE", "SERVER"), QString());
}

// Rows the server cannot hold as the files hold them: the copy says which
// table and row, is rolled back whole and the settings keep the files.
TEST_F(ServerCompany, ACopyThatCannotBeWholeLeavesServerAndSettingsAsTheyWere) {
    const struct {
        const char* caso;
        const char* sql;   // written into the files behind the layer's back
        const char* detto;
    } casi[] = {
        {"a text longer than its column", "UPDATE Clienti SET CliRagsoc = CliRagsoc || printf('%.200c', 'X')", "Clienti"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        TempFolder dove;
        ASSERT_NO_FATAL_FAILURE(demoNeiFile(dove.file("demo")));
        scriviNelFile(demo.completo, c.sql);
        ServerDatabase vuoto;
        ASSERT_TRUE(vuoto.ok()) << vuoto.error().toStdString();
        const Esito e = copiaRifiutata(vuoto.conninfo());
        EXPECT_TRUE(e.errori.contains(QString::fromUtf8(c.detto))) << e.errori.toStdString();
        EXPECT_TRUE(e.errori.contains(QLatin1String("annullata"))) << e.errori.toStdString();
    }
}

// Texts that another program of the office wrote into the files in bytes
// the server cannot hold as they are (not UTF-8, a NUL): each is named with
// its file, table, key and column, and nothing is copied; the settings and
// the server's database stay as they were.
TEST_F(ServerCompany, ATextTheServerCannotHoldAsTheFileHoldsItIsNamedAndNothingIsCopied) {
    ASSERT_NO_FATAL_FAILURE(demoNeiFile(cartella.file("demo")));
    scriviNelFile(demo.dogana, "UPDATE ModelloBase SET Bol02Speditore1 = CAST(X'41FF42' AS TEXT) WHERE BolKey = 3;"
                               "UPDATE BollaEsito SET BolEdiSvincoloCod = CAST(X'5356003031' AS TEXT) WHERE BolBaseRif = 2");
    // Valid UTF-8 beyond ASCII is copied as it is.
    scriviNelFile(demo.completo, "UPDATE Clienti SET CliRagsoc = 'CAFFÈ PERÙ' WHERE rowid = (SELECT min(rowid) FROM Clienti)");
    const Esito e = copiaRifiutata(server.conninfo());
    EXPECT_EQ(e.uscita, QString());
    EXPECT_EQ(e.errori.toStdString(),
              QStringLiteral("vorkan-copia-server: dogana.mdb, tabella ModelloBase, chiave BolKey=3, colonna Bol02Speditore1: "
                             "il testo \"A\uFFFDB\" (byte 41 FF 42) contiene byte che non sono UTF-8, che il server non "
                             "accetta così come sono\n"
                             "vorkan-copia-server: dogana.mdb, tabella BollaEsito, chiave BolBaseRif=2, riga 2 del file, "
                             "colonna BolEdiSvincoloCod: il testo \"SV\u240001\" (byte 53 56 00 30 31) contiene il carattere "
                             "nullo (byte 00), che il server non accetta\n"
                             "vorkan-copia-server: questi testi non possono essere copiati sul server così come sono nei file: "
                             "nulla è stato copiato, il database del server e il file delle impostazioni non sono stati "
                             "modificati. Correggerli nei file prima di copiare l'azienda.\n")
                  .toStdString());
}

// A text that another program wrote with a UTF-8 byte-order mark before it:
// its bytes are UTF-8, but the layer drops the mark on reading, so no copy
// through it would be the file's bytes. The line says so, and how the
// program's own save drops the mark; a mark inside a text is a character
// like any other and is copied.
TEST_F(ServerCompany, ATextStartingWithAByteOrderMarkIsNamedForTheMark) {
    ASSERT_NO_FATAL_FAILURE(demoNeiFile(cartella.file("demo")));
    scriviNelFile(demo.dogana, "UPDATE ModelloBase SET Bol02Speditore1 = CAST(X'EFBBBF414243' AS TEXT) WHERE BolKey = 3;"
                               "UPDATE ModelloBase SET Bol08Destinatario1 = CAST(X'41EFBBBF42' AS TEXT) WHERE BolKey = 3");
    const Esito e = copiaRifiutata(server.conninfo());
    EXPECT_EQ(e.uscita, QString());
    EXPECT_EQ(e.errori.section('\n', 0, 0).toStdString(),
              QStringLiteral("vorkan-copia-server: dogana.mdb, tabella ModelloBase, chiave BolKey=3, colonna Bol02Speditore1: "
                             "il testo \"ABC\" (byte EF BB BF 41 42 43) comincia con il segno di ordine dei byte (BOM, byte "
                             "EF BB BF), che il programma scarta leggendo il testo: la copia non sarebbe uguale al file. Il "
                             "programma toglie il segno salvando di nuovo la riga (la testata di una dichiarazione: aprirla e "
                             "confermarla)")
                  .toStdString());
    EXPECT_TRUE(e.errori.section('\n', 1).startsWith("vorkan-copia-server: questi testi non possono essere copiati"))
        << e.errori.toStdString();
}

// The copy's check compares what each database holds, byte for byte: a
// text of the files whose bytes are no UTF-8 differs from the server's
// U+FFFD that it reads as, and the row is named with its bytes; the same
// characters in UTF-8 on both sides are equal.
TEST_F(ServerCompany, TheCopysCheckTellsApartBytesThatReadAsTheSameText) {
    ASSERT_NO_FATAL_FAILURE(demoNeiFile(cartella.file("demo")));
    ASSERT_EQ(esegui(COPIA_SERVER_PROGRAM, {demo.fileIni, server.conninfo()}).codice, 0);
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo(),
                                      QStringLiteral("UPDATE dogana.modellobase SET bol02speditore1 = 'A' || chr(65533) || 'B' "
                                                     "WHERE bolkey = 3")));
    scriviNelFile(demo.dogana, "UPDATE ModelloBase SET Bol02Speditore1 = CAST(X'41EFBFBD42' AS TEXT) WHERE BolKey = 3");
    {
        InFile file(demo);
        SulServer sulServer(server.conninfo());
        EXPECT_EQ(differenze(file.db, sulServer.db), QStringList());
    }
    scriviNelFile(demo.dogana, "UPDATE ModelloBase SET Bol02Speditore1 = CAST(X'41FF42' AS TEXT) WHERE BolKey = 3");
    InFile file(demo);
    SulServer sulServer(server.conninfo());
    const QStringList diverse = differenze(file.db, sulServer.db);
    ASSERT_EQ(diverse.size(), 1) << diverse.join('\n').toStdString();
    EXPECT_TRUE(diverse[0].startsWith(QLatin1String("ModelloBase: 3 righe nell'origine, 3 nella copia; manca nella copia: BolKey=3,")))
        << diverse[0].toStdString();
    EXPECT_TRUE(diverse[0].contains(QStringLiteral("Bol02Speditore1=\"A\uFFFDB\" (byte 41 FF 42)"))) << diverse[0].toStdString();
    EXPECT_TRUE(diverse[0].contains(QStringLiteral("; solo nella copia: BolKey=3,"))) << diverse[0].toStdString();
    EXPECT_FALSE(diverse[0].contains(QStringLiteral("(byte 41 EF BF BD 42)"))) << diverse[0].toStdString();
}

}  // namespace

namespace {

// True when a statement of `conninfo`'s database says so: a DO block that
// raises unless `condition` holds.
bool vale(const QString& conninfo, const QString& condition) {
    return vk::test::runOnServer(conninfo, QStringLiteral("DO $$BEGIN IF NOT (%1) THEN RAISE EXCEPTION 'no'; END IF; END$$").arg(condition));
}

}  // namespace

// A copy killed once it has begun writing on the server: the server rolls
// its one transaction back, schemas and all, and the copy run again goes
// through.
TEST_F(ServerCompany, ACopyKilledPartWayLeavesNoSchemaAndItsRetrySucceeds) {
    ASSERT_NO_FATAL_FAILURE(demoNeiFile(cartella.file("demo")));
    const QString scrive = QStringLiteral(
        "EXISTS (SELECT 1 FROM pg_stat_activity WHERE datname = current_database() AND application_name LIKE 'vorkan%' "
        "AND backend_xid IS NOT NULL)");
    QProcess copia;
    copia.start(QStringLiteral(COPIA_SERVER_PROGRAM), {demo.fileIni, server.conninfo()});
    ASSERT_TRUE(copia.waitForStarted());
    bool presa = false;
    while (!presa && copia.state() != QProcess::NotRunning) presa = vale(server.conninfo(), scrive);
    ASSERT_TRUE(presa) << "the copy ended before it could be killed: " << copia.readAllStandardError().toStdString();
    copia.kill();
    copia.waitForFinished();
    // The server ends the session it has lost, and its transaction with it.
    const QString sessioni = QStringLiteral(
        "NOT EXISTS (SELECT 1 FROM pg_stat_activity WHERE datname = current_database() AND application_name LIKE 'vorkan%')");
    for (int i = 0; i < 500 && !vale(server.conninfo(), sessioni); ++i) QThread::msleep(10);
    EXPECT_FALSE(contieneArchivi(server.conninfo()));
    EXPECT_EQ(LeggiIni(demo.fileIni, "BASE", "SERVER"), QString());

    const Esito ancora = esegui(COPIA_SERVER_PROGRAM, {demo.fileIni, server.conninfo()});
    ASSERT_EQ(ancora.codice, 0) << ancora.errori.toStdString();
    InFile file(demo);
    SulServer sulServer(server.conninfo());
    EXPECT_EQ(differenze(file.db, sulServer.db), QStringList());
}

// A copy killed between its commit and the settings' update (here held by
// another program's lock on the settings' folder): nothing points at its
// schemas. Run again with the same settings it recognises its own unfinished
// copy and, once the operator agrees, replaces it: the database ends as one
// whole company equal to the files, row for row, a name the files hold with
// trailing blanks among the rows. Without the operator's yes it is left as
// it was.
TEST_F(ServerCompany, ACopyKilledAfterItsCommitIsReplacedWhenRunAgain) {
    ASSERT_NO_FATAL_FAILURE(demoNeiFile(cartella.file("demo")));
    scriviNelFile(demo.completo, kNomeConSpazi);
    {
        const int cartellaIni = ::open(QFile::encodeName(QFileInfo(demo.fileIni).absolutePath()).constData(),
                                       O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(cartellaIni, 0);
        ASSERT_EQ(::flock(cartellaIni, LOCK_EX), 0);
        QProcess copia;
        copia.start(QStringLiteral(COPIA_SERVER_PROGRAM), {demo.fileIni, server.conninfo()});
        ASSERT_TRUE(copia.waitForStarted());
        // Seen by another session: the copy has committed.
        const QString confermata = QStringLiteral("EXISTS (SELECT 1 FROM pg_namespace WHERE nspname = 'abbprtim')");
        bool presa = false;
        while (!(presa = vale(server.conninfo(), confermata)) && !copia.waitForFinished(5)) {
        }
        copia.kill();
        copia.waitForFinished();
        ::close(cartellaIni);
        ASSERT_TRUE(presa) << "the copy ended before its commit: " << copia.readAllStandardError().toStdString();
    }
    EXPECT_EQ(LeggiIni(demo.fileIni, "BASE", "SERVER"), QString());
    ASSERT_TRUE(contieneArchivi(server.conninfo()));

    const struct {
        const char* caso;
        QByteArray risposta;
    } rifiuti[] = {{"no answer", {}}, {"answered no", "n\n"}};
    for (const auto& r : rifiuti) {
        SCOPED_TRACE(r.caso);
        const Esito no = esegui(COPIA_SERVER_PROGRAM, {demo.fileIni, server.conninfo()}, r.risposta);
        EXPECT_EQ(no.codice, 1);
        EXPECT_TRUE(no.uscita.contains(QStringLiteral("non è stata completata"))) << no.uscita.toStdString();
        EXPECT_TRUE(no.errori.contains(QStringLiteral("lasciata com'era"))) << no.errori.toStdString();
        EXPECT_EQ(LeggiIni(demo.fileIni, "BASE", "SERVER"), QString());
        EXPECT_TRUE(contieneArchivi(server.conninfo()));
    }

    const Esito si = esegui(COPIA_SERVER_PROGRAM, {demo.fileIni, server.conninfo()}, "s\n");
    ASSERT_EQ(si.codice, 0) << si.errori.toStdString();
    EXPECT_TRUE(si.uscita.contains(QLatin1String("tutte uguali"))) << si.uscita.toStdString();
    EXPECT_EQ(LeggiIni(demo.fileIni, "BASE", "SERVER"), server.conninfo());
    InFile file(demo);
    SulServer sulServer(server.conninfo());
    EXPECT_EQ(differenze(file.db, sulServer.db), QStringList());
    EXPECT_EQ(nomeDelPrimoCliente(file.db[1]), QStringLiteral("ALFA TRASPORTI S.R.L.   "));
    EXPECT_EQ(nomeDelPrimoCliente(sulServer.db[1]), QStringLiteral("ALFA TRASPORTI S.R.L."));

    // Now that the settings point at it, it is the company's: refused.
    const Esito ancora = esegui(COPIA_SERVER_PROGRAM, {demo.fileIni, server.conninfo()}, "s\n");
    EXPECT_EQ(ancora.codice, 1);
    EXPECT_TRUE(ancora.errori.contains(QStringLiteral("già su un server"))) << ancora.errori.toStdString();
}

// A damaged file is named as damaged, in Italian, whether SQLite can still
// open it (the integrity check finds the damage) or not; nothing is copied.
TEST_F(ServerCompany, ADamagedFileIsRefusedAsDamagedAndNothingIsCopied) {
    const struct {
        const char* caso;
        qint64 dove;  // where the damage goes: a page's offset (0: the file's middle page)
    } casi[] = {
        {"a page in the middle of the file", 0},
        {"the page of the file's own schema", 100},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        TempFolder dove;
        ASSERT_NO_FATAL_FAILURE(demoNeiFile(dove.file("demo")));
        {
            QFile f(demo.completo);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            const qint64 pagina = 4096;
            const qint64 offset = c.dove ? c.dove : (f.size() / pagina / 2) * pagina;
            ASSERT_TRUE(f.seek(offset));
            f.write(QByteArray(64, '\xA5'));
        }
        const Esito e = copiaRifiutata(server.conninfo());
        EXPECT_TRUE(e.errori.contains(QStringLiteral("%1 è danneggiato").arg(demo.completo))) << e.errori.toStdString();
        EXPECT_FALSE(e.errori.contains(QLatin1String("find file"))) << e.errori.toStdString();
        for (const char* inglese : {"malformed", "is damaged", "database file"})
            EXPECT_FALSE(e.errori.contains(QLatin1String(inglese))) << e.errori.toStdString();
    }
}

// A user whom the server lets in but not make the company's schemas: the
// copy says so in Italian, whole, and leaves server and settings as they were.
TEST_F(ServerCompany, ASchemaTheServerRefusesIsToldInItalianAndNothingIsCopied) {
    ASSERT_NO_FATAL_FAILURE(demoNeiFile(cartella.file("demo")));
    const QString utente = QStringLiteral("vkt_senza_schemi_%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo(), QStringLiteral("CREATE ROLE %1 LOGIN").arg(utente)));
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo(), QStringLiteral("REVOKE CREATE ON DATABASE %1 FROM PUBLIC").arg(server.name())));
    const Esito e = copiaRifiutata(server.conninfo() + QStringLiteral(" user=") + utente, server.conninfo());
    EXPECT_EQ(e.errori.toStdString(),
              QStringLiteral("vorkan-copia-server: impossibile creare l'archivio dogana sul server. Accesso non consentito a "
                             "questo utente: gli manca il permesso CREATE sul database %1.\n"
                             "vorkan-copia-server: la copia è stata annullata: il database del server e il file delle "
                             "impostazioni non sono stati modificati\n")
                  .arg(server.name())
                  .toStdString());
    vk::test::runOnServer(server.conninfo(), QStringLiteral("DROP OWNED BY %1").arg(utente));
    vk::test::runOnServer(server.conninfo(), QStringLiteral("DROP ROLE %1").arg(utente));
}

// A file whose index no longer matches its table (another program changed
// the file's schema behind the layer's back): the check's findings are
// named in Italian, and nothing is copied.
TEST_F(ServerCompany, AnIndexOutOfStepWithItsTableIsNamedInItalian) {
    ASSERT_NO_FATAL_FAILURE(demoNeiFile(cartella.file("demo")));
    scriviNelFile(demo.completo, "PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql = "
                                 "'CREATE INDEX \"Clienti_Acronimo\" ON \"Clienti\" (\"CliRagsoc\")' WHERE name = 'Clienti_Acronimo'");
    const Esito e = copiaRifiutata(server.conninfo());
    EXPECT_TRUE(e.errori.startsWith(QStringLiteral(
        "vorkan-copia-server: il file %1 è danneggiato: nulla è stato copiato. Ripararlo (o riprenderlo da una copia di "
        "sicurezza) prima di copiarlo sul server.\n"
        "vorkan-copia-server:   La riga 1 manca nell'indice Clienti_Acronimo\n"
        "vorkan-copia-server:   La riga 2 manca nell'indice Clienti_Acronimo\n").arg(demo.completo)))
        << e.errori.toStdString();
    EXPECT_FALSE(e.errori.contains(QLatin1String("missing"))) << e.errori.toStdString();
}

// A database whose "public" another role could create in, that has planted
// there an operator or a function for every one the program's statements
// use, of argument types that match better than the server's own
// (tests/support/planted_objects.h), and may still create there unless
// citext is there too: the copy of a company into it, by an owner that is
// no superuser, is refused before it makes anything, naming what was
// planted (nothing in the company's database may be another role's, on
// the sessions' path or off it), and runs none of it, whether the database
// holds citext in "public" already (made by an administrator, or by an
// earlier program) or the copy would make it; nor does the making of the
// demo. The refusal's statements, run once as written by an
// administrator, let the same making go through, every table on the
// server with the same rows as in the files.
TEST_F(ServerCompany, TheCopyAndTheDemoRunNoneOfAnotherRolesObjectsInPublic) {
    const vk::test::ServerRoles ruoli({QStringLiteral("vkt_titolare"), QStringLiteral("vkt_piantatore")});
    ASSERT_TRUE(ruoli.ok());
    const QString &titolare = ruoli[0], &piantatore = ruoli[1];
    const struct {
        const char* caso;
        bool citextInPublic;
        bool demo;
    } casi[] = {
        {"a copy, citext in public", true, false},
        {"a copy, citext made by it", false, false},
        {"the demo, citext in public", true, true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        ServerDatabase db(c.citextInPublic);
        ASSERT_TRUE(db.ok()) << db.error().toStdString();
        ASSERT_TRUE(vk::test::runOnServer(db.conninfo(), QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2; "
                                                                        "GRANT CREATE ON SCHEMA public TO %3")
                                                             .arg(db.name(), titolare, piantatore)));
        ASSERT_EQ(vk::test::plantInPublic(db.conninfo() + " user=" + piantatore), "");
        // Where citext is in "public", its sessions look there: the right
        // to create there is taken back, as the README says (the making
        // refuses it otherwise), and what was planted stays.
        if (c.citextInPublic) {
            ASSERT_TRUE(vk::test::runOnServer(db.conninfo(), QStringLiteral("REVOKE CREATE ON SCHEMA public FROM %1").arg(piantatore)));
        }
        const QString comeTitolare = db.conninfo() + " user=" + titolare;
        TempFolder ufficio;
        Esito e;
        if (c.demo) {
            e = esegui(VORKAN_DEMO_PROGRAM, {QStringLiteral("--server"), comeTitolare, ufficio.file("demo")});
        } else {
            QString errore;
            ASSERT_TRUE(creaAziendaDemo(ufficio.file("demo"), &errore)) << errore.toStdString();
            e = esegui(COPIA_SERVER_PROGRAM, {percorsiAziendaDemo(ufficio.file("demo")).fileIni, comeTitolare});
            EXPECT_FALSE(e.uscita.contains(QLatin1String("tutte uguali"))) << e.uscita.toStdString();
        }
        // Nothing in the company's database may be another role's, on the
        // sessions' path or off it: the making is refused, naming what was
        // planted, having run none of it.
        EXPECT_EQ(e.codice, 1);
        EXPECT_TRUE(e.errori.contains(QStringLiteral("appartiene all'utente %1,").arg(piantatore))) << e.errori.toStdString();
        EXPECT_EQ(vk::test::plantedThatRan(db.conninfo()).toStdString(), "");
        const QString istruzioni = istruzioniDi(e.errori);
        ASSERT_TRUE(vk::test::runOnServer(db.conninfo(), istruzioni)) << istruzioni.toStdString();
        if (c.demo) {
            e = esegui(VORKAN_DEMO_PROGRAM, {QStringLiteral("--server"), comeTitolare, ufficio.file("demo")});
        } else {
            e = esegui(COPIA_SERVER_PROGRAM, {percorsiAziendaDemo(ufficio.file("demo")).fileIni, comeTitolare});
            EXPECT_TRUE(e.uscita.contains(QLatin1String("tutte uguali"))) << e.uscita.toStdString();
        }
        ASSERT_EQ(e.codice, 0) << e.errori.toStdString();
        QString errore;
        ASSERT_TRUE(creaAziendaDemo(ufficio.file("file"), &errore)) << errore.toStdString();
        InFile file(percorsiAziendaDemo(ufficio.file("file")));
        SulServer sulServer(comeTitolare);
        EXPECT_EQ(differenze(file.db, sulServer.db), QStringList());
        EXPECT_GT(righe(sulServer.db[2], QStringLiteral("NAZIONI")), 200);
    }
}

// A role given CREATE on the company's database (as an administrator may
// give a colleague) makes a schema "vorkan" first, open to every role: the
// demo maker and the copy, run by the company's owner (no superuser), each
// refuse, naming the schema and whose it is, and leave nothing made: no
// company schema, no citext, nothing in that role's schema, no settings
// pointing at the server.
TEST_F(ServerCompany, AVorkanSchemaAnotherRoleMadeFirstIsNeverTakenOver) {
    // Their rights and the schema go with them, before the database does.
    const vk::test::ServerRoles ruoli({QStringLiteral("vkt_titolare"), QStringLiteral("vkt_collega")}, server.conninfo());
    ASSERT_TRUE(ruoli.ok());
    const QString &titolare = ruoli[0], &collega = ruoli[1];
    const QString luogo = vk::db::serverPlace(server.conninfo());
    const QString rifiuto = rifiutoCreazione(
        luogo, titolare,
        {vorkanDi(collega),
         QStringLiteral("nel database %1 può creare oggetti anche l'utente %2: diritto da togliere").arg(server.name(), collega),
         QStringLiteral("nello schema vorkan può creare oggetti ogni utente del server: diritto da togliere")},
        {QStringLiteral("ALTER SCHEMA vorkan OWNER TO %1").arg(titolare),
         QStringLiteral("REVOKE CREATE ON DATABASE %1 FROM %2").arg(server.name(), collega),
         QStringLiteral("REVOKE CREATE ON SCHEMA vorkan FROM PUBLIC")},
        server.name());
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo(), QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2, %3")
                                                             .arg(server.name(), titolare, collega)));
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo() + " user=" + collega,
                                      QStringLiteral("CREATE SCHEMA vorkan; GRANT USAGE, CREATE ON SCHEMA vorkan TO PUBLIC")));
    const QString comeTitolare = server.conninfo() + " user=" + titolare;
    QString errore;
    ASSERT_TRUE(creaAziendaDemo(cartella.file("file"), &errore)) << errore.toStdString();
    const QString ini = percorsiAziendaDemo(cartella.file("file")).fileIni;
    const QByteArray prima = cartella.read("file/VorkanIm.ini");
    for (const auto& c : ProgrammiRifiutati(rifiuto, comeTitolare, cartella.file("demo"), ini)) {
        SCOPED_TRACE(c.programma);
        const Esito e = esegui(c.programma, c.argomenti);
        EXPECT_EQ(e.codice, 1);
        EXPECT_EQ(e.errori.toStdString(), c.errori.toStdString());
        EXPECT_FALSE(contieneArchivi(server.conninfo()));
        EXPECT_FALSE(QFileInfo::exists(cartella.file("demo/VorkanIm.ini")));
        EXPECT_EQ(cartella.read("file/VorkanIm.ini"), prima);
        // The other role's schema as it made it, and citext nowhere.
        EXPECT_TRUE(vale(server.conninfo(),
                         QStringLiteral("(SELECT pg_get_userbyid(nspowner) FROM pg_namespace WHERE nspname = 'vorkan') = '%1' "
                                        "AND NOT EXISTS (SELECT FROM pg_extension WHERE extname = 'citext') "
                                        "AND NOT EXISTS (SELECT FROM pg_depend WHERE refobjid = 'vorkan'::regnamespace)")
                             .arg(collega)));
    }
}

namespace {

// The citext columns of the database's tables, wherever the type is.
long colonneCitext(const QString& conninfo) {
    Workspace ws;
    ws.connectServer(conninfo);
    return ws.connection().server()->scalar(QStringLiteral(
        "SELECT count(*) FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_type t ON t.oid = a.atttypid "
        "WHERE t.typname = 'citext' AND c.relkind = 'r' AND NOT a.attisdropped")).toLongLong();
}

// A statement run by `ruolo` (its connection string): empty when it
// succeeded, else the server's words.
QString comeRuolo(const QString& conninfo, const QString& sql) {
    Workspace ws;
    try {
        ws.connectServer(conninfo);
        for (const QString& statement : sql.split(QStringLiteral("; "))) ws.connection().server()->run(statement);
    } catch (const vk::db::DbError& e) {
        return e.description();
    }
    return QString();
}

}  // namespace

// The company's owner is no superuser and is in a group ("staff", given
// CREATE on the database) with a colleague; another role has nothing but
// CREATE on the database; a superuser whose name needs quotes makes a
// company too. What another role holds first is never taken over, whoever
// makes the company: citext that the role added (a trusted extension: it
// needs no right on "public"), a "vorkan" it made before a superuser's
// making, and one that the colleague made as the group. Each program
// refuses, naming what is held and by whom, with the statement that mends
// it (names quoted as the server quotes them), and leaves nothing of the
// company, no citext column anywhere, the settings as they were. The other
// role's DROP then takes nothing of the company; once its object is gone,
// the same maker's company holds citext itself, and the same DROP is
// refused with every column still there.
TEST_F(ServerCompany, WhatTheSessionsTrustIsHeldByTheOwnerAloneWhoeverMakesTheCompany) {
    const vk::test::ServerRoles ruoli({QStringLiteral("vkt_titolare"), QStringLiteral("vkt_collega"), QStringLiteral("vkt_staff"),
                                       QStringLiteral("vkt_creatore"), QStringLiteral("Ditta Uno")},
                                      server.conninfo());
    ASSERT_TRUE(ruoli.ok());
    const QString &titolare = ruoli[0], &collega = ruoli[1], &staff = ruoli[2], &creatore = ruoli[3], &dittaUno = ruoli[4];
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo(),
                                      QStringLiteral("ALTER ROLE %1 SUPERUSER; ALTER ROLE %2 NOLOGIN; GRANT %2 TO %3, %4; "
                                                     "GRANT CREATE ON DATABASE %5 TO %3, %2, %6")
                                          .arg(vk::test::roleInSql(dittaUno), staff, titolare, collega, server.name(), creatore)));
    const QString luogo = vk::db::serverPlace(server.conninfo());
    const auto come = [&](const QString& ruolo) {
        return server.conninfo() + QStringLiteral(" user='%1'").arg(ruolo);
    };
    const QString estensione =
        rifiutoCreazione(luogo, titolare, {QStringLiteral("l'estensione citext appartiene all'utente %1, da togliere").arg(creatore)},
                         {QStringLiteral("DROP EXTENSION citext")}, server.name());
    const auto schemaDi = [&](const QString& holder, const QString& owner, const QString& ownerInSql) {
        return rifiutoCreazione(luogo, owner, {vorkanDi(holder)}, {QStringLiteral("ALTER SCHEMA vorkan OWNER TO %1").arg(ownerInSql)},
                                server.name());
    };
    QString errore;
    ASSERT_TRUE(creaAziendaDemo(cartella.file("file"), &errore)) << errore.toStdString();
    const QString ini = percorsiAziendaDemo(cartella.file("file")).fileIni;
    const QByteArray prima = cartella.read("file/VorkanIm.ini");
    const struct {
        const char* caso;
        QString altro;      // the other role, as it logs in
        QString prepara;    // what it does first
        QString toglie;     // its DROP
        QString autore;     // who makes the company
        QString rifiuto;
    } casi[] = {
        {"citext added by a role with CREATE on the database", creatore, QStringLiteral("CREATE EXTENSION citext SCHEMA public"),
         QStringLiteral("DROP EXTENSION citext CASCADE"), titolare, estensione},
        {"a superuser's making, vorkan made first by that role", creatore, QStringLiteral("CREATE SCHEMA vorkan"),
         QStringLiteral("DROP SCHEMA vorkan CASCADE"), dittaUno,
         schemaDi(creatore, dittaUno, QStringLiteral("\"%1\"").arg(dittaUno))},
        {"vorkan made by the group the owner is in", collega, QStringLiteral("SET ROLE %1; CREATE SCHEMA vorkan").arg(staff),
         QStringLiteral("SET ROLE %1; DROP SCHEMA vorkan CASCADE").arg(staff), titolare, schemaDi(staff, titolare, titolare)},
    };
    int n = 0;
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        ASSERT_EQ(comeRuolo(come(c.altro), c.prepara), "");
        // A role that may create in the database is refused before all
        // else: the rights it used are taken back first, as the README says.
        ASSERT_TRUE(vk::test::runOnServer(server.conninfo(), QStringLiteral("REVOKE CREATE ON DATABASE %1 FROM %2, %3, %4")
                                                                 .arg(server.name(), staff, creatore, titolare)));
        if (c.autore == titolare) {
            ASSERT_TRUE(vk::test::runOnServer(server.conninfo(),
                                              QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2").arg(server.name(), titolare)));
        }
        const QString& rifiuto = c.rifiuto;
        const QString demo = cartella.file(QStringLiteral("demo%1").arg(++n));
        for (const auto& p : ProgrammiRifiutati(rifiuto, come(c.autore), demo, ini)) {
            SCOPED_TRACE(p.programma);
            const Esito e = esegui(p.programma, p.argomenti);
            EXPECT_EQ(e.codice, 1);
            EXPECT_EQ(e.errori.toStdString(), p.errori.toStdString());
            EXPECT_FALSE(contieneArchivi(server.conninfo()));
            EXPECT_EQ(colonneCitext(server.conninfo()), 0);
            EXPECT_FALSE(QFileInfo::exists(demo + QStringLiteral("/VorkanIm.ini")));
            EXPECT_EQ(cartella.read("file/VorkanIm.ini"), prima);
        }
        EXPECT_EQ(comeRuolo(come(c.altro), c.toglie), "");
        const Esito fatta = esegui(VORKAN_DEMO_PROGRAM, {QStringLiteral("--server"), come(c.autore), demo});
        EXPECT_EQ(fatta.codice, 0) << fatta.errori.toStdString();
        const long colonne = colonneCitext(server.conninfo());
        EXPECT_GT(colonne, 600);
        EXPECT_NE(comeRuolo(come(c.altro), c.toglie), "");
        EXPECT_EQ(colonneCitext(server.conninfo()), colonne);
        ASSERT_TRUE(vk::test::runOnServer(server.conninfo(),
                                          QStringLiteral("SET client_min_messages = warning; "
                                                         "DROP SCHEMA IF EXISTS dogana, completo, tabdog, abbprtim, vorkan CASCADE; "
                                                         "DROP EXTENSION IF EXISTS citext; GRANT CREATE ON DATABASE %1 TO %2, %3, %4")
                                              .arg(server.name(), staff, creatore, titolare)));
    }
}

// The usual set-up since PostgreSQL 15 took the right to create in
// "public" from every role: a database the administrator owns, citext in
// its "public" made by the administrator, and CREATE on the database and on
// "public" given to the company's owner (no superuser), or to a login that
// is a member of it. Each program makes the company as the owner and the
// company opens: neither is another role.
TEST_F(ServerCompany, TheOwnersOwnRightToCreateInPublicTrustsNoOtherRole) {
    const vk::test::ServerRoles ruoli({QStringLiteral("vkt_titolare"), QStringLiteral("vkt_socio")});
    ASSERT_TRUE(ruoli.ok());
    const QString &titolare = ruoli[0], &socio = ruoli[1];
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo(), QStringLiteral("GRANT %1 TO %2").arg(titolare, socio)));
    int n = 0;
    for (const QString& chi : {titolare, socio}) {
        for (const bool demo : {true, false}) {
            const char* programma = demo ? VORKAN_DEMO_PROGRAM : COPIA_SERVER_PROGRAM;
            SCOPED_TRACE(chi.toStdString() + " " + programma);
            ServerDatabase db(true);
            ASSERT_TRUE(db.ok()) << db.error().toStdString();
            ASSERT_TRUE(vk::test::runOnServer(db.conninfo(), QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2; "
                                                                            "GRANT CREATE ON SCHEMA public TO %3")
                                                                 .arg(db.name(), titolare, chi)));
            const QString comeTitolare = db.conninfo() + " user=" + titolare;
            // The copy's company in files, made anew: a copy points its settings at the server.
            const QString ufficio = cartella.file(QStringLiteral("ufficio%1").arg(++n));
            QString errore;
            if (!demo) {
                ASSERT_TRUE(creaAziendaDemo(ufficio, &errore)) << errore.toStdString();
            }
            const Esito e = demo ? esegui(programma, {QStringLiteral("--server"), comeTitolare, ufficio})
                                 : esegui(programma, {percorsiAziendaDemo(ufficio).fileIni, comeTitolare});
            EXPECT_EQ(e.codice, 0) << e.errori.toStdString();
            try {
                SulServer aperta(comeTitolare);
            } catch (const vk::db::DbError& errore) {
                ADD_FAILURE() << errore.description().toStdString();
            }
            ASSERT_TRUE(vk::test::runOnServer(db.conninfo(),
                                              QStringLiteral("SET client_min_messages = warning; "
                                                             "DROP SCHEMA IF EXISTS dogana, completo, tabdog, abbprtim CASCADE")));
        }
    }
}

// A "tabdog" that another role made first (one given CREATE on the
// database may): the copy makes nothing and names whose it is.
TEST_F(ServerCompany, TheCopyNamesWhoseIsTheArchiveThereAlready) {
    const vk::test::ServerRoles ruoli({QStringLiteral("vkt_titolare"), QStringLiteral("vkt_altro")}, server.conninfo());
    ASSERT_TRUE(ruoli.ok());
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo(),
                                      QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2, %3").arg(server.name(), ruoli[0], ruoli[1])));
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo() + " user=" + ruoli[1], QStringLiteral("CREATE SCHEMA tabdog")));
    QString errore;
    ASSERT_TRUE(creaAziendaDemo(cartella.file("file"), &errore)) << errore.toStdString();
    const QString ini = percorsiAziendaDemo(cartella.file("file")).fileIni;
    const QByteArray prima = cartella.read("file/VorkanIm.ini");
    const Esito e = esegui(COPIA_SERVER_PROGRAM, {ini, server.conninfo() + " user=" + ruoli[0]});
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.errori.toStdString(),
              QStringLiteral("vorkan-copia-server: il database del server contiene già l'archivio tabdog.mdb (lo schema tabdog, "
                             "dell'utente %1): nulla è stato copiato\n")
                  .arg(ruoli[1])
                  .toStdString());
    EXPECT_EQ(cartella.read("file/VorkanIm.ini"), prima);
    EXPECT_TRUE(vale(server.conninfo(), QStringLiteral("NOT EXISTS (SELECT FROM pg_namespace WHERE nspname IN "
                                                       "('dogana', 'completo', 'abbprtim', 'vorkan'))")));
}

// One of the company's schemas there already, empty, made by the owner: the
// demo maker and the copy are refused before they make anything, naming
// whose it is; neither leaves a schema of the company, nor "vorkan" or
// citext.
TEST_F(ServerCompany, ARefusedMakingLeavesNoVorkanNorCitextBehind) {
    const vk::test::ServerRoles ruoli({QStringLiteral("vkt_titolare")}, server.conninfo());
    ASSERT_TRUE(ruoli.ok());
    const QString comeTitolare = server.conninfo() + " user=" + ruoli[0];
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo(), QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2").arg(server.name(), ruoli[0])));
    ASSERT_TRUE(vk::test::runOnServer(comeTitolare, QStringLiteral("CREATE SCHEMA completo")));
    QString errore;
    ASSERT_TRUE(creaAziendaDemo(cartella.file("file"), &errore)) << errore.toStdString();
    const struct {
        const char* programma;
        QStringList argomenti;
        QString errori;
    } casi[] = {
        {VORKAN_DEMO_PROGRAM, {QStringLiteral("--server"), comeTitolare, cartella.file("demo")},
         QStringLiteral("vorkan-demo: Il database del server contiene già l'archivio Completo.mdb (lo schema completo, "
                        "dell'utente %1): l'azienda dimostrativa non viene ricreata e nulla è stato modificato.\n")
             .arg(ruoli[0])},
        {COPIA_SERVER_PROGRAM, {percorsiAziendaDemo(cartella.file("file")).fileIni, comeTitolare},
         QStringLiteral("vorkan-copia-server: il database del server contiene già l'archivio Completo.mdb (lo schema "
                        "completo, dell'utente %1): nulla è stato copiato\n")
             .arg(ruoli[0])},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.programma);
        const Esito e = esegui(c.programma, c.argomenti);
        EXPECT_EQ(e.codice, 1);
        EXPECT_EQ(e.errori.toStdString(), c.errori.toStdString());
        EXPECT_TRUE(vale(server.conninfo(),
                         QStringLiteral("NOT EXISTS (SELECT FROM pg_namespace WHERE nspname IN ('dogana', 'tabdog', 'abbprtim', 'vorkan')) "
                                        "AND NOT EXISTS (SELECT FROM pg_extension WHERE extname = 'citext') "
                                        "AND EXISTS (SELECT FROM pg_namespace WHERE nspname = 'completo')")));
    }
}

// A database held by another role, which puts operators of its own ahead
// of the server's catalogue on its path (and in "public", operators and
// functions for every call the program makes): the demo maker and the
// copy, run by the company's owner, are refused, and none of them has run.
TEST_F(ServerCompany, AnotherRolesPathOnTheDatabaseRunsNothingOfItsInAMaking) {
    const vk::test::ServerRoles ruoli({QStringLiteral("vkt_titolare"), QStringLiteral("vkt_intruso")}, server.conninfo());
    ASSERT_TRUE(ruoli.ok());
    const QString &titolare = ruoli[0], &intruso = ruoli[1];
    // The database goes back to the administrator before its roles go.
    struct Restituisci {
        QString conninfo, database;
        ~Restituisci() { vk::test::runOnServer(conninfo, QStringLiteral("ALTER DATABASE %1 OWNER TO CURRENT_USER").arg(database)); }
    } restituisci{server.conninfo(), server.name()};
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo(), QStringLiteral("ALTER DATABASE %1 OWNER TO %2; GRANT CREATE ON DATABASE %1 TO %3")
                                                             .arg(server.name(), intruso, titolare)));
    const QString comeIntruso = server.conninfo() + " user=" + intruso;
    ASSERT_EQ(vk::test::plantInPublic(comeIntruso), "");
    ASSERT_EQ(vk::test::plantAheadOfTheCatalogue(comeIntruso, server.name()), "");
    QString errore;
    ASSERT_TRUE(creaAziendaDemo(cartella.file("file"), &errore)) << errore.toStdString();
    const QString comeTitolare = server.conninfo() + " user=" + titolare;
    for (const auto& [programma, argomenti] :
         {std::pair{VORKAN_DEMO_PROGRAM, QStringList{QStringLiteral("--server"), comeTitolare, cartella.file("demo")}},
          std::pair{COPIA_SERVER_PROGRAM, QStringList{percorsiAziendaDemo(cartella.file("file")).fileIni, comeTitolare}}}) {
        SCOPED_TRACE(programma);
        const Esito e = esegui(programma, argomenti);
        EXPECT_EQ(e.codice, 1) << e.errori.toStdString();
        EXPECT_TRUE(e.errori.contains(intruso)) << e.errori.toStdString();
    }
    EXPECT_EQ(vk::test::plantedAheadThatRan(server.conninfo(), server.name()).toStdString(), "0");
}

// A database whose name the settings file cannot hold (its encoding, the
// Windows code page of the suite's programs, has no "Ł"): the demo maker
// gets as far as the settings and leaves nothing on the server, "vorkan"
// and citext included; the copy is refused before it makes anything.
TEST_F(ServerCompany, AMakingWhoseSettingsCannotNameTheServerLeavesNothingOnIt) {
    const QString nome = QStringLiteral("Łódź_%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(vk::test::runOnServer(vk::test::serverConnInfo(),
                                      QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' "
                                                     "LC_CTYPE 'C'")
                                          .arg(nome)));
    struct Togli {
        QString nome;
        ~Togli() { vk::test::runOnServer(vk::test::serverConnInfo(), QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(nome)); }
    } togli{nome};
    const QString lodz = vk::test::withDatabase(vk::test::serverConnInfo(), nome);
    QString errore;
    ASSERT_TRUE(creaAziendaDemo(cartella.file("file"), &errore)) << errore.toStdString();
    const QString ini = percorsiAziendaDemo(cartella.file("file")).fileIni;
    const QByteArray prima = cartella.read("file/VorkanIm.ini");
    const struct {
        const char* programma;
        QStringList argomenti;
        QString errori;
    } casi[] = {
        {VORKAN_DEMO_PROGRAM, {QStringLiteral("--server"), lodz, cartella.file("demo")},
         QStringLiteral("vorkan-demo: Impossibile scrivere il file %1 (SERVER = %2): il carattere \"Ł\" non e' ammesso nel "
                        "file\n")
             .arg(percorsiAziendaDemo(cartella.file("demo")).fileIni, lodz)},
        {COPIA_SERVER_PROGRAM, {ini, lodz},
         QStringLiteral("vorkan-copia-server: il file delle impostazioni %1 non può indicare il server (il carattere \"Ł\" "
                        "non e' ammesso nel file): nulla è stato copiato\n")
             .arg(ini)},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.programma);
        const Esito e = esegui(c.programma, c.argomenti);
        EXPECT_EQ(e.codice, 1);
        EXPECT_EQ(e.errori.toStdString(), c.errori.toStdString());
        EXPECT_TRUE(vale(lodz, QStringLiteral("NOT EXISTS (SELECT FROM pg_namespace WHERE nspname IN "
                                              "('dogana', 'completo', 'tabdog', 'abbprtim', 'vorkan')) "
                                              "AND NOT EXISTS (SELECT FROM pg_extension WHERE extname = 'citext')")));
    }
    EXPECT_FALSE(QFileInfo::exists(cartella.file("demo/VorkanIm.ini")));
    EXPECT_EQ(cartella.read("file/VorkanIm.ini"), prima);
}

// The copy and the demo maker under what a database may set against them
// (its holder or an administrator: ALTER DATABASE … SET): a double's text
// rounded, backslashes in literals taken as escapes, a session ended at any
// error, serializable transactions, another time zone and date style,
// every name quoted, another path. Each session sets its own, so the copy
// compares every row equal with the files' and the demo's rows are the
// files' own.
TEST_F(ServerCompany, WhatTheDatabaseSetsChangesNoRowTheCopyOrTheDemoWrites) {
    ServerDatabase demo;
    ASSERT_TRUE(demo.ok()) << demo.error().toStdString();
    for (const ServerDatabase* d : {&server, &demo})
        for (const char* impostazione :
             {"extra_float_digits = -15", "standard_conforming_strings = off", "exit_on_error = on",
              "default_transaction_isolation = serializable", "TimeZone = 'Pacific/Kiritimati'", "DateStyle = 'SQL, DMY'",
              "transform_null_equals = on", "quote_all_identifiers = on", "search_path = pg_catalog, public"})
            ASSERT_TRUE(vk::test::runOnServer(vk::test::serverConnInfo(),
                                              QStringLiteral("ALTER DATABASE %1 SET %2").arg(d->name(), QLatin1String(impostazione))))
                << impostazione;
    QString errore;
    ASSERT_TRUE(creaAziendaDemo(cartella.file("file"), &errore)) << errore.toStdString();
    const PercorsiDemo p = percorsiAziendaDemo(cartella.file("file"));
    const Esito e = esegui(COPIA_SERVER_PROGRAM, {p.fileIni, server.conninfo()});
    ASSERT_EQ(e.codice, 0) << e.errori.toStdString();
    EXPECT_TRUE(e.uscita.contains(QLatin1String("tutte uguali"))) << e.uscita.toStdString();

    const Esito fatto = esegui(VORKAN_DEMO_PROGRAM, {QStringLiteral("--server"), demo.conninfo(), cartella.file("demo")});
    ASSERT_EQ(fatto.codice, 0) << fatto.errori.toStdString();
    InFile file(p);
    SulServer sulServer(demo.conninfo());
    EXPECT_EQ(differenze(file.db, sulServer.db), QStringList());
}

// A role given CREATE on the database makes "vorkan" and citext, and a
// function over citext there, before the owner (no superuser) copies its
// company to the server: the copy is refused before it makes anything,
// naming all of it at once, what depends on citext before citext, and the
// statements it suggests, run once as written by an administrator, let the
// same copy go through and the company open, nothing in the database that
// role's.
TEST_F(ServerCompany, TheCopysRefusalNamesWhatDependsOnAnotherRolesCitextFirstAndRunOnceLetsItCopy) {
    const vk::test::ServerRoles ruoli({QStringLiteral("vkt_titolare"), QStringLiteral("vkt_intruso")}, server.conninfo());
    ASSERT_TRUE(ruoli.ok());
    const QString &titolare = ruoli[0], &intruso = ruoli[1];
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo(), QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2, %3")
                                                             .arg(server.name(), titolare, intruso)));
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo() + " user=" + intruso,
                                      QStringLiteral("CREATE SCHEMA vorkan; GRANT USAGE ON SCHEMA vorkan TO PUBLIC; "
                                                     "CREATE EXTENSION citext SCHEMA vorkan; "
                                                     "CREATE FUNCTION vorkan.upper(vorkan.citext) RETURNS text LANGUAGE sql "
                                                     "AS $$SELECT 'piantato'::text$$")));
    QString errore;
    ASSERT_TRUE(creaAziendaDemo(cartella.file("file"), &errore)) << errore.toStdString();
    const QString ini = percorsiAziendaDemo(cartella.file("file")).fileIni;
    const QString comeTitolare = server.conninfo() + " user=" + titolare;
    const Esito rifiutata = esegui(COPIA_SERVER_PROGRAM, {ini, comeTitolare});
    EXPECT_EQ(rifiutata.codice, 1);
    EXPECT_TRUE(rifiutata.errori.contains(QStringLiteral(
        "(DROP FUNCTION vorkan.upper(vorkan.citext); DROP EXTENSION citext; ALTER SCHEMA vorkan OWNER TO %1; "
        "REVOKE CREATE ON DATABASE %2 FROM %3, eseguite nel database %2).")
                                              .arg(titolare, server.name(), intruso)))
        << rifiutata.errori.toStdString();
    EXPECT_FALSE(contieneArchivi(server.conninfo()));
    const QString istruzioni = istruzioniDi(rifiutata.errori);
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo(), istruzioni)) << istruzioni.toStdString();
    const Esito copiata = esegui(COPIA_SERVER_PROGRAM, {ini, comeTitolare});
    EXPECT_EQ(copiata.codice, 0) << copiata.errori.toStdString();
    try {
        SulServer aperta(comeTitolare);
    } catch (const vk::db::DbError& e) {
        ADD_FAILURE() << e.description().toStdString();
    }
    EXPECT_TRUE(vale(server.conninfo(),
                     QStringLiteral("(SELECT pg_get_userbyid(nspowner) FROM pg_namespace WHERE nspname = 'vorkan') = '%1' "
                                    "AND (SELECT pg_get_userbyid(extowner) FROM pg_extension WHERE extname = 'citext') = '%1' "
                                    "AND NOT EXISTS (SELECT FROM pg_shdepend s JOIN pg_database d ON d.oid = s.dbid "
                                    "WHERE d.datname = current_database() AND s.refobjid = '%2'::regrole)")
                         .arg(titolare, intruso)));
}
