// The declarations' change counter on a server, for a company made before
// it and for the office's other roles: the owner's opening makes it whole or
// not at all, a counter row deleted is made again by the next write, and a
// second role reads the declaration search's mark without an error on the
// server. Skipped without a test server (VORKAN_TEST_PG).
#include "data/estrazioni_ricerca.h"
#include "data/schema/schema.h"
#include "platform/db/connection.h"
#include "platform/db/pg_engine.h"
#include "platform/db/workspace.h"
#include "tests/support/server_db.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <libpq-fe.h>

using namespace vk::db;

namespace {

// The first value of a statement run on a bare session of `conninfo`.
QString valore(const QString& conninfo, const QString& sql) {
    PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
    QString out = QStringLiteral("(no session)");
    if (PQstatus(c) == CONNECTION_OK) {
        PGresult* r = PQexec(c, sql.toUtf8().constData());
        out = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? QString::fromUtf8(PQgetvalue(r, 0, 0))
                                                                        : QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
    }
    PQfinish(c);
    return out;
}

// What the server holds of the counters, as the test's administrator sees it.
std::string contatori(const QString& conninfo) {
    return valore(conninfo, QStringLiteral(
        "SELECT format('tabella %s, righe %s, funzione %s, inneschi %s', "
        "(SELECT count(*) FROM pg_class WHERE oid = to_regclass('dogana.versionebolle')), "
        "CASE WHEN to_regclass('dogana.versionebolle') IS NULL THEN 0 "
        "ELSE (xpath('/row/n/text()', query_to_xml('SELECT count(*) AS n FROM dogana.versionebolle', false, true, '')))[1]::text::int END, "
        "(SELECT count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
        " WHERE n.nspname = 'dogana' AND p.proname = 'versionebolle_avanza'), "
        "(SELECT count(*) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
        " WHERE n.nspname = 'dogana' AND t.tgname = 'versionebolle' AND t.tgenabled = 'O'))")).toStdString();
}

const std::string kInteri = "tabella 1, righe 64, funzione 1, inneschi 3";
const std::string kAssenti = "tabella 0, righe 0, funzione 0, inneschi 0";

// A session of the company's "dogana" schema, as a program of the office opens it.
struct Sessione {
    Workspace ws;
    Database dogana;
    explicit Sessione(const QString& conninfo) {
        ws.connectServer(conninfo);
        dogana = ws.openDatabase(QStringLiteral("dogana.mdb"));
    }
    ~Sessione() {
        dogana.close();
        ws.closeAll();
    }
};

// The search's mark read from the counters (a number), not the server's
// transactions (xmin:xmax:list).
bool daiContatori(const QString& mark) {
    bool numero = false;
    mark.toLongLong(&numero);
    return numero;
}

class ServerChangeCounter : public ::testing::Test {
protected:
    void SetUp() override {
        if (vk::test::serverConnInfo().isEmpty()) GTEST_SKIP() << "VORKAN_TEST_PG is empty: no test server";
        ASSERT_TRUE(server.ok()) << server.error().toStdString();
    }
    // A company made before the counters: its schema with them dropped.
    void aziendaSenzaContatori() {
        ASSERT_TRUE(vk::test::runOnServer(server.conninfo(), QStringLiteral("DROP SCHEMA IF EXISTS dogana CASCADE")));
        Workspace ws;
        ws.connectServer(server.conninfo());
        QString errore;
        ASSERT_TRUE(schema::creaArchivioServer(ws, schema::Archivio::Dogana, &errore)) << errore.toStdString();
        ws.closeAll();
        ASSERT_TRUE(vk::test::runOnServer(server.conninfo(), QStringLiteral("DROP FUNCTION dogana.versionebolle_avanza() CASCADE; "
                                                                            "DROP TABLE dogana.versionebolle")));
        ASSERT_EQ(contatori(server.conninfo()), kAssenti);
    }
    vk::test::ServerDatabase server;
};

}  // namespace

// The owner opens a company made before the counters while another program
// holds a write on the articles open: nothing is made (no half set that the
// search would trust) and the mark still tells that write; once the write is
// over, the next opening makes them whole. A half set an earlier program
// left (the table and the headers' trigger alone) is not trusted either,
// and is completed.
TEST_F(ServerChangeCounter, TheOwnersOpeningMakesThemWholeOrNotAtAll) {
    const struct {
        const char* caso;
        const char* lasciato;  // what an earlier opening left
        const char* prima;     // what the catalogue shows then
    } casi[] = {
        {"none made", "", "tabella 0, righe 0, funzione 0, inneschi 0"},
        {"a half set left", "CREATE TABLE dogana.versionebolle (posto integer PRIMARY KEY, versione bigint NOT NULL DEFAULT 0); "
                            "INSERT INTO dogana.versionebolle (posto) SELECT generate_series(0, 63); "
                            "CREATE FUNCTION dogana.versionebolle_avanza() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER "
                            "SET search_path = pg_catalog AS $$ BEGIN UPDATE dogana.versionebolle SET versione = versione + 1 "
                            "WHERE posto = pg_backend_pid() % 64; RETURN NULL; END $$; "
                            "CREATE TRIGGER versionebolle AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON dogana.modellobase "
                            "FOR EACH STATEMENT EXECUTE FUNCTION dogana.versionebolle_avanza()",
         "tabella 1, righe 64, funzione 1, inneschi 1"},
    };
    int articolo = 0;
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        aziendaSenzaContatori();
        if (*c.lasciato) ASSERT_TRUE(vk::test::runOnServer(server.conninfo(), QString::fromUtf8(c.lasciato)));
        Sessione proprietario(server.conninfo());
        {
            Sessione altro(server.conninfo());
            Transaction scrittura(altro.ws);
            altro.dogana.execute(QStringLiteral("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo) VALUES (1, ?)"), {++articolo});
            EXPECT_FALSE(schema::completaVersioneBolle(proprietario.dogana));
            EXPECT_EQ(contatori(server.conninfo()), c.prima);
            // The search is not misled meanwhile: the write, once committed, changes its mark.
            const QString prima = VersioneArchivio(proprietario.dogana);
            EXPECT_FALSE(daiContatori(prima)) << prima.toStdString();
            scrittura.commit();
            EXPECT_NE(VersioneArchivio(proprietario.dogana).toStdString(), prima.toStdString());
        }
        EXPECT_TRUE(schema::completaVersioneBolle(proprietario.dogana));
        EXPECT_EQ(contatori(server.conninfo()), kInteri);
        const QString prima = VersioneArchivio(proprietario.dogana);
        EXPECT_TRUE(daiContatori(prima)) << prima.toStdString();
        Sessione altro(server.conninfo());
        altro.dogana.execute(QStringLiteral("DELETE FROM BollaEsito WHERE BolBaseRif = 0"));
        EXPECT_NE(VersioneArchivio(proprietario.dogana).toStdString(), prima.toStdString());
    }
}

// Counter rows deleted (by anyone who may write the table): the next write
// of the declarations makes its row again, so the mark moves; the owner's
// next opening makes all 64 again.
TEST_F(ServerChangeCounter, ARowRemovedFromTheCountersIsMadeAgainByTheNextSave) {
    Workspace ws;
    ws.connectServer(server.conninfo());
    ASSERT_TRUE(schema::creaArchivioServer(ws, schema::Archivio::Dogana));
    ws.closeAll();
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo(), QStringLiteral("DELETE FROM dogana.versionebolle")));
    Sessione ricerca(server.conninfo());
    Sessione scrive(server.conninfo());
    QString mark = VersioneArchivio(ricerca.dogana);
    for (const char* sql : {"INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo) VALUES (7, 1)",
                            "UPDATE ModelloArticoli SET Bol35Lordo = 2 WHERE BolBaseRif = 7"}) {
        SCOPED_TRACE(sql);
        scrive.dogana.execute(QString::fromUtf8(sql));
        const QString dopo = VersioneArchivio(ricerca.dogana);
        EXPECT_NE(dopo.toStdString(), mark.toStdString());
        mark = dopo;
    }
    EXPECT_EQ(contatori(server.conninfo()), "tabella 1, righe 1, funzione 1, inneschi 3");
    EXPECT_TRUE(schema::completaVersioneBolle(ricerca.dogana));
    EXPECT_EQ(contatori(server.conninfo()), kInteri);
}

namespace {

// Roles of the office made for one test and dropped after it, with what
// they own in the test's database.
struct Ruoli {
    QString conninfo;
    QStringList nomi;
    ~Ruoli() {
        if (nomi.isEmpty()) return;
        vk::test::runOnServer(conninfo, QStringLiteral("DROP OWNED BY %1").arg(nomi.join(QStringLiteral(", "))));
        vk::test::runOnServer(vk::test::serverConnInfo(), QStringLiteral("DROP ROLE %1").arg(nomi.join(QStringLiteral(", "))));
    }
};

// The transactions of the test's database that ended in an error, once
// every session but the one asking has ended (each reports its own at its end).
long rollback(const QString& conninfo) {
    const QString altre = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                         "AND pid <> pg_backend_pid()");
    for (int i = 0; i < 500 && valore(conninfo, altre) != QLatin1String("0"); ++i) QThread::msleep(10);
    return valore(conninfo, QStringLiteral("SELECT xact_rollback FROM pg_stat_database WHERE datname = current_database()"))
        .toLong();
}

}  // namespace

// The office's roles: the company owned by a group role, its operators its
// members, and a role that was only given the declarations to read. A
// member's opening of a company made before the counters makes them the
// group's, so the next member reads them; the other role reads a mark
// without an error on the server, from the server's transactions until the
// owner's next opening gives it the counters to read, as it has the headers.
TEST_F(ServerChangeCounter, TheOwnersMembersMakeThemForTheGroupAndEveryReaderReadsTheMark) {
    const QString n = QString::number(QCoreApplication::applicationPid());
    Ruoli ruoli{server.conninfo(), {"vkt_ufficio_" + n, "vkt_primo_" + n, "vkt_secondo_" + n, "vkt_lettore_" + n}};
    const QString &ufficio = ruoli.nomi[0], &primo = ruoli.nomi[1], &secondo = ruoli.nomi[2], &lettore = ruoli.nomi[3];
    for (const QString& sql : {QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(ufficio),
                               QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE %2").arg(primo, ufficio),
                               QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE %2").arg(secondo, ufficio),
                               QStringLiteral("CREATE ROLE %1 LOGIN").arg(lettore),
                               QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2").arg(server.name(), ufficio)})
        ASSERT_TRUE(vk::test::runOnServer(server.conninfo(), sql)) << sql.toStdString();
    const QString comePrimo = server.conninfo() + " user=" + primo;
    const QString comeSecondo = server.conninfo() + " user=" + secondo;
    const QString comeLettore = server.conninfo() + " user=" + lettore;
    {
        // The company made by a member for the group, before the counters.
        Workspace ws;
        ws.connectServer(comePrimo);
        ws.connection().server()->run(QStringLiteral("SET ROLE %1").arg(ufficio));
        QString errore;
        ASSERT_TRUE(schema::creaArchivioServer(ws, schema::Archivio::Dogana, &errore)) << errore.toStdString();
        ws.connection().server()->run(QStringLiteral("DROP FUNCTION dogana.versionebolle_avanza() CASCADE"));
        ws.connection().server()->run(QStringLiteral("DROP TABLE dogana.versionebolle"));
        // Counters an earlier program made as the member itself.
        ws.connection().server()->run(QStringLiteral("RESET ROLE"));
        ws.connection().server()->run(QStringLiteral("CREATE TABLE dogana.versionebolle (posto integer PRIMARY KEY, versione bigint)"));
        ws.closeAll();
    }
    const QString proprietarioContatori =
        QStringLiteral("SELECT relowner::regrole::text FROM pg_class WHERE oid = to_regclass('dogana.versionebolle')");
    {
        Sessione s(comeSecondo);
        EXPECT_TRUE(schema::completaVersioneBolle(s.dogana));
    }
    EXPECT_EQ(contatori(server.conninfo()), kInteri);
    EXPECT_EQ(valore(server.conninfo(), proprietarioContatori).toStdString(), ufficio.toStdString());
    {
        Sessione s(comePrimo);
        EXPECT_TRUE(daiContatori(VersioneArchivio(s.dogana))) << VersioneArchivio(s.dogana).toStdString();
    }

    // The other role is given the headers to read after the counters were made.
    ASSERT_TRUE(vk::test::runOnServer(server.conninfo(), QStringLiteral("GRANT USAGE ON SCHEMA dogana TO %1; "
                                                                        "GRANT SELECT ON dogana.modellobase TO %1")
                                                             .arg(lettore)));
    const long errori = rollback(server.conninfo());
    {
        Sessione s(comeLettore);
        EXPECT_FALSE(schema::completaVersioneBolle(s.dogana));
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(daiContatori(VersioneArchivio(s.dogana)));
    }
    EXPECT_EQ(rollback(server.conninfo()), errori);
    {
        Sessione s(comePrimo);
        EXPECT_TRUE(schema::completaVersioneBolle(s.dogana));
    }
    {
        Sessione s(comeLettore);
        const QString mark = VersioneArchivio(s.dogana);
        EXPECT_TRUE(daiContatori(mark)) << mark.toStdString();
        Sessione scrive(comeSecondo);
        scrive.dogana.execute(QStringLiteral("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo) VALUES (3, 1)"));
        EXPECT_NE(VersioneArchivio(s.dogana).toStdString(), mark.toStdString());
    }
    EXPECT_EQ(rollback(server.conninfo()), errori);
}
