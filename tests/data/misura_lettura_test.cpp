// The measure that holds the reads of the window's thread: the reads of one
// turn of the window's loop share it (a second read in the turn gets what
// the first left, never a measure of its own), the next turn has a new one,
// and on the server each read leaves the session's statement timeout as
// the administrator set it for the database, not at none; and a read past
// its measure comes back within it however long the server takes.
#include "data/estrazioni_ricerca.h"
#include "data/stato_dati.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/pg_engine.h"
#include "platform/db/probes.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "tests/data/company_fixture.h"
#include "tests/support/altro_programma.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

class MisuraDelTurno : public vk::test::OnEachEngine {
protected:
    void TearDown() override {
        FineMisuraTurno(stato::archivi.WsModelli());
        FineDelTurno = nullptr;
        MisuraFinestra = {};
    }
    // A turn whose end comes only when the test says.
    void turnoAperto() {
        FineDelTurno = [this](std::function<void()> fine) { fineTurni_.push_back(std::move(fine)); };
    }
    // A turn of the loop over: what the turn before asked to run at its end.
    void fineTurno() {
        for (const auto& fine : std::exchange(fineTurni_, {})) fine();
    }
    std::vector<std::function<void()>> fineTurni_;
};
VK_ON_EACH_ENGINE(MisuraDelTurno);

// What holds for a server's settings alone.
class MisuraDelTurnoSulServer : public MisuraDelTurno {};
INSTANTIATE_TEST_SUITE_P(, MisuraDelTurnoSulServer, ::testing::Values(vk::test::Engine::Server), vk::test::engineName);

// A statement that costs about the same work each time: on the files steps
// of the engine, on the server time.
void istruzione(const vk::db::Database& db, int quanto) {
    db.openSnapshot(db.onServer() ? QStringLiteral("SELECT pg_sleep(%1)").arg(quanto / 1000.0)
                                  : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                   "WHERE i < %1) SELECT COUNT(*) FROM n")
                                        .arg(quanto));
}
bool leggi(vk::db::Workspace& ws, const vk::db::Database& db, int quanto) {
    return LeggiEntroMisura(ws, [&] { istruzione(db, quanto); });
}

}  // namespace

TEST_P(MisuraDelTurno, TheReadsOfOneTurnShareOneMeasure) {
    vk::test::CompanyFixture ditta(GetParam());
    vk::db::Workspace& ws = stato::archivi.WsModelli();
    const vk::db::Database& db = stato::archivi.DbModelli;
    int quanto = 0;
    if (ditta.onServer()) {
        // 600 ms of a measure of 1000.
        MisuraFinestra = {std::numeric_limits<long>::max() / 2, 1000};
        quanto = 600;
    } else {
        // The steps that one read takes, found by halving a measure until
        // the read no longer fits: one fits a measure of `passi`, two do
        // not, since each takes more than half of it.
        MisuraFinestra = {1 << 20, 600000};
        quanto = 20000;
        ASSERT_TRUE(leggi(ws, db, quanto));
        while (MisuraFinestra.passi > 1000 && leggi(ws, db, quanto)) MisuraFinestra.passi /= 2;
        ASSERT_GT(MisuraFinestra.passi, 1000);
        MisuraFinestra.passi *= 2;
        ASSERT_TRUE(leggi(ws, db, quanto));
    }
    // Each read by itself where nobody tells the turn's end.
    EXPECT_TRUE(leggi(ws, db, quanto));
    EXPECT_TRUE(leggi(ws, db, quanto));
    // Two statements in one read: the second gets what the first left.
    EXPECT_FALSE(LeggiEntroMisura(ws, [&] {
        istruzione(db, quanto);
        istruzione(db, quanto);
    }));
    // Two in one turn: the second gets what the first left.
    turnoAperto();
    EXPECT_TRUE(leggi(ws, db, quanto));
    EXPECT_FALSE(leggi(ws, db, quanto));
    // Spent: a read asked later in the same turn does not begin.
    bool letta = false;
    EXPECT_FALSE(LeggiEntroMisura(ws, [&] { letta = true; }));
    EXPECT_FALSE(letta);
    // The next turn has a measure of its own.
    fineTurno();
    EXPECT_TRUE(leggi(ws, db, quanto));
    fineTurno();
    // A read on another connection in the same turn has a measure of that
    // connection's own, and leaves this one's as it was: spent.
    LuogoArchivio luogo = LuogoDi(ws, db);
    vk::db::Workspace altro;
    if (!luogo.server.isEmpty()) altro.connectServer(luogo.server);
    vk::db::Database suAltro = altro.openDatabase(luogo.percorso);
    EXPECT_TRUE(leggi(ws, db, quanto));
    EXPECT_TRUE(leggi(altro, suAltro, quanto));
    EXPECT_FALSE(leggi(ws, db, quanto));
    EXPECT_FALSE(leggi(altro, suAltro, quanto));
    fineTurno();
    EXPECT_TRUE(leggi(altro, suAltro, quanto));
    fineTurno();
    suAltro.close();
    altro.closeAll();
}

// On the server the administrator's statement timeout for the company's
// database is the session's again after every measured read, cut or not,
// and even where the server cut the RESET that gives it back (the measure's
// last millisecond can, on a busy machine).
TEST_P(MisuraDelTurnoSulServer, TheAdministratorsStatementTimeoutStaysTheSessions) {
    vk::test::CompanyFixture ditta(GetParam());
    const auto esegui = [&](const QString& sql) {
        PGconn* c = PQconnectdb(ditta.conninfo().toUtf8().constData());
        PGresult* r = PQexec(c, sql.toUtf8().constData());
        const QString valore = PQresultStatus(r) == PGRES_TUPLES_OK ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
        EXPECT_TRUE(PQresultStatus(r) == PGRES_TUPLES_OK || PQresultStatus(r) == PGRES_COMMAND_OK) << PQerrorMessage(c);
        PQclear(r);
        PQfinish(c);
        return valore;
    };
    esegui(QStringLiteral("DO $$ BEGIN EXECUTE format('ALTER DATABASE %I SET statement_timeout = %L', current_database(), '7s'); END $$"));
    // A session opened after the setting, as the program opens its own.
    LuogoArchivio luogo = LuogoDi(stato::archivi.WsModelli(), stato::archivi.DbModelli);
    vk::db::Workspace ws;
    ws.connectServer(luogo.server);
    vk::db::Database db = ws.openDatabase(luogo.percorso);
    const auto timeout = [&] { return db.openSnapshot(QStringLiteral("SHOW statement_timeout"))->field(QStringLiteral("statement_timeout")).toString(); };
    ASSERT_EQ(timeout(), "7s");
    MisuraFinestra = {std::numeric_limits<long>::max() / 2, 200};
    EXPECT_TRUE(leggi(ws, db, 10));
    EXPECT_EQ(timeout(), "7s");
    EXPECT_FALSE(leggi(ws, db, 500));
    EXPECT_EQ(timeout(), "7s");
    // The first RESET after a read cut as the timeout cuts it: a read the
    // program never measured, longer than the measure, still runs whole.
    // (The RESET is made before the first statement that no measure holds.)
    int reset = 0;
    {
        const vk::ProbeSlot<vk::db::Probes>::Installed sonde(vk::db::probes, {.timeoutStatement = [&](const QByteArray& sql) {
            if (!sql.startsWith("RESET")) return sql;
            return reset++ ? sql : QByteArrayLiteral("SELECT pg_sleep(1)");
        }});
        EXPECT_TRUE(leggi(ws, db, 10));
        EXPECT_NO_THROW(istruzione(db, 400));
    }
    EXPECT_GE(reset, 1);
    EXPECT_EQ(timeout(), "7s");
    db.close();
    ws.closeAll();
}

// A read past its measure comes back to the window within it whatever the
// server does: here the session's server process is stopped (kill -STOP, as
// a machine too busy to run it, or a hung server, leaves it), so that its
// own timer never cuts anything. The read is told cut while the process is
// still stopped; once it runs again the session serves the statements that
// follow, a save and a measured read among them, with the administrator's
// timeout as it was.
class MisuraSulServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (vk::test::serverConnInfo().isEmpty()) GTEST_SKIP() << "VORKAN_TEST_PG is not set: no server to test on";
        ditta = std::make_unique<vk::test::CompanyFixture>(vk::test::Engine::Server);
        suo = timeout();
    }
    void TearDown() override { MisuraFinestra = {}; }
    // The session's own statement_timeout, as the server shows it.
    QString timeout() const {
        return db().openSnapshot(QStringLiteral("SHOW statement_timeout"))->field(QStringLiteral("statement_timeout")).toString();
    }
    vk::db::Workspace& ws() const { return stato::archivi.WsModelli(); }
    const vk::db::Database& db() const { return stato::archivi.DbModelli; }
    QString processo() const { return db().openSnapshot(QStringLiteral("SELECT pg_backend_pid() AS p"))->field(QStringLiteral("p")).toString(); }

    std::unique_ptr<vk::test::CompanyFixture> ditta;
    // The timeout the session had before the test.
    QString suo;
};

// What lets a session held up go once the test is past the statement that
// waited for it, or at the latest a long while after the guard began: a
// test that would wait for ever fails instead. `poi` is told which.
class Guardia {
public:
    explicit Guardia(std::function<void(bool scaduta)> poi)
        : filo_([this, poi = std::move(poi)] {
              std::unique_lock<std::mutex> l(m_);
              scaduta_ = !finita_.wait_for(l, std::chrono::seconds(20), [&] { return fine_; });
              poi(scaduta_);
          }) {}
    ~Guardia() { finita(); }
    // The test is past it: true when the guard had let go before.
    bool finita() {
        {
            std::lock_guard<std::mutex> l(m_);
            fine_ = true;
        }
        finita_.notify_all();
        if (filo_.joinable()) filo_.join();
        return scaduta_;
    }

private:
    std::mutex m_;
    std::condition_variable finita_;
    bool fine_ = false, scaduta_ = false;
    std::thread filo_;
};

TEST_F(MisuraSulServer, AReadPastItsMeasureComesBackWithinItWhateverTheServerDoes) {
    const auto processo = pid_t(this->processo().toLongLong());
    ASSERT_EQ(::kill(processo, SIGSTOP), 0);
    // The process runs again when the read is back: a read that waited for
    // it comes back only once the guard lets it go.
    Guardia guardia([processo](bool) { ::kill(processo, SIGCONT); });
    MisuraFinestra = {std::numeric_limits<long>::max() / 2, 200};
    const bool letta = leggi(ws(), db(), 10);
    EXPECT_FALSE(guardia.finita()) << "the read came back only once the server's process ran again";
    EXPECT_FALSE(letta);
    ditta->sql(QStringLiteral("UPDATE ModelloBase SET BolKey = BolKey WHERE BolKey < 0"));
    EXPECT_EQ(timeout(), suo);
    MisuraFinestra = {std::numeric_limits<long>::max() / 2, 20000};
    EXPECT_TRUE(leggi(ws(), db(), 10));
    EXPECT_EQ(timeout(), suo);
}

// The cancel of a read past its measure may be lost on its way (the
// network drops it, or a server process held up takes it as if idle): it
// is asked again, so that the read ends and the session serves what
// follows. Here the server runs the read under no timeout of its own (the
// statement that would set it stands in for nothing), so that the
// program's cancel alone can end it, and the first cancel is lost.
TEST_F(MisuraSulServer, AReadWhoseCancelIsLostOnItsWayStillEnds) {
    const QString processo = this->processo();
    std::atomic<int> chiesti{0};
    std::optional<vk::ProbeSlot<vk::db::Probes>::Installed> sonde;
    sonde.emplace(vk::db::probes,
                  vk::db::Probes{.timeoutStatement = [](const QByteArray& sql) { return sql.startsWith("SET") ? QByteArrayLiteral("SELECT 1") : sql; },
                                 .cancelGoes = [&] { return chiesti++ > 0; }});
    MisuraFinestra = {std::numeric_limits<long>::max() / 2, 200};
    EXPECT_FALSE(leggi(ws(), db(), 3600 * 1000));
    // The read still running a long while after is cancelled from another
    // session, so that the test goes on to fail.
    Guardia guardia([conninfo = ditta->conninfo(), processo](bool scaduta) {
        if (!scaduta) return;
        PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
        PQclear(PQexec(c, QStringLiteral("SELECT pg_cancel_backend(%1)").arg(processo).toUtf8().constData()));
        PQfinish(c);
    });
    EXPECT_EQ(timeout(), suo);
    EXPECT_FALSE(guardia.finita()) << "the read ran on until another session cancelled it";
    sonde.reset();
    EXPECT_GE(chiesti, 2);
    MisuraFinestra = {std::numeric_limits<long>::max() / 2, 20000};
    EXPECT_TRUE(leggi(ws(), db(), 10));
}

// On the files each measured read judges its own wait for another
// program's lock: after a read cut by a lock, and reads that met none, a
// read that meets a brief save of another program long after waits it out
// within its measure, and one that meets a longer save is left to be read
// apart; neither fails at once as if the first lock had held all along. A
// lock that holds on through reads cut one after another is told once they
// have waited the busy timeout in all.
TEST_P(MisuraDelTurno, EachMeasuredReadJudgesItsOwnWaitForAnotherProgramsLock) {
    vk::test::CompanyFixture ditta(GetParam());
    if (ditta.onServer()) GTEST_SKIP() << "a lock of the files";
    vk::db::Workspace& ws = stato::archivi.WsModelli();
    const vk::db::Database& db = stato::archivi.DbModelli;
    // A short busy timeout, which the pause below outlasts; a measure that
    // a held lock outlasts.
    const int timeout = ws.connection().busyTimeout();
    ws.setBusyTimeout(300);
    MisuraFinestra = {std::numeric_limits<long>::max() / 2, 100};
    vk::test::AltroProgramma altro(ditta.doganaPath(), QString());
    const auto dichiarazioni = [&] { db.openSnapshot(QStringLiteral("SELECT COUNT(*) AS n FROM ModelloBase")); };
    // Cut by the lock: left to be read apart.
    ASSERT_TRUE(altro.blocca());
    EXPECT_FALSE(LeggiEntroMisura(ws, dichiarazioni));
    altro.libera();
    // The window's other reads meet no lock; the operator pauses past the
    // busy timeout.
    dichiarazioni();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // Another save holds the file a moment: it ends as the read begins to
    // wait for it.
    ASSERT_TRUE(altro.blocca());
    int attese = 0;
    bool letta = false;
    {
        const vk::ProbeSlot<vk::db::Probes>::Installed sonde(vk::db::probes, {.lockWait = [&](int) {
            if (attese++ == 0) altro.libera();
        }});
        EXPECT_NO_THROW(letta = LeggiEntroMisura(ws, dichiarazioni));
    }
    EXPECT_GE(attese, 1);
    EXPECT_TRUE(letta);
    // A save longer than the measure: the read is left to be made apart.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_TRUE(altro.blocca());
    letta = true;
    EXPECT_NO_THROW(letta = LeggiEntroMisura(ws, dichiarazioni));
    EXPECT_FALSE(letta);
    altro.libera();
    // A lock that holds on: the reads cut by it one after another wait for
    // it no longer in all than the busy timeout, then tell it as the lock's.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ws.setBusyTimeout(1000);
    ASSERT_TRUE(altro.blocca());
    int tagliate = 0;
    bool detta = false;
    try {
        while (tagliate < 30 && !LeggiEntroMisura(ws, dichiarazioni)) ++tagliate;
    } catch (const vk::db::DbError& e) {
        detta = e.number() == vk::db::errBusy;
    }
    altro.libera();
    EXPECT_TRUE(detta);
    EXPECT_GE(tagliate, 1);
    ws.setBusyTimeout(timeout);
}
