// An engine error in the operator's words: the errors the layer raises on a
// company's files, each told in Italian with what it names (a file, a table,
// a field), and one the program does not know told generically with the
// engine's own text kept after it.
#include "common/errore_dati.h"
#include "platform/db/pg_engine.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "tests/support/temp_folder.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

// Each case makes a call that has to throw a DbError, then passes the caught error to
// ParoleErroreMotore and compares the words. The errors come from the layer working on files in a
// temporary folder and are not built by hand, so a change in the number or the English text that
// the layer throws shows up here as wrong Italian.
TEST(ParoleErroreMotore, TheLayersErrorsAreToldInItalianWithWhatTheyName) {
    vk::test::TempFolder dir;
    // The table can be broken in three ways. The unique index on a NOCASE column makes "a" collide
    // with the row 'A', VARCHAR(4) is too short for the five characters of "ABCDE", and the CHECK
    // on Numero refuses 20 because it wants less than 10. Changing a limit or the inserted row
    // changes which of the cases below still fail.
    const QString path = vk::test::makeDatabase(dir.file("t.mdb"), R"(
CREATE TABLE "Codici" ("CODICE" VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '', "Numero" INTEGER CHECK ("Numero" < 10));
CREATE UNIQUE INDEX "Codici_primaria" ON "Codici" ("CODICE");
INSERT INTO "Codici" VALUES ('A', 1);
)");
    {
        // This file exists but holds 4096 times the letter x, so opening it must give other words
        // than opening manca.mdb, which does not exist. The inner block closes the QFile at its
        // end, which writes the buffered bytes out before openDatabase reads the path.
        QFile f(dir.file("testo.mdb"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    vk::db::Workspace ws;
    auto db = ws.openDatabase(path);
    const struct {
        const char* caso;
        // Runs when the loop reaches the case, not while the table is being built. The lambdas
        // capture by reference, so ws, db and dir have to live until the loop ends.
        std::function<void()> fallisce;
        QString parole;  // the words, whole or (ending in "…") their start
    } casi[] = {
        {"a duplicate key",
         [&] {
             // "a" equals the stored 'A' only through the column's NOCASE collation, so this also
             // covers keys that differ in nothing but case.
             auto rs = db.openTable("Codici");
             rs->addNew();
             rs->setField("CODICE", "a");
             rs->update();
         },
         "Modifica non riuscita: i dati duplicherebbero una chiave già presente nell'archivio"},
        {"a text too long",
         [&] {
             // There is no update() here: the length has to be refused by the time setField
             // returns, before the record is saved.
             auto rs = db.openTable("Codici");
             rs->addNew();
             rs->setField("CODICE", "ABCDE");
         },
         "Il campo è troppo piccolo per il dato inserito"},
        {"a table that is not there", [&] { db.openTable("Assente"); }, "Tabella o query \"Assente\" inesistente nell'archivio"},
        {"a file that is not there", [&] { ws.openDatabase(dir.file("manca.mdb")); },
         QStringLiteral("File \"%1\" non trovato").arg(dir.file("manca.mdb"))},
        {"a file that is no database", [&] { ws.openDatabase(dir.file("testo.mdb")); },
         QStringLiteral("Il file \"%1\" non è un archivio della ditta").arg(dir.file("testo.mdb"))},
        {"a value the table's own rule refuses: the engine's text kept after",
         [&] { db.execute("UPDATE Codici SET Numero = 20"); }, "Vincolo dell'archivio non rispettato (CHECK constraint failed: …"},
        {"an error the program does not know: the engine's text kept after",
         [&] { db.openSnapshot("SELECT FROM WHERE"); }, "Errore dell'archivio (…"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        // Only a DbError is caught. Another kind of exception leaves the test at once, and the
        // remaining cases do not run.
        try {
            c.fallisce();
            // Reached only when the call did not throw. The failure is recorded without leaving
            // the test, so the later cases still run.
            ADD_FAILURE() << "no error";
        } catch (const vk::db::DbError& e) {
            const QString parole = ParoleErroreMotore(e);
            // The closing mark is a single character in a QString, so chopped(1) removes just
            // that: "Errore dell'archivio (…" becomes "Errore dell'archivio (", and the words must
            // start with it. What follows is the engine's own text, which is not compared.
            if (c.parole.endsWith(QStringLiteral("…"))) {
                EXPECT_TRUE(parole.startsWith(c.parole.chopped(1))) << parole.toStdString();
            } else {
                EXPECT_EQ(parole, c.parole);
            }
            // The number stays in the box's text.
            EXPECT_TRUE(TestoErroreMotore(e).startsWith(QStringLiteral("%1: %2").arg(e.number()).arg(parole)))
                << TestoErroreMotore(e).toStdString();
        }
    }
}

// The lines a program adds after the engine's own (where a copy stopped)
// stay after its words.
TEST(ParoleErroreMotore, TheProgramsLinesAfterTheEnginesAreKept) {
    // This overload takes the number and the text apart, with no exception needed. Only the
    // English sentence before the line break is replaced; the break and "Tabella CLIENTI, riga 3:
    // CliCodice=7" come back unchanged, so the operator still sees which row stopped the copy.
    EXPECT_EQ(ParoleErroreMotore(vk::db::errFieldTooSmall,
                                 "The field is too small to accept the amount of data you attempted to add. Try inserting "
                                 "or pasting less data.\nTabella CLIENTI, riga 3: CliCodice=7"),
              "Il campo è troppo piccolo per il dato inserito\nTabella CLIENTI, riga 3: CliCodice=7");
}

// Every line the server's library gives when a connection fails, under the
// words the engine puts before it, and the whole text of the start-up's box
// (the box shows these words as they are):
// the first line says what happened and gives the advice, once; each of
// the library's lines one Italian sentence that says where it failed and
// why, its advice and its repetitions dropped.
TEST(ParoleErroreMotore, TheServerLibrarysLinesReadAsWholeItalianSentences) {
    using namespace vk::db;
    // This first line and the ones below stand on both sides of the comparison: each is given as
    // the first line of the input and expected back unchanged as the first line of the result.
    // They are already Italian, so the function must recognise that and translate only the lines
    // under them.
    const QString nonRisponde = QStringLiteral(
        "Il server del database server.ufficio:5432 non risponde: controllare che sia acceso e raggiungibile dalla rete, "
        "e l'impostazione SERVER.");
    // Names the password file in the user's home folder. The case with a file in another place
    // spells out its own first line, because there the path in the advice has to be the other one.
    const QString rifiutato = QStringLiteral(
        "Il server del database server.ufficio:5432 ha rifiutato l'accesso dell'utente operatore: controllare l'utente "
        "e il file delle password di PostgreSQL (/home/operatore/.pgpass).");
    const QString senzaDatabase =
        QStringLiteral("Il database acme non esiste sul server server.ufficio:5432 (o l'utente operatore non può aprirlo).");
    // The only one of these first lines that gives the server without ":5432".
    const QString nomeSconosciuto = QStringLiteral(
        "Il nome del server del database server.ufficio non è stato trovato nella rete: controllare il nome "
        "nell'impostazione SERVER e il collegamento del computer alla rete.");
    const QString respinto = QStringLiteral(
        "Il server del database server.ufficio:5432 ha rifiutato il collegamento: controllare nell'impostazione SERVER il "
        "computer e la porta, e che il server sia avviato e accetti collegamenti su quella porta.");
    // Three limits have to stay distinct, since each calls for different advice: the user's own
    // limit here, the database's limit in limiteDatabase, and the whole server's in pieno. All
    // three travel under errServerUnreachable, so the number alone does not tell them apart.
    const QString limiteUtente = QStringLiteral(
        "Il server del database server.ufficio:5432 non accetta altri collegamenti dell'utente operatore: l'utente ha "
        "raggiunto il numero di collegamenti che il server gli consente. Chiudere un altro programma aperto con questo "
        "utente, se ce n'è uno, o chiedere all'amministratore del server di aumentare quel numero.");
    const QString limiteDatabase = QStringLiteral(
        "Il server del database server.ufficio:5432 non accetta altri collegamenti al database acme: il database ha "
        "raggiunto il numero di collegamenti che l'amministratore del server gli consente. Chiudere un altro programma "
        "aperto su questa ditta, se ce n'è uno, o chiedere all'amministratore del server di aumentare quel numero.");
    const QString pieno = QStringLiteral(
        "Il server del database server.ufficio:5432 non accetta altri collegamenti: riprovare quando qualcuno avrà chiuso "
        "il programma, o chiedere all'amministratore del server di aumentarne il numero.");
    const QString nonAncora = QStringLiteral(
        "Il server del database server.ufficio:5432 non accetta ancora connessioni (si sta avviando o arrestando): "
        "riprovare fra qualche istante.");
    // The opening that the server's library puts before a reason, with alServer as its Italian
    // counterpart. The cases append only the reason to each, so presso + "timeout expired" must
    // become alServer + "il server non ha risposto entro il tempo di attesa." The host, the
    // address and the port have to be carried over from one to the other.
    const QString presso = QStringLiteral("connection to server at \"server.ufficio\" (192.168.1.10), port 5432 failed: ");
    const QString alServer = QStringLiteral("Il collegamento al server server.ufficio (192.168.1.10) sulla porta 5432 non è riuscito: ");
    // The input of a case is testa, a line break and libreria; the expected result is testa, a
    // line break and riga. A new reason from the library needs one row here, with the first line
    // that goes with it.
    const struct {
        const char* caso;
        // The kind of failure, not the exact cause: errServerUnreachable goes with an unknown
        // name, a refused connection, a time-out and a full server alike. The sentence in riga
        // therefore has to come from the text in libreria.
        int numero;
        QString testa;   // the engine's own words
        // May hold several lines. The indented hints, such as the question whether the server is
        // running, must vanish, and so must the "FATAL:  " before a reason. The line about the
        // password's file is kept as a second sentence, because it says where the wrong password
        // came from.
        QString libreria;  // the library's lines, as it gives them
        // Each sentence ends with a full stop, even when the reason is not known: "could not
        // frobnicate" stays in English after the Italian opening and gains its stop. When the
        // library's opening is missing, the sentence starts with a capital, as in "Il server ha
        // chiuso il collegamento".
        QString riga;      // what the operator reads of them
    } casi[] = {
        {"a host name nobody knows", errServerUnreachable, nomeSconosciuto,
         "could not translate host name \"server.ufficio\" to address: Name or service not known",
         "Impossibile trovare l'indirizzo del server server.ufficio: il nome non è conosciuto nella rete."},
        {"a host name with the name service down", errServerUnreachable, nomeSconosciuto,
         "could not translate host name \"server.ufficio\" to address: Temporary failure in name resolution",
         "Impossibile trovare l'indirizzo del server server.ufficio: il servizio dei nomi della rete non risponde."},
        {"a connection refused: the advice once, in the first line", errServerUnreachable, respinto,
         presso + "Connection refused\n\tIs the server running on that host and accepting TCP/IP connections?",
         alServer + "il server ha rifiutato il collegamento."},
        {"a connection refused on this computer's socket", errServerUnreachable,
         "Il server del database /var/run/postgresql:5432 ha rifiutato il collegamento: controllare nell'impostazione "
         "SERVER il computer e la porta, e che il server sia avviato e accetti collegamenti su quella porta.",
         "connection to server on socket \"/var/run/postgresql/.s.PGSQL.5432\" failed: Connection refused\n"
         "\tIs the server running locally and accepting connections on that socket?",
         "Il collegamento al server sul socket /var/run/postgresql/.s.PGSQL.5432 non è riuscito: il server ha rifiutato "
         "il collegamento."},
        {"no server on this computer's socket", errServerUnreachable,
         "Il server del database /var/run/postgresql:5432 non risponde: controllare che sia acceso e raggiungibile dalla "
         "rete, e l'impostazione SERVER.",
         "connection to server on socket \"/var/run/postgresql/.s.PGSQL.5432\" failed: No such file or directory\n"
         "\tIs the server running locally and accepting connections on that socket?",
         "Il collegamento al server sul socket /var/run/postgresql/.s.PGSQL.5432 non è riuscito: il server non è in "
         "ascolto su questo computer."},
        {"a time-out", errServerUnreachable, nonRisponde, presso + "timeout expired",
         alServer + "il server non ha risposto entro il tempo di attesa."},
        {"a server the network does not reach", errServerUnreachable, nonRisponde,
         presso + "No route to host\n\tIs the server running on that host and accepting TCP/IP connections?",
         alServer + "il server non è raggiungibile dalla rete."},
        {"a wrong password", errServerLogin, rifiutato,
         presso + "FATAL:  password authentication failed for user \"operatore\"",
         alServer + "la password dell'utente operatore non è valida."},
        {"a wrong password kept in a password file", errServerLogin, rifiutato,
         presso + "FATAL:  password authentication failed for user \"operatore\"\n"
                  "password retrieved from file \"/home/operatore/.pgpass\"",
         alServer + "la password dell'utente operatore non è valida.\n"
                    "La password usata è quella del file delle password /home/operatore/.pgpass."},
        {"a wrong password kept in the password file that PGPASSFILE names: that file in the first line too",
         errServerLogin,
         "Il server del database server.ufficio:5432 ha rifiutato l'accesso dell'utente operatore: controllare l'utente "
         "e il file delle password di PostgreSQL (/srv/ufficio/password).",
         presso + "FATAL:  password authentication failed for user \"operatore\"\n"
                  "password retrieved from file \"/srv/ufficio/password\"",
         alServer + "la password dell'utente operatore non è valida.\n"
                    "La password usata è quella del file delle password /srv/ufficio/password."},
        {"no password", errServerLogin, rifiutato, presso + "fe_sendauth: no password supplied",
         alServer + "il server chiede una password e nessuna è stata trovata per questo utente."},
        {"another way of authentication failed", errServerLogin, rifiutato,
         presso + "FATAL:  Ident authentication failed for user \"operatore\"",
         alServer + "il server non ha riconosciuto l'utente operatore (autenticazione Ident)."},
        {"a user the server does not have", errServerLogin, rifiutato,
         presso + "FATAL:  role \"operatore\" does not exist", alServer + "l'utente operatore non esiste sul server."},
        {"a missing database", errServerDatabase, senzaDatabase, presso + "FATAL:  database \"acme\" does not exist",
         alServer + "il database acme non esiste."},
        {"too many connections", errServerUnreachable, pieno, presso + "FATAL:  sorry, too many clients already",
         alServer + "il server ha già tutti i collegamenti che consente."},
        {"the slots left kept for administrators", errServerUnreachable, pieno,
         presso + "FATAL:  remaining connection slots are reserved for non-replication superuser connections",
         alServer + "i collegamenti ancora liberi sul server sono riservati agli amministratori."},
        {"too many connections for the user: the role's own limit", errServerUnreachable, limiteUtente,
         presso + "FATAL:  too many connections for role \"operatore\"",
         alServer + "l'utente operatore ha già tutti i collegamenti che il server gli consente."},
        {"too many connections to the database: the database's own limit", errServerUnreachable, limiteDatabase,
         presso + "FATAL:  too many connections for database \"acme\"",
         alServer + "il database acme ha già tutti i collegamenti che il server consente."},
        {"a server starting up", errServerUnreachable, nonAncora, presso + "FATAL:  the database system is starting up",
         alServer + "il server si sta avviando."},
        {"a server closing the connection", errServerUnreachable, nonRisponde,
         presso + "server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally\n"
                  "\tbefore or while processing the request.",
         alServer + "il server ha chiuso il collegamento inaspettatamente."},
        {"a server shut down by its administrator", errServerUnreachable, nonRisponde,
         presso + "FATAL:  terminating connection due to administrator command",
         alServer + "il server ha chiuso il collegamento per ordine dell'amministratore."},
        {"a connection reset", errServerUnreachable, nonRisponde,
         "could not receive data from server: Connection reset by peer",
         "La ricezione dei dati dal server non è riuscita: il collegamento si è interrotto."},
        {"the server's own lines without the library's", errServerUnreachable, nonRisponde,
         "FATAL:  terminating connection due to administrator command\nserver closed the connection unexpectedly\n"
         "\tThis probably means the server terminated abnormally\n\tbefore or while processing the request.",
         "Il server ha chiuso il collegamento per ordine dell'amministratore.\n"
         "Il server ha chiuso il collegamento inaspettatamente."},
        {"a reason the program does not know: the library's own kept", errServerUnreachable, nonRisponde,
         presso + "could not frobnicate", alServer + "could not frobnicate."},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        // Both sides are turned into std::string so that a failed comparison prints readable text.
        // The whole result is compared, so a hint left in, a repeated sentence or a changed first
        // line fails the case.
        EXPECT_EQ(ParoleErroreMotore(c.numero, c.testa + '\n' + c.libreria).toStdString(), (c.testa + '\n' + c.riga).toStdString());
    }
}

// What the server refuses when the company's schemas are made there, or
// used: the server's English named in Italian, with what it names.
TEST(ParoleErroreMotore, TheServersRefusalsAreToldInItalian) {
    using namespace vk::db;
    // Under one number the words depend on what the text names: errNoPermission covers an
    // extension, a database, a schema and a table, and also the "must be owner" refusal, which
    // gets a sentence of its own without "Accesso non consentito".
    const struct {
        // The four cases with number 1 show that the number does not decide the words. Two texts
        // about citext give the same advice to install it, the one with citext_control falls to
        // the generic "Errore dell'archivio (...)", and the Italian sentence about the schema
        // passes through as it is, with no wrapping.
        int numero;
        const char* server;
        const char* parole;
    } casi[] = {
        {errNoPermission, "permission denied to create extension \"citext\"",
         "Accesso non consentito a questo utente: per aggiungere al database l'estensione citext gli serve il permesso "
         "CREATE sul database"},
        {errNoPermission, "permission denied for database ditta",
         "Accesso non consentito a questo utente: gli manca il permesso CREATE sul database ditta"},
        {errNoPermission, "permission denied for schema dogana", "Accesso non consentito a questo utente sullo schema dogana"},
        {errNoPermission, "permission denied for table clienti", "Accesso non consentito a questo utente sulla tabella clienti"},
        {errNoPermission, "must be owner of table clienti", "Solo il proprietario della tabella clienti può modificarne la struttura"},
        // A save past the wait for the company's turn, named by the session that holds it.
        {errBusy, "Couldn't update; currently locked by user rossi on machine PC-DOGANA",
         "Archivio bloccato dall'utente rossi sul PC PC-DOGANA"},
        {1, "could not open extension control file \"/usr/share/postgresql/15/extension/citext.control\": No such file or directory",
         "L'estensione citext non è installata sul server: installarla (pacchetto postgresql-contrib della versione del "
         "server) e riprovare"},
        // The control file is named by its extension and ".control", the
        // dot a dot: another file is no missing extension.
        {1, "could not open extension control file \"/usr/share/postgresql/15/extension/citext_control\": No such file or directory",
         "Errore dell'archivio (could not open extension control file \"/usr/share/postgresql/15/extension/citext_control\": "
         "No such file or directory)"},
        {1, "extension \"citext\" is not available",
         "L'estensione citext non è installata sul server: installarla (pacchetto postgresql-contrib della versione del "
         "server) e riprovare"},
        {1, "Lo schema dogana esiste già nel database del server", "Lo schema dogana esiste già nel database del server"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.server);
        // The conversion from UTF-8 is explicit because one of the inputs carries an accented
        // letter, "già", which has to come out intact.
        EXPECT_EQ(ParoleErroreMotore(c.numero, QString::fromUtf8(c.server)).toStdString(), std::string(c.parole));
    }
}

// The integrity check's findings on a company file, each in Italian with
// the row, index, table or page it names.
TEST(ParoleDannoArchivio, TheChecksFindingsAreToldInItalian) {
    // Findings fall into three groups. A missing row, a wrong count, a double entry, an empty
    // column, a broken rule and an unused page are told wholly in Italian. A damaged page or free
    // list keeps the English detail in brackets. A finding that matches nothing is kept whole
    // inside "Danno del file (...)", so no finding is lost.
    const struct {
        // One finding as the check words it. The first case has the line "*** in database main
        // ***" before it, which must be dropped, while the second has none: both forms have to be
        // read. From "Tree 5 page 12 cell 0: ..." only the page number 12 and the text after the
        // colon survive.
        const char* controllo;
        const char* parole;
    } casi[] = {
        {"*** in database main ***\nrow 7 missing from index Clienti_Acronimo", "La riga 7 manca nell'indice Clienti_Acronimo"},
        {"row 12 missing from index Clienti_primaria", "La riga 12 manca nell'indice Clienti_primaria"},
        {"wrong # of entries in index Clienti_primaria", "L'indice Clienti_primaria non ha una voce per ogni riga della tabella"},
        {"non-unique entry in index Clienti_primaria", "L'indice Clienti_primaria, che non ammette doppioni, ha voci doppie"},
        {"NULL value in Clienti.CliCodice", "La colonna CliCodice della tabella Clienti è vuota in una riga, e non può esserlo"},
        {"CHECK constraint failed in Clienti", "Una riga della tabella Clienti non rispetta una regola della tabella"},
        {"Page 41 is never used", "La pagina 41 del file non è usata da nessuna tabella"},
        {"Tree 5 page 12 cell 0: invalid page number 2779096485",
         "La pagina 12 del file è danneggiata (invalid page number 2779096485)"},
        {"Freelist: size is 3 but should be 4", "L'elenco delle pagine libere del file è danneggiato (size is 3 but should be 4)"},
        {"something new", "Danno del file (something new)"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.controllo);
        EXPECT_EQ(ParoleDannoArchivio(QString::fromUtf8(c.controllo)).toStdString(), std::string(c.parole));
    }
}
