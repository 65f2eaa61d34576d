// The layer on both engines where programs meet: saves of several programs,
// transactions aborted by a failure, and, on the server, what only a server
// has: connection strings, a server out of reach, a session cut off in the
// middle of a save, and writers of two computers taking turns.
#include "platform/core/stop_signal.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "tests/support/db_errors.h"
#include "tests/support/engines.h"
#include "tests/support/old_lock_keys.h"
#include "tests/support/server_db.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace vk::db;
using vk::test::errorOf;
using vk::test::textOf;
using vk::test::EngineTest;

namespace {

const char* kRighe = R"(
CREATE TABLE "Righe" ("Rif" INTEGER NOT NULL DEFAULT 0, "Num" INTEGER NOT NULL DEFAULT 0, "Valore" INTEGER);
CREATE UNIQUE INDEX "Righe_primaria" ON "Righe" ("Rif", "Num");
INSERT INTO "Righe" VALUES (1,1,0),(1,2,0),(2,1,0);
)";

QList<qint64> column(const Database& db, const QString& sql) {
    QList<qint64> out;
    auto rs = db.openSnapshot(sql);
    for (; !rs->eof(); rs->moveNext()) out << rs->field(rs->fieldName(0)).toLongLong();
    return out;
}

class TransactionsEngines : public EngineTest {};
VK_BOTH_ENGINES(TransactionsEngines);

// Server only: these tests need a server (and are skipped without one).
class ServerOnly : public EngineTest {
protected:
    // Two computers' programs on one company, each with a session of its
    // own: Rossi's on PC-DOGANA and Bianchi's on PC2, Bianchi's logged in
    // as `login` (none: as Rossi's), with `before` opened first (none:
    // nothing). Rossi holds the company's turn, his
    // transaction having added one to every Valore of `table`; Bianchi
    // waits for a turn no longer than 200 ms.
    struct TurnHeld {
        Workspace first, second;
        Database dbFirst, before, dbSecond;
        QString table;
        // Bianchi's save: ten more on every Valore.
        void save() {
            Transaction t(second);
            dbSecond.execute(QStringLiteral("UPDATE %1 SET Valore = Valore + 10").arg(table));
            t.commit();
        }
        // Rossi commits; Bianchi's save then goes through, after his.
        void bothSaved() {
            first.commitTrans();
            save();
            EXPECT_EQ(column(dbFirst, QStringLiteral("SELECT DISTINCT Valore FROM %1").arg(table)), QList<qint64>{11});
        }
    };
    void holdTurn(TurnHeld& turn, const QString& path, const QString& table, const QString& login = {},
                  const QString& before = {}) {
        use(turn.first);
        if (login.isEmpty()) use(turn.second);
        else turn.second.connectServer(conninfo() + QStringLiteral(" user=") + login);
        turn.first.setIdentity(QStringLiteral("rossi"), QStringLiteral("PC-DOGANA"));
        turn.second.setIdentity(QStringLiteral("bianchi"), QStringLiteral("PC2"));
        turn.table = table;
        turn.dbFirst = turn.first.openDatabase(path);
        if (!before.isEmpty()) turn.before = turn.second.openDatabase(before);
        turn.dbSecond = turn.second.openDatabase(path);
        turn.second.setBusyTimeout(200);
        turn.first.beginTrans();
        turn.dbFirst.execute(QStringLiteral("UPDATE %1 SET Valore = Valore + 1").arg(table));
    }
    static constexpr const char* kHolder = "Couldn't update; currently locked by user rossi on machine PC-DOGANA";
};
INSTANTIATE_TEST_SUITE_P(, ServerOnly, ::testing::Values(vk::test::Engine::Server), vk::test::engineName);

}  // namespace

TEST_P(TransactionsEngines, AFailedStatementAbortsTheTransactionUntilTheOutermostRollback) {
    Workspace ws;
    use(ws);
    auto db = ws.openDatabase(make(QStringLiteral("dogana.mdb"), kRighe));
    auto rs = db.openTable(QStringLiteral("Righe"));
    rs->setIndex(QStringLiteral("primaria"));
    {
        Transaction outer(ws);
        db.execute(QStringLiteral("UPDATE Righe SET Valore = 7 WHERE Rif = 1"));
        {
            Transaction inner(ws);
            rs->addNew();
            rs->setField(QStringLiteral("Rif"), 2);
            rs->setField(QStringLiteral("Num"), 1);
            EXPECT_EQ(errorOf([&] { rs->update(); }), 3022);
            rs->cancelUpdate();
            EXPECT_TRUE(outer.aborted());
            // Every later statement is refused with the first error.
            EXPECT_EQ(errorOf([&] { db.execute(QStringLiteral("UPDATE Righe SET Valore = 8")); }), 3022);
            EXPECT_EQ(errorOf([&] { db.openSnapshot(QStringLiteral("SELECT count(*) FROM Righe")); }), 3022);
            EXPECT_EQ(errorOf([&] { inner.commit(); }), 3022);
        }
        EXPECT_EQ(errorOf([&] { outer.commit(); }), 3022);
    }
    EXPECT_EQ(ws.transactionDepth(), 0);
    EXPECT_EQ(column(db, QStringLiteral("SELECT Valore FROM Righe ORDER BY Rif, Num")), (QList<qint64>{0, 0, 0}));
    // A nested level rolled back alone keeps the rest of the transaction.
    {
        Transaction outer(ws);
        db.execute(QStringLiteral("UPDATE Righe SET Valore = 1 WHERE Rif = 1"));
        {
            Transaction inner(ws);
            db.execute(QStringLiteral("UPDATE Righe SET Valore = 2 WHERE Rif = 2"));
        }
        outer.commit();
    }
    EXPECT_EQ(column(db, QStringLiteral("SELECT Valore FROM Righe ORDER BY Rif, Num")), (QList<qint64>{1, 1, 0}));
}

TEST_P(TransactionsEngines, AStatementRunForManyRowsWritesThemAllOrStopsAtTheFirstFailure) {
    Workspace ws;
    use(ws);
    auto db = ws.openDatabase(make(QStringLiteral("dogana.mdb"), kRighe));
    const auto valori = [&db] { return column(db, QStringLiteral("SELECT Valore FROM Righe ORDER BY Rif, Num")); };
    Statement& aggiorna = ws.connection().statement(QStringLiteral("UPDATE Righe SET Valore = ? WHERE Rif = ? AND Num = ?"));
    {
        Transaction t(ws);
        aggiorna.runEach({{10, 1, 1}, {20, 1, 2}, {30, 2, 1}});
        t.commit();
    }
    EXPECT_EQ(valori(), (QList<qint64>{10, 20, 30}));
    // Run again, with null among the values: the statement is ready for it.
    aggiorna.runEach({{QVariant(), 1, 2}});
    EXPECT_EQ(column(db, QStringLiteral("SELECT count(*) FROM Righe WHERE Valore IS NULL")), (QList<qint64>{1}));

    // The second of three new rows takes a key already there: the failure is
    // the single run's, the transaction is aborted, and nothing stays.
    Statement& inserisci = ws.connection().statement(QStringLiteral("INSERT INTO Righe (Rif, Num, Valore) VALUES (?, ?, ?)"));
    {
        Transaction t(ws);
        EXPECT_EQ(errorOf([&] { inserisci.runEach({{3, 1, 1}, {1, 1, 2}, {3, 2, 3}}); }), 3022);
        EXPECT_TRUE(t.aborted());
    }
    EXPECT_EQ(column(db, QStringLiteral("SELECT count(*) FROM Righe")), (QList<qint64>{3}));
    // The session goes on as before, the failed statement too.
    inserisci.runEach({{3, 1, 1}, {3, 2, 3}});
    EXPECT_EQ(column(db, QStringLiteral("SELECT Valore FROM Righe WHERE Rif = 3 ORDER BY Num")), (QList<qint64>{1, 3}));
    aggiorna.runEach({});
}

// Rows added ahead (sent to a server without waiting for each answer) are
// what the transaction reads next and what it keeps; one that fails fails
// the transaction at the next statement at the latest, and nothing stays.
TEST_P(TransactionsEngines, RowsAddedAheadAreReadBackOrFailTheTransactionByTheNextStatement) {
    Workspace ws;
    use(ws);
    auto db = ws.openDatabase(make(QStringLiteral("dogana.mdb"), kRighe));
    auto rs = db.openTable(QStringLiteral("Righe"));
    rs->setIndex(QStringLiteral("primaria"));
    const auto aggiungi = [&rs](int rif, int num, int valore) {
        rs->addNew();
        rs->setField(QStringLiteral("Rif"), rif);
        rs->setField(QStringLiteral("Num"), num);
        rs->setField(QStringLiteral("Valore"), valore);
        rs->updateAhead();
    };
    const auto conta = [&db](int rif) {
        return column(db, QStringLiteral("SELECT count(*) FROM Righe WHERE Rif = %1").arg(rif)).value(0);
    };
    const bool server = GetParam() == vk::test::Engine::Server;

    // More rows than go out before their answers are read.
    {
        Transaction t(ws);
        for (int n = 1; n <= 150; ++n) aggiungi(5, n, n);
        rs->setBookmark(rs->lastModified());
        EXPECT_EQ(rs->field(QStringLiteral("Num")).toInt(), 150);
        EXPECT_EQ(column(db, QStringLiteral("SELECT sum(Valore) FROM Righe WHERE Rif = 5")), (QList<qint64>{150 * 151 / 2}));
        t.commit();
    }
    EXPECT_EQ(conta(5), 150);

    // The second of three rows takes a key already there.
    const auto treRighe = [&] {
        aggiungi(6, 1, 1);
        aggiungi(1, 1, 2);
        aggiungi(6, 2, 3);
    };
    {
        Transaction t(ws);
        // On the server the rows go without waiting: the adds say nothing.
        if (server) {
            EXPECT_EQ(errorOf(treRighe), 0);
        }
        EXPECT_EQ(errorOf([&] {
                      if (!server) treRighe();
                      db.execute(QStringLiteral("UPDATE Righe SET Valore = 9 WHERE Rif = 2"));
                  }),
                  3022);
        if (rs->editMode() != EditMode::None) rs->cancelUpdate();
        EXPECT_TRUE(t.aborted());
        EXPECT_EQ(errorOf([&] { t.commit(); }), 3022);
    }
    EXPECT_EQ(conta(6), 0);
    EXPECT_EQ(column(db, QStringLiteral("SELECT Valore FROM Righe WHERE Rif = 2")), (QList<qint64>{0}));

    // Still unanswered at the commit: the commit fails with it.
    {
        Transaction t(ws);
        EXPECT_EQ(errorOf([&] {
                      aggiungi(7, 1, 1);
                      aggiungi(1, 2, 2);
                      t.commit();
                  }),
                  3022);
        if (rs->editMode() != EditMode::None) rs->cancelUpdate();
    }
    EXPECT_EQ(ws.transactionDepth(), 0);
    EXPECT_EQ(conta(7), 0);

    // A rollback undoes them whatever they said, and the session goes on.
    {
        Transaction t(ws);
        aggiungi(8, 1, 1);
        if (server) aggiungi(1, 1, 1);
    }
    EXPECT_EQ(conta(8), 0);
    // Outside a transaction a row is written, or refused, at once.
    aggiungi(8, 1, 1);
    EXPECT_EQ(errorOf([&] { aggiungi(8, 1, 2); }), 3022);
    rs->cancelUpdate();
    EXPECT_EQ(column(db, QStringLiteral("SELECT Valore FROM Righe WHERE Rif = 8")), (QList<qint64>{1}));
}

TEST_P(TransactionsEngines, AnotherUsersLockNamesHimAndGoesWithHisSession) {
    const QString path = make(QStringLiteral("tabdog.mdb"), kRighe);
    Workspace holder, other;
    use(holder);
    use(other);
    holder.setIdentity(QStringLiteral("rossi"), QStringLiteral("PC-DOGANA"));
    other.setIdentity(QStringLiteral("bianchi"), QStringLiteral("PC2"));
    auto dbH = holder.openDatabase(path);
    auto dbO = other.openDatabase(path);
    auto held = dbH.openTable(QStringLiteral("Righe"));
    held->setIndex(QStringLiteral("primaria"));
    held->seek(QStringLiteral("="), {1, 2});
    held->edit();
    auto rs = dbO.openTable(QStringLiteral("Righe"));
    rs->setIndex(QStringLiteral("primaria"));
    rs->seek(QStringLiteral("="), {1, 2});
    EXPECT_EQ(textOf([&] { rs->edit(); }), QStringLiteral("Couldn't update; currently locked by user rossi on machine PC-DOGANA"));
    EXPECT_EQ(errorOf([&] { rs->deleteRecord(); }), 3260);
    // The holder saves: the row is free, and shows his change.
    held->setField(QStringLiteral("Valore"), 3);
    held->update();
    rs->edit();
    EXPECT_EQ(rs->field(QStringLiteral("Valore")).toInt(), 3);
    rs->cancelUpdate();
    // A lock held when its workspace closes goes with it.
    held->seek(QStringLiteral("="), {2, 1});
    held->edit();
    rs->seek(QStringLiteral("="), {2, 1});
    EXPECT_EQ(errorOf([&] { rs->edit(); }), 3260);
    held.reset();
    dbH.close();
    holder.closeAll();
    rs->edit();
    rs->cancelUpdate();
}

TEST_P(TransactionsEngines, LocksTakenInOneBatchHoldTogetherAndGoWithTheirEdits) {
    const QString path = make(QStringLiteral("dogana.mdb"), kRighe);
    Workspace holder, other;
    use(holder);
    use(other);
    other.setIdentity(QStringLiteral("bianchi"), QStringLiteral("PC2"));
    auto dbH = holder.openDatabase(path);
    auto dbO = other.openDatabase(path);
    auto first = dbH.openTable(QStringLiteral("Righe"));
    auto second = dbH.openTable(QStringLiteral("Righe"));
    for (auto* rs : {&first, &second}) (*rs)->setIndex(QStringLiteral("primaria"));
    auto rs = dbO.openTable(QStringLiteral("Righe"));
    rs->setIndex(QStringLiteral("primaria"));
    const auto othersEdit = [&](int rif, int num) {
        return errorOf([&] {
            rs->seek(QStringLiteral("="), {rif, num});
            rs->edit();
            rs->cancelUpdate();
        });
    };
    {
        Connection::LockBatch batch(holder.connection(), dbH.schemaName());
        first->seek(QStringLiteral("="), {1, 1});
        first->edit();
        second->seek(QStringLiteral("="), {1, 2});
        second->edit();
        batch.commit();
    }
    EXPECT_EQ(othersEdit(1, 1), 3260);
    EXPECT_EQ(othersEdit(1, 2), 3260);
    EXPECT_EQ(othersEdit(2, 1), 0);
    first->cancelUpdate();
    second->cancelUpdate();
    EXPECT_EQ(othersEdit(1, 1), 0);
    EXPECT_EQ(othersEdit(1, 2), 0);
    // A batch left uncommitted takes nothing once its edits end.
    {
        Connection::LockBatch batch(holder.connection(), dbH.schemaName());
        first->seek(QStringLiteral("="), {2, 1});
        first->edit();
        first->cancelUpdate();
    }
    EXPECT_EQ(othersEdit(2, 1), 0);
}

// Rows put into edit together (a model's articles for the freight share-out):
// another user's lock on one of them refuses them all, naming him, inside a
// transaction and outside one, and leaves none of them taken.
TEST_P(TransactionsEngines, RowsPutIntoEditTogetherAreRefusedWholeWhenAnotherUserHoldsOne) {
    const QString path = make(QStringLiteral("dogana.mdb"), kRighe);
    Workspace holder, other;
    use(holder);
    use(other);
    holder.setIdentity(QStringLiteral("rossi"), QStringLiteral("PC-DOGANA"));
    other.setIdentity(QStringLiteral("bianchi"), QStringLiteral("PC2"));
    auto dbH = holder.openDatabase(path);
    auto dbO = other.openDatabase(path);
    const QList<qint64> ids = column(dbO, QStringLiteral("SELECT rowid FROM Righe ORDER BY Rif, Num"));
    const std::vector<qint64> rows(ids.begin(), ids.end());
    ASSERT_EQ(rows.size(), 3u);
    Connection& c = other.connection();
    const QString schema = dbO.schemaName(), table = QStringLiteral("Righe");
    auto held = dbH.openTable(table);
    held->setIndex(QStringLiteral("primaria"));
    const auto holdersEdit = [&](int rif, int num) {
        return errorOf([&] {
            held->seek(QStringLiteral("="), {rif, num});
            held->edit();
            held->cancelUpdate();
        });
    };
    held->seek(QStringLiteral("="), {1, 2});
    held->edit();
    const QString refused = QStringLiteral("Couldn't update; currently locked by user rossi on machine PC-DOGANA");
    {
        Transaction t(other);
        EXPECT_EQ(textOf([&] { c.acquireLocks(schema, table, rows); }), refused);
    }
    EXPECT_EQ(textOf([&] { c.acquireLocks(schema, table, rows); }), refused);
    held->cancelUpdate();
    EXPECT_EQ(holdersEdit(1, 1), 0) << "the row before the refused one stayed taken";

    // All free: inside a transaction nothing is written, outside each is taken.
    {
        Transaction t(other);
        EXPECT_TRUE(c.acquireLocks(schema, table, rows).empty());
        t.commit();
    }
    EXPECT_EQ(holdersEdit(2, 1), 0);
    EXPECT_EQ(c.acquireLocks(schema, table, rows), rows);
    EXPECT_EQ(holdersEdit(2, 1), 3260);
    for (const qint64 row : rows) c.releaseLock({schema, table, row});
    EXPECT_EQ(holdersEdit(2, 1), 0);
}

TEST_P(ServerOnly, APasswordInTheSettingsIsRefusedAndNeverUsed) {
    for (const QString& conninfo : {conninfo() + QStringLiteral(" password=segreta"),
                                    QStringLiteral("postgresql://op:segreta@localhost:5999/ditta"),
                                    QStringLiteral("postgresql://localhost/ditta?password=segreta")}) {
        Workspace ws;
        try {
            ws.connectServer(conninfo);
            FAIL() << "connected with a password in the settings: " << conninfo.toStdString();
        } catch (const DbError& e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral(".pgpass"))) << e.description().toStdString();
            EXPECT_FALSE(e.description().contains(QStringLiteral("segreta")));
        }
        EXPECT_FALSE(ws.onServer());
    }
}

TEST_P(ServerOnly, AServerOutOfReachAMissingDatabaseAndAnUnknownUserAreToldApart) {
    struct Case {
        QString conninfo;
        QString words;
    } cases[] = {
        {QStringLiteral("host=/nonexistent/vorkan-socket port=5999 dbname=ditta connect_timeout=3"), QStringLiteral("non risponde")},
        {conninfo() + QStringLiteral(" dbname=vorkan_nessuna_ditta"), QStringLiteral("non esiste")},
        {conninfo() + QStringLiteral(" user=vorkan_nessun_utente"), QStringLiteral("non lascia collegare l'utente vorkan_nessun_utente")},
    };
    for (const Case& c : cases) {
        Workspace ws;
        const QString text = textOf([&] { ws.connectServer(c.conninfo); });
        EXPECT_TRUE(text.contains(c.words)) << text.toStdString();
        EXPECT_FALSE(ws.onServer());
    }
    // A company file without its schema in the database is missing, like a file.
    Workspace ws;
    use(ws);
    EXPECT_TRUE(ws.onServer());
    EXPECT_EQ(errorOf([&] { ws.openDatabase(QStringLiteral("/dati/ditta/Completo.mdb")); }), 3024);
}

TEST_P(ServerOnly, ASessionCutOffInTheMiddleOfASaveIsToldAndTheServerKeepsNothingOfIt) {
    const QString path = make(QStringLiteral("dogana.mdb"), kRighe);
    Workspace ws, admin;
    use(ws);
    use(admin);
    auto db = ws.openDatabase(path);
    auto check = admin.openDatabase(path);
    // The server ends the session `d` is reached through, as a cut cable would.
    const auto tronca = [&check](const Database& d) {
        const qint64 pid = column(d, QStringLiteral("SELECT pg_backend_pid()")).value(0);
        ASSERT_GT(pid, 0);
        check.execute(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
        QThread::msleep(100);
    };
    const auto valori = [&check] { return column(check, QStringLiteral("SELECT Valore FROM Righe ORDER BY Rif, Num")); };
    // A session again, after the one cut off.
    const auto riapri = [&](Database& d) {
        d.close();
        ws.closeAll();
        return ws.openDatabase(path);
    };
    {
        Transaction t(ws);
        db.execute(QStringLiteral("UPDATE Righe SET Valore = 5 WHERE Rif = 1"));
        tronca(db);
        const QString text = textOf([&] { db.execute(QStringLiteral("UPDATE Righe SET Valore = 5 WHERE Rif = 2")); });
        EXPECT_TRUE(text.contains(QStringLiteral("interrotta"))) << text.toStdString();
        EXPECT_TRUE(t.aborted());
        EXPECT_NE(errorOf([&] { t.commit(); }), 0);
    }
    EXPECT_EQ(ws.transactionDepth(), 0);
    EXPECT_EQ(valori(), (QList<qint64>{0, 0, 0}));

    // Cut off just before the commit: the commit fails, and leaves nothing open.
    auto again = riapri(db);
    ws.beginTrans();
    again.execute(QStringLiteral("UPDATE Righe SET Valore = 6"));
    tronca(again);
    EXPECT_NE(errorOf([&] { ws.commitTrans(); }), 0);
    EXPECT_EQ(ws.transactionDepth(), 0);
    EXPECT_EQ(valori(), (QList<qint64>{0, 0, 0}));

    // Cut off before rows sent together: told the same way, nothing kept.
    auto third = riapri(again);
    {
        Transaction t(ws);
        third.execute(QStringLiteral("UPDATE Righe SET Valore = 7 WHERE Rif = 2"));
        tronca(third);
        Statement& aggiorna = ws.connection().statement(QStringLiteral("UPDATE Righe SET Valore = ? WHERE Rif = ? AND Num = ?"));
        const QString text = textOf([&] { aggiorna.runEach({{8, 1, 1}, {9, 1, 2}}); });
        EXPECT_TRUE(text.contains(QStringLiteral("interrotta"))) << text.toStdString();
        EXPECT_TRUE(t.aborted());
    }
    EXPECT_EQ(ws.transactionDepth(), 0);
    EXPECT_EQ(valori(), (QList<qint64>{0, 0, 0}));

    // Cut off while rows added ahead are still unanswered: the commit tells
    // it, and nothing is kept.
    auto fourth = riapri(third);
    {
        auto rs = fourth.openTable(QStringLiteral("Righe"));
        Transaction t(ws);
        const auto aggiungi = [&rs](int num) {
            rs->addNew();
            rs->setField(QStringLiteral("Rif"), 4);
            rs->setField(QStringLiteral("Num"), num);
            rs->updateAhead();
        };
        aggiungi(1);
        tronca(fourth);
        const QString text = textOf([&] {
            aggiungi(2);
            t.commit();
        });
        EXPECT_TRUE(text.contains(QStringLiteral("interrotta"))) << text.toStdString();
    }
    EXPECT_EQ(ws.transactionDepth(), 0);
    EXPECT_EQ(column(check, QStringLiteral("SELECT count(*) FROM Righe WHERE Rif = 4")), (QList<qint64>{0}));
}

TEST_P(ServerOnly, WritersOfTwoComputersTakeTurnsAndOneKeptOutPastTheWaitFailsCleanly) {
    TurnHeld turn;
    holdTurn(turn, make(QStringLiteral("dogana.mdb"), kRighe), QStringLiteral("Righe"));
    Workspace &first = turn.first, &second = turn.second;
    Database &dbFirst = turn.dbFirst, &dbSecond = turn.dbSecond;

    // A short wait: the second writer's transaction is begun aborted with
    // the engine's busy error, which its first statement reports.
    {
        Transaction t(second);
        EXPECT_EQ(errorOf([&] { dbSecond.execute(QStringLiteral("UPDATE Righe SET Valore = Valore + 10")); }), 5);
    }
    EXPECT_EQ(second.transactionDepth(), 0);

    // A long enough wait: the second writer goes on once the first commits,
    // and reads what the first wrote (a counter never taken twice).
    second.setBusyTimeout(10000);
    std::atomic<qint64> waited{0};
    std::thread other([&] {
        QElapsedTimer clock;
        clock.start();
        Transaction t(second);
        const qint64 seen = column(dbSecond, QStringLiteral("SELECT max(Valore) FROM Righe")).value(0);
        waited = clock.elapsed();
        dbSecond.execute(QStringLiteral("UPDATE Righe SET Valore = ?"), {seen + 10});
        t.commit();
    });
    QThread::msleep(300);
    first.commitTrans();
    other.join();
    EXPECT_GE(waited.load(), 250);
    EXPECT_EQ(column(dbFirst, QStringLiteral("SELECT DISTINCT Valore FROM Righe")), QList<qint64>{11});
}

// A save kept out past the wait by another computer's transaction names
// that computer's user, and so does an edit kept out by the same turn: with
// the engine's busy error still, which the screens offer to try again.
TEST_P(ServerOnly, ASaveKeptOutByAnotherComputersTurnNamesWhoHoldsIt) {
    TurnHeld turn;
    holdTurn(turn, make(QStringLiteral("dogana.mdb"), kRighe), QStringLiteral("Righe"));
    const auto save = [&] { turn.save(); };
    auto rs = turn.dbSecond.openTable(QStringLiteral("Righe"));
    rs->setIndex(QStringLiteral("primaria"));
    rs->seek(QStringLiteral("="), {1, 1});
    const auto edit = [&] { rs->edit(); };
    for (const auto& kept : {std::function<void()>(save), std::function<void()>(edit)}) {
        EXPECT_EQ(errorOf(kept), errBusy);
        EXPECT_EQ(textOf(kept).toStdString(), kHolder);
        EXPECT_EQ(turn.second.transactionDepth(), 0);
    }
    turn.bothSaved();
    edit();
    rs->cancelUpdate();
}

// A user and a computer whose names the server cuts in the session's name
// (it keeps 63 bytes of it) are named whole by a save kept out by their
// turn, as the lock row of a record their program holds in edit keeps them.
TEST_P(ServerOnly, ASaveKeptOutByATurnNamesItsHolderWholeWhereTheServerCutTheName) {
    const QString user = QStringLiteral("amministrazione.doganale.rossi");
    const QString computer = QStringLiteral("postazione-sportello-clienti.ufficio-milano.example");
    Workspace first, second;
    use(first);
    use(second);
    first.setIdentity(user, computer);
    second.setIdentity(QStringLiteral("bianchi"), QStringLiteral("PC2"));
    const QString path = make(QStringLiteral("dogana.mdb"), kRighe);
    auto dbFirst = first.openDatabase(path);
    auto dbSecond = second.openDatabase(path);
    second.setBusyTimeout(200);
    auto held = dbFirst.openTable(QStringLiteral("Righe"));
    held->setIndex(QStringLiteral("primaria"));
    held->seek(QStringLiteral("="), {1, 1});
    held->edit();
    first.beginTrans();
    dbFirst.execute(QStringLiteral("UPDATE Righe SET Valore = Valore + 1 WHERE Rif = 2"));
    const QString text = textOf([&] {
        Transaction t(second);
        dbSecond.execute(QStringLiteral("UPDATE Righe SET Valore = Valore + 10"));
        t.commit();
    });
    EXPECT_EQ(text.toStdString(),
              QStringLiteral("Couldn't update; currently locked by user %1 on machine %2").arg(user, computer).toStdString());
    first.rollback();
    held->cancelUpdate();
}

// A role given the tables of one of the company's schemas, and only the
// reading of another, takes the company's turn where it may write: its save
// waits behind another's transaction and names who holds it.
TEST_P(ServerOnly, ARoleThatMayWriteOneSchemaTakesTheTurnThere) {
    const QString dogana = make(QStringLiteral("dogana.mdb"), kRighe);
    // Table names are unique across the company's files.
    const QString tabdog = make(QStringLiteral("tabdog.mdb"), QString::fromLatin1(kRighe).replace(QStringLiteral("Righe"), QStringLiteral("Voci")));
    vk::test::ServerRoles roles({QStringLiteral("operatore")}, conninfo());
    ASSERT_TRUE(roles.ok());
    ASSERT_TRUE(vk::test::runOnServer(conninfo(), QStringLiteral("GRANT USAGE ON SCHEMA dogana, tabdog TO %1; "
                                                                 "GRANT SELECT ON ALL TABLES IN SCHEMA dogana TO %1; "
                                                                 "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA tabdog TO %1")
                                                      .arg(roles[0])));
    TurnHeld turn;
    holdTurn(turn, tabdog, QStringLiteral("Voci"), roles[0], dogana);
    EXPECT_EQ(textOf([&] { turn.save(); }).toStdString(), kHolder);
    turn.bothSaved();
}

// A login with no right on the company but the CONNECT every role has holds
// every advisory key the program once ordered the company's writes and kept
// its rows by, and gives its session the name of a holder whose session has
// ended: a save, an edit and the check of another's lock inside a
// transaction go through, none waiting for it.
TEST_P(ServerOnly, ALoginWithoutRightsOnTheCompanyStopsNoSaveNorEdit) {
    const QString path = make(QStringLiteral("dogana.mdb"), kRighe);
    vk::test::ServerRoles roles({QStringLiteral("intruso")}, conninfo());
    ASSERT_TRUE(roles.ok());
    vk::test::BareSession intruder(conninfo() + QStringLiteral(" user=") + roles[0]);
    ASSERT_TRUE(intruder.ok());
    for (const QString& key : vk::test::oldLockKeys(QStringLiteral("dogana"), QStringLiteral("Righe"), {1, 2, 3}))
        ASSERT_EQ(intruder.run(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(key)), QString());
    EXPECT_NE(intruder.run(QStringLiteral("LOCK TABLE dogana.layer_locks IN SHARE UPDATE EXCLUSIVE MODE")), QString());

    Workspace ws, holder;
    use(ws);
    use(holder);
    ws.setIdentity(QStringLiteral("bianchi"), QStringLiteral("PC2"));
    holder.setIdentity(QStringLiteral("rossi"), QStringLiteral("PC-DOGANA"));
    ws.setBusyTimeout(200);
    auto db = ws.openDatabase(path);
    auto dbHolder = holder.openDatabase(path);
    // Rossi holds a row in edit, and his session ends; the login takes its name.
    auto held = dbHolder.openTable(QStringLiteral("Righe"));
    held->setIndex(QStringLiteral("primaria"));
    held->seek(QStringLiteral("="), {2, 1});
    held->edit();
    const QString name = vk::test::firstValueOnServer(
        conninfo(), QStringLiteral("SELECT application_name FROM pg_stat_activity WHERE datname = current_database() "
                                  "AND application_name LIKE 'vorkan %rossi@PC-DOGANA'"));
    ASSERT_FALSE(name.isEmpty());
    ASSERT_EQ(intruder.run(QStringLiteral("SET application_name = '%1'").arg(name)), QString());
    const QString ofRossi = QStringLiteral("FROM pg_stat_activity WHERE datname = current_database() AND usename = current_user "
                                           "AND application_name = '%1'").arg(name);
    ASSERT_TRUE(vk::test::runOnServer(conninfo(), QStringLiteral("SELECT pg_terminate_backend(pid) ") + ofRossi));
    const QString gone = QStringLiteral("SELECT count(*) ") + ofRossi;
    for (int i = 0; i < 500 && vk::test::firstValueOnServer(conninfo(), gone) != QLatin1String("0"); ++i) QThread::msleep(10);

    {
        Transaction t(ws);
        db.execute(QStringLiteral("UPDATE Righe SET Valore = 5 WHERE Rif = 1 AND Num = 1"));
        t.commit();
    }
    auto rs = db.openTable(QStringLiteral("Righe"));
    rs->setIndex(QStringLiteral("primaria"));
    rs->seek(QStringLiteral("="), {1, 2});
    rs->edit();
    rs->setField(QStringLiteral("Valore"), 6);
    rs->update();
    {
        Transaction t(ws);
        rs->seek(QStringLiteral("="), {2, 1});
        rs->edit();
        rs->setField(QStringLiteral("Valore"), 7);
        rs->update();
        t.commit();
    }
    rs->edit();
    rs->cancelUpdate();
    EXPECT_EQ(column(db, QStringLiteral("SELECT Valore FROM Righe ORDER BY Rif, Num")), (QList<qint64>{5, 6, 7}));
}

TEST_P(ServerOnly, SeveralProgramsSavingAgainstALongWriterNeverFailNorHalfSave) {
    const QString path = make(QStringLiteral("dogana.mdb"), QString::fromLatin1(kRighe) + QStringLiteral(R"(
CREATE TABLE "Testate" ("Rif" INTEGER NOT NULL, "Articoli" INTEGER, "Valore" INTEGER);
CREATE UNIQUE INDEX "Testate_primaria" ON "Testate" ("Rif");
)"));
    constexpr int kSaves = 40, kRows = 40;
    QProcess longWriter;
    longWriter.setProcessEnvironment(environment());
    longWriter.start(QStringLiteral(DB_WORKER), {QStringLiteral("long"), path, QStringLiteral("100")});
    ASSERT_TRUE(longWriter.waitForReadyRead(20000));
    std::vector<std::unique_ptr<QProcess>> savers;
    for (int model = 10; model <= 40; model += 10) {
        savers.push_back(std::make_unique<QProcess>());
        savers.back()->setProcessEnvironment(environment());
        savers.back()->start(QStringLiteral(DB_WORKER), {QStringLiteral("save"), path, QString::number(model),
                                                         QString::number(kSaves), QString::number(kRows)});
    }
    Workspace ws;
    use(ws);
    auto db = ws.openDatabase(path);
    int partial = 0, looks = 0;
    auto running = [&] {
        return std::any_of(savers.begin(), savers.end(), [](auto& p) { return p->state() != QProcess::NotRunning; });
    };
    while (running()) {
        auto rs = db.openSnapshot(QStringLiteral(
            "SELECT t.Articoli AS a, (SELECT count(*) FROM Righe r WHERE r.Rif = t.Rif AND r.Valore = t.Valore) AS n FROM Testate t"));
        for (; !rs->eof(); rs->moveNext()) {
            ++looks;
            if (rs->field(QStringLiteral("a")).toInt() != kRows || rs->field(QStringLiteral("n")).toInt() != kRows) ++partial;
        }
        for (auto& p : savers) p->waitForFinished(20);
    }
    longWriter.kill();
    longWriter.waitForFinished();
    for (auto& p : savers) {
        const QString out = QString::fromLatin1(p->readAllStandardOutput()).trimmed();
        const auto m = QRegularExpression(QStringLiteral("^FAILED (\\d+) WORST ([\\d.]+)$")).match(out);
        ASSERT_TRUE(m.hasMatch()) << out.toStdString() << p->readAllStandardError().toStdString();
        EXPECT_EQ(m.captured(1).toInt(), 0) << p->readAllStandardError().toStdString();
    }
    EXPECT_EQ(partial, 0) << "of " << looks << " looks";
}

// A statement cancelled on the server by someone else than the program (a
// time limit set on the server, an administrator's cancel) is no archive
// held by another program: it is told as interrupted, with the server's
// reason.
TEST_P(ServerOnly, AStatementCancelledOnTheServerIsToldInterruptedNotBusy) {
    const QString path = make(QStringLiteral("dogana.mdb"), kRighe);
    Workspace ws;
    use(ws);
    auto db = ws.openDatabase(path);
    db.execute(QStringLiteral("SET statement_timeout = 50"));
    EXPECT_EQ(errorOf([&] { db.openSnapshot(QStringLiteral("SELECT pg_sleep(2) AS n")); }), errInterrupted);
    EXPECT_TRUE(textOf([&] { db.openSnapshot(QStringLiteral("SELECT pg_sleep(2) AS n")); }).contains(QLatin1String("timeout")));
}

TEST_P(ServerOnly, RowsCopiedWithTheirRowidsLeaveRoomForNewOnes) {
    Workspace ws;
    use(ws);
    auto db = ws.openDatabase(make(QStringLiteral("dogana.mdb"), kRighe));
    db.execute(QStringLiteral("INSERT INTO Righe (Rif, Num, Valore, rowid) VALUES (5, 1, 0, 100)"));
    realignServerRowids(db);
    auto rs = db.openTable(QStringLiteral("Righe"));
    rs->addNew();
    rs->setField(QStringLiteral("Rif"), 6);
    rs->update();
    EXPECT_EQ(rs->lastModified(), 101);
    rs->setBookmark(100);
    EXPECT_EQ(rs->field(QStringLiteral("Rif")).toInt(), 5);
}

// Databases that compare codes otherwise than the files: one whose
// character classes fold accented letters too, and one that orders by an
// ICU locale although its collation and character classes read C. In each a
// company is not made, and one restored there is refused when it is opened,
// with the command to use.
TEST_P(ServerOnly, ACompanyIsMadeOnlyInADatabaseThatComparesTextAsTheFilesDo) {
    const struct {
        const char* nome;
        const char* creazione;
        const char* detto;
        const char* ordine;  // whether 'A_B' sorts before 'A1' there (in the files it does not)
    } casi[] = {
        {"ICU", "LOCALE_PROVIDER icu ICU_LOCALE 'it-IT' LC_COLLATE 'C' LC_CTYPE 'C'", "l'ordinamento ICU it-IT/C", "true"},
        {"C.UTF-8", "LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'", "l'ordinamento C.UTF-8/C.UTF-8", "false"},
    };
    const auto run = [](const QString& sql) { return vk::test::runOnServer(vk::test::serverConnInfo(), sql); };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        const QString name = QStringLiteral("vkt_collate_%1").arg(QCoreApplication::applicationPid());
        run(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        if (!run(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' %2").arg(name, QLatin1String(c.creazione))))
            GTEST_SKIP() << "the cluster cannot make a database of " << c.nome;
        const QString there = vk::test::withDatabase(vk::test::serverConnInfo(), name);
        {
            Workspace ws;
            ws.connectServer(there);
            EXPECT_EQ(ws.connection().server()->scalar(QStringLiteral("SELECT ('A_B' < 'A1')::text")).toString(),
                      QLatin1String(c.ordine));
            const QString text = textOf([&] { createServerSchema(ws, QStringLiteral("dogana"), QString::fromLatin1(kRighe)); });
            EXPECT_TRUE(text.contains(QLatin1String(c.detto))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("LC_COLLATE 'C'"))) << text.toStdString();
            EXPECT_EQ(errorOf([&] { ws.openDatabase(QStringLiteral("dogana.mdb")); }), 3024);
        }
        ASSERT_TRUE(vk::test::runOnServer(there, QStringLiteral("CREATE SCHEMA dogana; ") + serverLockTable(QStringLiteral("dogana"))));
        {
            Workspace ws;
            ws.connectServer(there);
            const QString text = textOf([&] { ws.openDatabase(QStringLiteral("/dati/Dogana.mdb")); });
            EXPECT_TRUE(text.contains(QLatin1String(c.detto))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("createdb -T template0 -E UTF8 --locale=C --locale-provider=libc")))
                << text.toStdString();
        }
        run(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name));
    }
}

// A schema named like a company's in a database that is not a company's is
// refused as no company, and nothing is made in it.
TEST_P(ServerOnly, ASchemaThatIsNotACompanysIsRefusedAndLeftAsItWas) {
    ASSERT_TRUE(vk::test::runOnServer(conninfo(), QStringLiteral("CREATE SCHEMA dogana; CREATE TABLE dogana.altro (x int)")));
    Workspace ws;
    use(ws);
    const QString text = textOf([&] { ws.openDatabase(QStringLiteral("/dati/Dogana.mdb")); });
    EXPECT_TRUE(text.contains(QStringLiteral("non è un archivio della ditta"))) << text.toStdString();
    EXPECT_EQ(errorOf([&] { ws.openDatabase(QStringLiteral("/dati/Dogana.mdb")); }), 3343);
    Workspace admin;
    use(admin);
    auto completo = admin.openDatabase(make(QStringLiteral("completo.mdb"), kRighe));
    EXPECT_EQ(column(completo, QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'dogana'")), (QList<qint64>{1}));
}

// A program that ends with a row in edit, without closing its tables: its
// lock row goes at exit, on the files and on the server.
TEST_P(TransactionsEngines, AProgramEndingWithARowInEditLetsItsLockRowGoAtExit) {
    const QString path = make(QStringLiteral("dogana.mdb"), QStringLiteral(R"(
CREATE TABLE "Codici" ("CODICE" VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '', "Descrizione" VARCHAR(40));
CREATE UNIQUE INDEX "Codici_primaria" ON "Codici" ("CODICE");
INSERT INTO "Codici" VALUES ('A1','uno');
)"));
    Workspace ws;
    use(ws);
    auto db = ws.openDatabase(path);
    const auto lockRows = [&db] { return column(db, QStringLiteral("SELECT count(*) FROM layer_locks")).value(0); };
    QProcess holder;
    holder.setProcessEnvironment(environment());
    holder.start(QStringLiteral(LOCK_HOLDER), {path, QStringLiteral("Codici"), QStringLiteral("A1")});
    ASSERT_TRUE(holder.waitForReadyRead(20000)) << holder.readAllStandardError().toStdString();
    ASSERT_EQ(holder.readAllStandardOutput().trimmed(), QByteArray("LOCKED"));
    EXPECT_EQ(lockRows(), 1);
    holder.write("exit\n");
    ASSERT_TRUE(holder.waitForFinished(20000));
    EXPECT_EQ(holder.exitCode(), 0);
    EXPECT_EQ(lockRows(), 0) << holder.readAllStandardError().toStdString();
}

namespace {

// A server that takes the connection and never answers (a machine halted
// halfway, a cut cable behind a router): a socket listening on the loopback,
// never accepting.
class SilentServer {
public:
    SilentServer() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd_, 8) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~SilentServer() {
        if (fd_ >= 0) ::close(fd_);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int port() const { return port_; }  // 0 when it could not listen
    // Whether a connection has come, and waits to be taken, within `ms`.
    bool reached(int ms) const {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, ms) > 0 && (p.revents & POLLIN);
    }

private:
    int fd_;
    int port_ = 0;
};

}  // namespace

// A stop asked once the attempt waits on the server ends it, even with a
// timeout of ten minutes: that it ends at all, with the stop's error, shows
// it was the stop. Without a stop the connection's timeout ends it: not
// before it, nor ever so long after it.
TEST(ServerConnect, AnAttemptTheServerNeverAnswersEndsOnAStopOrAtItsTimeout) {
    const SilentServer silentServer;
    ASSERT_NE(silentServer.port(), 0);
    const QString silent = QStringLiteral("host=127.0.0.1 port=%1 dbname=ditta user=operatore sslmode=disable "
                                          "gssencmode=disable connect_timeout=%2");
    const struct {
        int timeout;  // seconds
        bool stopped;
        int number;
    } cases[] = {
        {600, true, errInterrupted},
        {2, false, errServerUnreachable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopped);
        vk::StopSignal stop;
        Workspace ws;
        ws.connection().setWaitStop(&stop);
        std::atomic<bool> over{false};
        std::thread asker([&] {
            if (!c.stopped) return;
            while (!over && !silentServer.reached(10)) {
            }
            stop.stop();
        });
        QElapsedTimer t;
        t.start();
        const int number = errorOf([&] { ws.connectServer(silent.arg(silentServer.port()).arg(c.timeout)); });
        const qint64 took = t.elapsed();
        over = true;
        asker.join();
        EXPECT_EQ(number, c.number);
        if (!c.stopped) {
            EXPECT_GE(took, c.timeout * 1000 - 100);
            EXPECT_LT(took, c.timeout * 1000 * 15);
        }
    }
}

// Two servers given, the first of which never answers: the attempt that a
// stop can end gives the first its timeout, as the library's own connect
// does, then reaches the second.
TEST(ServerConnect, AServerThatNeverAnswersIsLeftForTheNextOfTheList) {
    const QString cluster = vk::test::serverConnInfo();
    if (cluster.isEmpty()) GTEST_SKIP() << "VORKAN_TEST_PG is not set: no server to test on";
    const SilentServer silentServer;
    ASSERT_NE(silentServer.port(), 0);
    PQconninfoOption* opts = PQconninfoParse(cluster.toUtf8().constData(), nullptr);
    ASSERT_NE(opts, nullptr);
    QString host, port = QStringLiteral("5432");
    for (PQconninfoOption* o = opts; o->keyword; ++o) {
        if (qstrcmp(o->keyword, "host") == 0 && o->val) host = QString::fromUtf8(o->val);
        if (qstrcmp(o->keyword, "port") == 0 && o->val && *o->val) port = QString::fromUtf8(o->val);
    }
    PQconninfoFree(opts);
    vk::StopSignal stop;
    Workspace ws;
    ws.connection().setWaitStop(&stop);
    const QString list = cluster + QStringLiteral(" host=127.0.0.1,%1 port=%2,%3 connect_timeout=2")
                                       .arg(host)
                                       .arg(silentServer.port())
                                       .arg(port);
    QElapsedTimer t;
    t.start();
    const QString failure = textOf([&] { ws.connectServer(list); });
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_GE(t.elapsed(), 1900);
}
