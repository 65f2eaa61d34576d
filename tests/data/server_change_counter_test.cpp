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
#include "tests/support/db_errors.h"
#include "tests/support/planted_objects.h"
#include "tests/support/server_db.h"

#include <QCoreApplication>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <memory>
#include <thread>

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

// The waits for a lock of the sessions of the database of `conninfo`, from
// its making until `fine`: each wait seen on two looks in a row, the same
// wait (the same session, begun at the same moment), counts once. A wait
// worth the name (half a second) is seen however slow the machine; a
// lock_timeout of a millisecond, which a busy machine may still catch on
// one look, hardly ever on two.
class AtteseDiLock {
public:
    explicit AtteseDiLock(const QString& conninfo)
        : sorveglia_([this, conninfo] {
              const QString q = QStringLiteral(
                  "SELECT coalesce(string_agg(l.pid::text || '@' || l.waitstart::text, ','), '') "
                  "FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                  "WHERE NOT l.granted AND l.waitstart IS NOT NULL AND a.datname = current_database()");
              QSet<QString> prima;
              while (!finito_) {
                  const QString ora = valore(conninfo, q);
                  QSet<QString> viste;
                  for (const QString& attesa : ora.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                      if (!attesa.contains(QLatin1Char('@'))) continue;  // no answer this time
                      viste.insert(attesa);
                      if (prima.contains(attesa) && !contate_.contains(attesa)) {
                          contate_.insert(attesa);
                          ++attese_;
                      }
                  }
                  prima = viste;
                  QThread::msleep(5);
              }
          }) {}
    ~AtteseDiLock() { fine(); }
    // How many times a session was seen waiting.
    int fine() {
        finito_ = true;
        if (sorveglia_.joinable()) sorveglia_.join();
        return attese_;
    }

private:
    std::atomic<bool> finito_{false};
    std::atomic<int> attese_{0};
    QSet<QString> contate_;  // the watcher's own
    std::thread sorveglia_;
};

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
        " WHERE n.nspname = 'dogana' AND t.tgname::text LIKE 'versionebolle%' AND t.tgenabled = 'O'))")).toStdString();
}

// Whole: on each of the three tables a trigger for insertions, updates,
// deletions and truncations.
const std::string kInteri = "tabella 1, righe 64, funzione 1, inneschi 12";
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

// The search's mark read from the counters, not the server's transactions
// (xmin:xmax:list).
bool daiContatori(const MarcaArchivio& mark) { return !mark.valore.isEmpty() && mark.fonte == MarcaArchivio::Fonte::Contatori; }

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
        if (*c.lasciato) {
            ASSERT_TRUE(vk::test::runOnServer(server.conninfo(), QString::fromUtf8(c.lasciato)));
        }
        Sessione proprietario(server.conninfo());
        {
            Sessione altro(server.conninfo());
            Transaction scrittura(altro.ws);
            altro.dogana.execute(QStringLiteral("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo) VALUES (1, ?)"), {++articolo});
            EXPECT_FALSE(schema::completaVersioneBolle(proprietario.dogana));
            EXPECT_EQ(contatori(server.conninfo()), c.prima);
            // The search is not misled meanwhile: the write, once committed, changes its mark.
            const MarcaArchivio prima = VersioneArchivio(proprietario.dogana);
            EXPECT_FALSE(daiContatori(prima)) << prima.valore.toStdString();
            scrittura.commit();
            EXPECT_NE(VersioneArchivio(proprietario.dogana).valore.toStdString(), prima.valore.toStdString());
        }
        EXPECT_TRUE(schema::completaVersioneBolle(proprietario.dogana));
        EXPECT_EQ(contatori(server.conninfo()), kInteri);
        const MarcaArchivio prima = VersioneArchivio(proprietario.dogana);
        EXPECT_TRUE(daiContatori(prima)) << prima.valore.toStdString();
        Sessione altro(server.conninfo());
        altro.dogana.execute(QStringLiteral("INSERT INTO BollaEsito (BolBaseRif) VALUES (0)"));
        EXPECT_NE(VersioneArchivio(proprietario.dogana).valore.toStdString(), prima.valore.toStdString());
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
    MarcaArchivio mark = VersioneArchivio(ricerca.dogana);
    for (const char* sql : {"INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo) VALUES (7, 1)",
                            "UPDATE ModelloArticoli SET Bol35Lordo = 2 WHERE BolBaseRif = 7"}) {
        SCOPED_TRACE(sql);
        scrive.dogana.execute(QString::fromUtf8(sql));
        const MarcaArchivio dopo = VersioneArchivio(ricerca.dogana);
        EXPECT_NE(dopo.valore.toStdString(), mark.valore.toStdString());
        mark = dopo;
    }
    EXPECT_EQ(contatori(server.conninfo()), "tabella 1, righe 1, funzione 1, inneschi 12");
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
        EXPECT_TRUE(daiContatori(VersioneArchivio(s.dogana))) << VersioneArchivio(s.dogana).valore.toStdString();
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
        const MarcaArchivio mark = VersioneArchivio(s.dogana);
        EXPECT_TRUE(daiContatori(mark)) << mark.valore.toStdString();
        Sessione scrive(comeSecondo);
        scrive.dogana.execute(QStringLiteral("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo) VALUES (3, 1)"));
        EXPECT_NE(VersioneArchivio(s.dogana).valore.toStdString(), mark.valore.toStdString());
    }
    EXPECT_EQ(rollback(server.conninfo()), errori);
}

namespace {

// A statement run on a bare session of `conninfo`: empty when it succeeded,
// else the server's words.
QString esegui(PGconn* c, const QString& sql) {
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    const QString errore = ok ? QString() : QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    PQclear(r);
    return errore;
}

QString esegui(const QString& conninfo, const QString& sql) {
    PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
    const QString errore = PQstatus(c) == CONNECTION_OK ? esegui(c, sql) : QString::fromUtf8(PQerrorMessage(c));
    PQfinish(c);
    return errore;
}

// A bare session kept open, as another program of the office holds one.
struct Nuda {
    PGconn* c;
    explicit Nuda(const QString& conninfo) : c(PQconnectdb(conninfo.toUtf8().constData())) {}
    ~Nuda() { PQfinish(c); }
    QString operator()(const QString& sql) const { return esegui(c, sql); }
    // The first value of a statement on this session.
    QString valore(const QString& sql) const {
        PGresult* r = PQexec(c, sql.toUtf8().constData());
        const QString v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
        PQclear(r);
        return v;
    }
};

// The office as an administrator sets it up: the company owned by a group
// role, made by one of its members (`primo`); `secondo`, an operator that
// is no member, given the rights the README gives such a role; `lettore`,
// a role that may only read the headers. None is a superuser.
struct Ufficio {
    Ruoli ruoli;
    QString ufficio, primo, secondo, lettore;
    QString comePrimo, comeSecondo, comeLettore;
    explicit Ufficio(const QString& conninfo) : ruoli{conninfo, {}} {
        const QString n = QString::number(QCoreApplication::applicationPid());
        ruoli.nomi = QStringList{"vkt_ufficio_" + n, "vkt_primo_" + n, "vkt_secondo_" + n, "vkt_lettore_" + n};
        ufficio = ruoli.nomi[0], primo = ruoli.nomi[1], secondo = ruoli.nomi[2], lettore = ruoli.nomi[3];
        comePrimo = conninfo + " user=" + primo;
        comeSecondo = conninfo + " user=" + secondo;
        comeLettore = conninfo + " user=" + lettore;
    }
    // Made as an administrator would; false (and why in `errore`) when the server refused.
    bool crea(const QString& nomeDb, QString* errore) {
        for (const QString& sql : {QStringLiteral("CREATE ROLE %1 NOLOGIN NOSUPERUSER").arg(ufficio),
                                   QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER IN ROLE %2").arg(primo, ufficio),
                                   QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER").arg(secondo),
                                   QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER").arg(lettore),
                                   QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2").arg(nomeDb, ufficio)}) {
            *errore = esegui(ruoli.conninfo, sql);
            if (!errore->isEmpty()) return false;
        }
        Workspace ws;
        ws.connectServer(comePrimo);
        ws.connection().server()->run(QStringLiteral("SET ROLE %1").arg(ufficio));
        if (!schema::creaArchivioServer(ws, schema::Archivio::Dogana, errore)) return false;
        ws.closeAll();
        // The README's rights for a role that is no member, given once the
        // company is made (so on every table there, the counters' too), and
        // the headers alone to read for the other.
        *errore = esegui(ruoli.conninfo, QStringLiteral("GRANT USAGE ON SCHEMA dogana TO %1, %2; "
                                                        "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA dogana TO %1; "
                                                        "GRANT USAGE ON ALL SEQUENCES IN SCHEMA dogana TO %1; "
                                                        "GRANT SELECT ON dogana.modellobase TO %2")
                                             .arg(secondo, lettore));
        return errore->isEmpty();
    }
    // The owner's opening, by its member.
    bool apertura() const {
        Sessione s(comePrimo);
        return schema::completaVersioneBolle(s.dogana);
    }
};

class ServerChangeCounterOffice : public ServerChangeCounter {
protected:
    void SetUp() override {
        ServerChangeCounter::SetUp();
        if (IsSkipped()) return;
        ufficio = std::make_unique<Ufficio>(server.conninfo());
        QString errore;
        ASSERT_TRUE(ufficio->crea(server.name(), &errore)) << errore.toStdString();
    }
    void TearDown() override { ufficio.reset(); }
    std::unique_ptr<Ufficio> ufficio;
};

}  // namespace

// A role that may only read the headers cannot run the counters' function
// from a table of its own; one that made such a trigger while an older
// program left the function open to everyone raises nothing with it (and
// holds no counter row) after the owner's next opening. The owner's own
// triggers raise them as before.
TEST_F(ServerChangeCounterOffice, NobodyButTheOwnersTriggersRunsTheCountersFunction) {
    // As a company made before, with the server's default right to run it.
    ASSERT_EQ(esegui(server.conninfo(), QStringLiteral("GRANT EXECUTE ON FUNCTION dogana.versionebolle_avanza() TO PUBLIC")), "");
    Nuda lettore(ufficio->comeLettore);
    ASSERT_EQ(lettore(QStringLiteral("CREATE TEMP TABLE prima (x int); CREATE TRIGGER t AFTER INSERT ON prima "
                                     "FOR EACH STATEMENT EXECUTE FUNCTION dogana.versionebolle_avanza()")),
              "");
    EXPECT_TRUE(ufficio->apertura());
    EXPECT_EQ(contatori(server.conninfo()), kInteri);
    EXPECT_NE(lettore(QStringLiteral("CREATE TEMP TABLE dopo (x int); CREATE TRIGGER t AFTER INSERT ON dopo "
                                     "FOR EACH STATEMENT EXECUTE FUNCTION dogana.versionebolle_avanza()")),
              "");
    const QString somma = QStringLiteral("SELECT sum(versione) FROM dogana.versionebolle");
    const QString prima = valore(server.conninfo(), somma);
    ASSERT_EQ(lettore(QStringLiteral("BEGIN; INSERT INTO prima VALUES (1)")), "");
    const QString righeTenute = valore(server.conninfo(),
                                       QStringLiteral("SELECT count(*) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                                                      "WHERE l.relation = 'dogana.versionebolle'::regclass AND a.usename = '%1'")
                                           .arg(ufficio->lettore));
    EXPECT_EQ(righeTenute.toStdString(), "0");
    ASSERT_EQ(lettore(QStringLiteral("COMMIT")), "");
    EXPECT_EQ(valore(server.conninfo(), somma).toStdString(), prima.toStdString());
    {
        Sessione s(ufficio->comeSecondo);
        s.dogana.execute(QStringLiteral("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo) VALUES (1, 1)"));
    }
    EXPECT_NE(valore(server.conninfo(), somma).toStdString(), prima.toStdString());
}

// The operator that is no member, given every right on every table of the
// schema as the README says, may read the counters but not write them once
// the owner has opened the company (a counter lowered would hide a save
// from every search, one set to the largest number would fail every later
// save); its own saves raise them, through the owner's function. A reader
// that loses the right to read them afterwards falls back on the server's
// snapshot.
TEST_F(ServerChangeCounterOffice, TheSecondRoleReadsTheCountersAndItsSavesRaiseThemButItCannotWriteThem) {
    EXPECT_TRUE(ufficio->apertura());
    EXPECT_EQ(contatori(server.conninfo()), kInteri);
    for (const char* sql : {"UPDATE dogana.versionebolle SET versione = versione - 1",
                            "UPDATE dogana.versionebolle SET versione = 9223372036854775807",
                            "DELETE FROM dogana.versionebolle", "TRUNCATE dogana.versionebolle",
                            "INSERT INTO dogana.versionebolle VALUES (64, 0)",
                            "CREATE TRIGGER t BEFORE UPDATE ON dogana.versionebolle FOR EACH ROW EXECUTE FUNCTION suppress_redundant_updates_trigger()"}) {
        SCOPED_TRACE(sql);
        EXPECT_TRUE(esegui(ufficio->comeSecondo, QString::fromUtf8(sql)).contains("permission denied"));
    }
    Sessione lettore(ufficio->comeLettore);
    Sessione secondo(ufficio->comeSecondo);
    MarcaArchivio mark = VersioneArchivio(lettore.dogana);
    EXPECT_TRUE(daiContatori(mark)) << mark.valore.toStdString();
    EXPECT_TRUE(daiContatori(VersioneArchivio(secondo.dogana)));
    for (const char* sql : {"INSERT INTO ModelloBase (BolKey) VALUES (5)", "INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo) VALUES (5, 1)",
                            "INSERT INTO BollaEsito (BolBaseRif) VALUES (5)", "DELETE FROM ModelloArticoli WHERE BolBaseRif = 5"}) {
        SCOPED_TRACE(sql);
        secondo.dogana.execute(QString::fromUtf8(sql));
        const MarcaArchivio dopo = VersioneArchivio(lettore.dogana);
        EXPECT_NE(dopo.valore.toStdString(), mark.valore.toStdString());
        mark = dopo;
    }
    ASSERT_EQ(esegui(server.conninfo(), QStringLiteral("REVOKE SELECT ON dogana.versionebolle FROM %1").arg(ufficio->lettore)), "");
    EXPECT_FALSE(daiContatori(VersioneArchivio(lettore.dogana)));
}

// A counter row holding 1 deleted by hand, and one save made by the
// session whose row it was: the save makes the row again at 1, and the
// mark still moves.
TEST_F(ServerChangeCounter, TheMarkMovesAfterRowsRemovedAndOneSave) {
    Workspace ws;
    ws.connectServer(server.conninfo());
    ASSERT_TRUE(schema::creaArchivioServer(ws, schema::Archivio::Dogana));
    ws.closeAll();
    Sessione ricerca(server.conninfo());
    Sessione scrive(server.conninfo());
    scrive.dogana.execute(QStringLiteral("INSERT INTO ModelloBase (BolKey) VALUES (1)"));
    const MarcaArchivio mark = VersioneArchivio(ricerca.dogana);
    ASSERT_EQ(esegui(server.conninfo(), QStringLiteral("DELETE FROM dogana.versionebolle WHERE versione = 1")), "");
    scrive.dogana.execute(QStringLiteral("UPDATE ModelloBase SET BolImEx = 'I' WHERE BolKey = 1"));
    EXPECT_EQ(valore(server.conninfo(), QStringLiteral("SELECT sum(versione) FROM dogana.versionebolle")).toStdString(), "1");
    EXPECT_NE(VersioneArchivio(ricerca.dogana).valore.toStdString(), mark.valore.toStdString());
}

// Counters whose function a member made on its own account (the owner's
// opening drops it to make it again as the owner's, which takes the three
// tables from their readers): behind another computer's read of the
// headers held open, the opening gives up at once; meanwhile that reader
// goes on to the articles and another computer saves, neither waiting nor
// failing. Once the reader is done, the next opening makes them whole.
TEST_F(ServerChangeCounterOffice, TheMakingWaitsOnNobodyAndHoldsNobodyUp) {
    ASSERT_EQ(esegui(server.conninfo(), QStringLiteral("ALTER FUNCTION dogana.versionebolle_avanza() OWNER TO %1; "
                                                       "GRANT SELECT ON dogana.modelloarticoli TO %2")
                                            .arg(ufficio->primo, ufficio->lettore)),
              "");
    Nuda lettore(ufficio->comeLettore);
    ASSERT_EQ(lettore(QStringLiteral("BEGIN; SELECT count(*) FROM dogana.modellobase")), "");
    QString erroreLettura = QStringLiteral("(not run)"), erroreSalvataggio = QStringLiteral("(not run)");
    std::atomic<bool> aperta{false};
    // No session of the company's database is ever seen waiting for a lock
    // while the opening and the others run (a wait would last until the
    // server found the deadlock).
    AtteseDiLock attese(server.conninfo());
    // The others go on once the opening waits for a lock, or is over.
    const QString inAttesa = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = '%1' "
                                            "AND wait_event_type = 'Lock'")
                                 .arg(ufficio->primo);
    std::thread altri([&] {
        for (int i = 0; i < 200 && !aperta && valore(server.conninfo(), inAttesa) == QLatin1String("0"); ++i) QThread::msleep(10);
        erroreLettura = lettore(QStringLiteral("SELECT count(*) FROM dogana.modelloarticoli"));
        Nuda secondo(ufficio->comeSecondo);
        erroreSalvataggio = secondo(QStringLiteral("INSERT INTO dogana.modelloarticoli (bolbaserif, bol32articolo) VALUES (9, 1)"));
    });
    EXPECT_FALSE(ufficio->apertura());
    aperta = true;
    altri.join();
    EXPECT_EQ(attese.fine(), 0);
    EXPECT_EQ(erroreLettura.toStdString(), "");
    EXPECT_EQ(erroreSalvataggio.toStdString(), "");
    ASSERT_EQ(lettore(QStringLiteral("COMMIT")), "");
    EXPECT_TRUE(ufficio->apertura());
    EXPECT_EQ(contatori(server.conninfo()), kInteri);
    EXPECT_EQ(valore(server.conninfo(), QStringLiteral("SELECT proowner::regrole::text FROM pg_proc "
                                                       "WHERE oid = 'dogana.versionebolle_avanza()'::regprocedure"))
                  .toStdString(),
              ufficio->ufficio.toStdString());
}

// The second operator's program leaves open a transaction whose statements
// changed no row (a deletion that found nothing, an update of no row, an
// insertion of none), on a session that shares its counter row with the
// owner's (each session raises the row of its process number, modulo 64):
// the owner's save goes through, without waiting for it.
TEST_F(ServerChangeCounterOffice, AStatementThatChangesNoRowHoldsNobodysSave) {
    EXPECT_TRUE(ufficio->apertura());
    Sessione salva(ufficio->comePrimo);
    salva.ws.setBusyTimeout(300);
    const int posto = salva.dogana.serverSession().section(QLatin1Char('/'), -1).toInt() % 64;
    std::unique_ptr<Nuda> altro;
    for (int i = 0; i < 1000 && !altro; ++i) {
        auto s = std::make_unique<Nuda>(ufficio->comeSecondo);
        if (s->valore(QStringLiteral("SELECT pg_backend_pid() % 64")).toInt() == posto) altro = std::move(s);
    }
    ASSERT_TRUE(altro) << "no session of the second operator shares the row " << posto;
    ASSERT_EQ((*altro)(QStringLiteral("BEGIN; DELETE FROM dogana.modellobase WHERE false; "
                                      "UPDATE dogana.modelloarticoli SET bol35lordo = 1 WHERE false; "
                                      "INSERT INTO dogana.bollaesito (bolbaserif) SELECT 1 WHERE false")),
              "");
    EXPECT_EQ(vk::test::errorOf([&] { salva.dogana.execute(QStringLiteral("INSERT INTO ModelloBase (BolKey) VALUES (1)")); }), 0);
    EXPECT_EQ((*altro)(QStringLiteral("COMMIT")), "");
}

// The README's grants run again once the counters are made give the second
// operator every right on them, with which it takes their table to itself
// and keeps it. The owner's opening meanwhile returns without waiting for
// it (no session is seen waiting for the lock, as it would for the second
// the session waits for one), the counters not whole, but with those rights
// taken back; once the table is let go, the next opening finds them whole.
TEST_F(ServerChangeCounterOffice, TheOwnersOpeningBehindAnotherRolesLockReturnsAtOnceAndTakesItsRightsBack) {
    EXPECT_TRUE(ufficio->apertura());
    ASSERT_EQ(esegui(server.conninfo(), QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA dogana TO %1")
                                            .arg(ufficio->secondo)),
              "");
    const QString diritti = QStringLiteral("SELECT pg_catalog.array_to_string(ARRAY(SELECT d FROM pg_catalog.unnest("
                                           "ARRAY['SELECT', 'INSERT', 'UPDATE', 'DELETE', 'TRUNCATE']) AS d "
                                           "WHERE pg_catalog.has_table_privilege('%1', 'dogana.versionebolle', d)), ',')")
                                .arg(ufficio->secondo);
    ASSERT_EQ(valore(server.conninfo(), diritti).toStdString(), "SELECT,INSERT,UPDATE,DELETE");
    Nuda altro(ufficio->comeSecondo);
    ASSERT_EQ(altro(QStringLiteral("BEGIN; LOCK TABLE dogana.versionebolle")), "");
    AtteseDiLock attese(server.conninfo());
    EXPECT_FALSE(ufficio->apertura());
    EXPECT_EQ(attese.fine(), 0);
    EXPECT_EQ(valore(server.conninfo(), diritti).toStdString(), "SELECT");
    ASSERT_EQ(altro(QStringLiteral("COMMIT")), "");
    EXPECT_TRUE(ufficio->apertura());
    EXPECT_EQ(contatori(server.conninfo()), kInteri);
}

// The counters' table dropped by hand: every save of the headers, articles
// and outcomes still goes through, by the owner's member and by the
// operator that is no member (who never makes it again), and the mark,
// then the server's snapshot, moves with each; the owner's next opening
// makes the table again.
TEST_F(ServerChangeCounterOffice, ASaveNeverFailsForTheCountersDroppedByHand) {
    EXPECT_TRUE(ufficio->apertura());
    ASSERT_EQ(esegui(server.conninfo(), QStringLiteral("DROP TABLE dogana.versionebolle")), "");
    Sessione lettore(ufficio->comeLettore);
    MarcaArchivio mark = VersioneArchivio(lettore.dogana);
    int chiave = 0;
    for (const QString& chi : {ufficio->comePrimo, ufficio->comeSecondo}) {
        Sessione s(chi);
        ++chiave;
        for (const QString& sql : {QStringLiteral("INSERT INTO ModelloBase (BolKey) VALUES (%1)"),
                                   QStringLiteral("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo) VALUES (%1, 1)"),
                                   QStringLiteral("INSERT INTO BollaEsito (BolBaseRif) VALUES (%1)")}) {
            SCOPED_TRACE(sql.arg(chiave).toStdString() + " as " + chi.toStdString());
            EXPECT_NO_THROW(s.dogana.execute(sql.arg(chiave)));
            const MarcaArchivio dopo = VersioneArchivio(lettore.dogana);
            EXPECT_NE(dopo.valore.toStdString(), mark.valore.toStdString());
            mark = dopo;
        }
    }
    EXPECT_TRUE(ufficio->apertura());
    EXPECT_EQ(contatori(server.conninfo()), kInteri);
}

// A server whose "public" a role may create in (every role could up to
// PostgreSQL 14, which an upgrade keeps) that has planted there an operator
// or a function for every one the program's statements use, of argument
// types that match better than the server's own (tests/support/
// planted_objects.h). The owner's opening of a company lacking the counters
// (made then), and again once the README's grants have given the second
// operator every right on them (taken back then), each opening a table and
// adding the search indexes, runs none of them, in the company's own schema,
// where the making puts it now, once an administrator has taken them over
// (another role's, the opening refuses them wherever they are); with citext
// in "public", as a company made before has it, the opening of what another
// role holds there is refused, naming it, and runs none of them either.
TEST_F(ServerChangeCounterOffice, AnotherRolesObjectsInPublicRunInNoneOfTheOwnersOpenings) {
    const QString piantatore = QStringLiteral("vkt_piantatore_%1").arg(QCoreApplication::applicationPid());
    ASSERT_EQ(esegui(vk::test::serverConnInfo(), QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER").arg(piantatore)), "");
    ufficio->ruoli.nomi << piantatore;
    ASSERT_EQ(esegui(server.conninfo(), QStringLiteral("GRANT CREATE ON SCHEMA public TO %1").arg(piantatore)), "");
    ASSERT_EQ(vk::test::plantInPublic(server.conninfo() + " user=" + piantatore), "");
    // With citext in "public" the sessions look there: the right to create
    // there is taken back, as the README says (the opening refuses the
    // company otherwise), and what was planted stays.
    ASSERT_EQ(esegui(server.conninfo(), QStringLiteral("REVOKE CREATE ON SCHEMA public FROM %1").arg(piantatore)), "");
    for (const char* dove : {"public", vk::db::kTextSchema}) {
        SCOPED_TRACE(dove);
        ASSERT_EQ(esegui(server.conninfo(), QStringLiteral("ALTER EXTENSION citext SET SCHEMA %1; "
                                                           "DROP FUNCTION IF EXISTS dogana.versionebolle_avanza() CASCADE; "
                                                           "DROP TABLE IF EXISTS dogana.versionebolle")
                                                .arg(QLatin1String(dove))),
                  "");
        // On the sessions' path nothing may be another role's: with citext
        // in "public" the opening is refused, naming what was planted.
        if (QLatin1String(dove) == QLatin1String("public")) {
            try {
                Sessione s(ufficio->comePrimo);
                ADD_FAILURE() << "opened with another role's objects on the path";
            } catch (const vk::db::DbError& e) {
                EXPECT_TRUE(e.description().contains(QStringLiteral("appartiene all'utente %1,").arg(piantatore)))
                    << e.description().toStdString();
            }
            continue;
        }
        // Nothing in the company's database may be another role's, off the
        // path too (the opening refuses it otherwise): an administrator
        // takes over what was planted, each object by name, and it stays
        // where it is.
        ASSERT_EQ(vk::test::takeOverPlanted(server.conninfo(), piantatore), "");
        for (const char* quando : {"made", "rights taken back"}) {
            SCOPED_TRACE(quando);
            {
                Sessione s(ufficio->comePrimo);
                EXPECT_TRUE(schema::completaVersioneBolle(s.dogana));
                schema::completaIndici(s.dogana, schema::Archivio::Dogana);
                s.dogana.openTable(QStringLiteral("ModelloBase"))->close();
            }
            EXPECT_EQ(contatori(server.conninfo()), kInteri);
            ASSERT_EQ(esegui(server.conninfo(), QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA dogana TO %1")
                                                    .arg(ufficio->secondo)),
                      "");
        }
    }
    EXPECT_EQ(vk::test::plantedThatRan(server.conninfo()).toStdString(), "");
}
