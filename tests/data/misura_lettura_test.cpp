// The measure that holds the reads of the window's thread: the reads of one
// turn of the window's loop share it (a second read in the turn gets what
// the first left, never a measure of its own), the next turn has a new one,
// and on the server each read leaves the session's statement timeout as
// the administrator set it for the database, not at none.
#include "data/estrazioni_ricerca.h"
#include "data/stato_dati.h"
#include "platform/db/connection.h"
#include "platform/db/pg_engine.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "tests/data/company_fixture.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace {

class MisuraDelTurno : public vk::test::OnEachEngine {
protected:
    void TearDown() override {
        FineMisuraTurno(stato::archivi.WsModelli());
        FineDelTurno = nullptr;
        MisuraFinestra = {};
        vk::db::PgLink::control = nullptr;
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
    int reset = 0;
    vk::db::PgLink::control = [&](const QByteArray& sql) { return reset++ ? sql : QByteArrayLiteral("SELECT pg_sleep(1)"); };
    EXPECT_TRUE(leggi(ws, db, 10));
    vk::db::PgLink::control = nullptr;
    EXPECT_GE(reset, 1);
    EXPECT_NO_THROW(istruzione(db, 400));
    EXPECT_EQ(timeout(), "7s");
    db.close();
    ws.closeAll();
}
