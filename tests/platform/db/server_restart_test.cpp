// On a cluster of the test's own: a server that restarts under a running
// program (the next action after the restart opens a new session and works,
// the rows the program held in edit are held again, and a row another
// program took meanwhile is let go and told), a password file that the
// library ignores, and a wrong password.
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "tests/support/db_errors.h"
#include "tests/support/old_lock_keys.h"
#include "tests/support/own_cluster.h"
#include "tests/support/server_db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

using namespace vk::db;
using vk::test::errorOf;
using vk::test::textOf;

namespace {

const char* kCodici = R"(
CREATE TABLE "Codici" ("CODICE" VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '', "Valore" INTEGER);
CREATE UNIQUE INDEX "Codici_primaria" ON "Codici" ("CODICE");
INSERT INTO "Codici" VALUES ('A',1),('B',2);
CREATE TABLE "Dogane" ("CODICE" VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '', "Descrizione" VARCHAR(40));
CREATE UNIQUE INDEX "Dogane_primaria" ON "Dogane" ("CODICE");
INSERT INTO "Dogane" VALUES ('T1MI','MILANO 1');
)";

class ServerRestart : public ::testing::Test {
protected:
    void SetUp() override {
        if (!cluster.ok()) GTEST_SKIP() << "no cluster of the test's own: " << cluster.error().toStdString();
        ASSERT_TRUE(cluster.createDatabase(QStringLiteral("ditta")));
        Workspace admin;
        admin.connectServer(conninfo());
        createServerSchema(admin, QStringLiteral("dogana"), QString::fromLatin1(kCodici));
    }
    QString conninfo() const { return cluster.conninfo(QStringLiteral("ditta")); }
    void restart() {
        ASSERT_TRUE(cluster.stop()) << cluster.error().toStdString();
        ASSERT_TRUE(cluster.start()) << cluster.error().toStdString();
    }
    // Opens the row of a code in edit in its own recordset.
    static std::unique_ptr<Recordset> inEdit(Database& db, const char* codice) {
        auto rs = db.openTable(QStringLiteral("Codici"));
        rs->setIndex(QStringLiteral("primaria"));
        rs->seek(QStringLiteral("="), {QString::fromLatin1(codice)});
        rs->edit();
        return rs;
    }
    static int editError(Database& db, const char* codice) {
        return errorOf([&] { inEdit(db, codice)->cancelUpdate(); });
    }
    static qint64 valore(const Database& db, const char* codice) {
        auto rs = db.openSnapshot(QStringLiteral("SELECT Valore FROM Codici WHERE CODICE = ?"), {QString::fromLatin1(codice)});
        return rs->eof() ? -1 : rs->field(QStringLiteral("Valore")).toLongLong();
    }
    // A session of the company runs `sql` (ending in PREPARE TRANSACTION),
    // then the server restarts: the prepared transaction outlives both.
    void preparedAcrossARestart(const QString& sql) {
        ASSERT_TRUE(vk::test::runOnServer(cluster.conninfo(), QStringLiteral("ALTER SYSTEM SET max_prepared_transactions = 2")));
        restart();
        {
            vk::test::BareSession company(conninfo());
            ASSERT_TRUE(company.ok());
            ASSERT_EQ(company.run(sql), QString());
        }
        restart();
    }
    // rossi's company, on PC1, waiting a short while for what another holds.
    Database behindPrepared(Workspace& ws) const {
        ws.setIdentity(QStringLiteral("rossi"), QStringLiteral("PC1"));
        ws.connectServer(conninfo());
        ws.setBusyTimeout(200);
        return ws.openDatabase(QStringLiteral("/dati/Dogana.mdb"));
    }
    // What an operator is told of a prepared transaction `gid` that holds
    // `what` ("il turno", "un record"), held by the company's role.
    QString preparedHolder(const char* what, const char* gid) const {
        return QStringLiteral("Couldn't update; currently locked by user %1 on machine (transazione preparata)\n"
                              "Una transazione preparata tiene %2 della ditta, anche dopo un riavvio del server, finché "
                              "un amministratore non la chiude eseguendo nel database della ditta ROLLBACK PREPARED '%3'")
            .arg(vk::test::firstValueOnServer(conninfo(), QStringLiteral("SELECT current_user")), QLatin1String(what), QLatin1String(gid));
    }
    vk::test::OwnCluster cluster;
};

}  // namespace

TEST_F(ServerRestart, TheNextActionAfterARestartWorksAndWhileTheServerIsDownItSaysSo) {
    Workspace ws;
    ws.connectServer(conninfo());
    auto db = ws.openDatabase(QStringLiteral("/dati/Dogana.mdb"));
    EXPECT_EQ(valore(db, "A"), 1);
    restart();
    // A read, a write alone, a transaction: each as before.
    EXPECT_EQ(valore(db, "A"), 1);
    db.execute(QStringLiteral("UPDATE Codici SET Valore = 5 WHERE CODICE = 'A'"));
    {
        Transaction t(ws);
        db.execute(QStringLiteral("UPDATE Codici SET Valore = 6 WHERE CODICE = 'B'"));
        t.commit();
    }
    EXPECT_EQ(valore(db, "B"), 6);

    // Down: the action says the server does not answer, and once it is
    // back the next one works.
    ASSERT_TRUE(cluster.stop());
    // (The first action may still find the old session and say it was cut.)
    textOf([&] { valore(db, "A"); });
    const QString text = textOf([&] { valore(db, "A"); });
    EXPECT_TRUE(text.contains(QStringLiteral("non risponde"))) << text.toStdString();
    ASSERT_TRUE(cluster.start());
    EXPECT_EQ(valore(db, "A"), 5);
}

// Whatever the program does first after the server restarted under it, the
// action works at once, with no retry by the operator: the lost session is
// replaced by every entry point that talks to the server, and a transaction
// begun first is begun on the new session (the one after it too). Each
// program has used its session before the restart and opened no table of
// the action's own.
class FirstActionAfterRestart : public ServerRestart, public ::testing::WithParamInterface<const char*> {};

TEST_P(FirstActionAfterRestart, WorksWithoutARetry) {
    const struct {
        const char* nome;
        std::function<void(Workspace&, Database&)> azione;
    } casi[] = {
        {"a table opened for the first time",
         [](Workspace&, Database& db) {
             auto rs = db.openTable(QStringLiteral("Dogane"));
             EXPECT_EQ(rs->field(QStringLiteral("Descrizione")).toString(), QStringLiteral("MILANO 1"));
         }},
        {"whether a table exists", [](Workspace&, Database& db) { EXPECT_TRUE(db.hasTable(QStringLiteral("Dogane"))); }},
        {"a look-up by code in a table not open yet",
         [](Workspace&, Database& db) {
             auto rs = db.openTable(QStringLiteral("Dogane"));
             rs->setIndex(QStringLiteral("primaria"));
             rs->seek(QStringLiteral("="), {QStringLiteral("t1mi")});
             ASSERT_FALSE(rs->noMatch());
             EXPECT_EQ(rs->field(QStringLiteral("Descrizione")).toString(), QStringLiteral("MILANO 1"));
         }},
        {"a look-up by a query", [](Workspace&, Database& db) { EXPECT_EQ(valore(db, "B"), 2); }},
        {"a transaction, and the one after it",
         [](Workspace& ws, Database& db) {
             for (int v : {7, 8}) {
                 Transaction t(ws);
                 db.execute(QStringLiteral("UPDATE Codici SET Valore = ? WHERE CODICE = 'A'"), {v});
                 t.commit();
                 EXPECT_EQ(valore(db, "A"), v);
             }
         }},
        {"a transaction that opens a table first",
         [](Workspace& ws, Database& db) {
             Transaction t(ws);
             auto rs = db.openTable(QStringLiteral("Dogane"));
             rs->addNew();
             rs->setField(QStringLiteral("CODICE"), QStringLiteral("T2TO"));
             rs->update();
             t.commit();
             EXPECT_FALSE(db.openSnapshot(QStringLiteral("SELECT 1 FROM Dogane WHERE CODICE = 'T2TO'"))->eof());
         }},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        Workspace ws;
        ws.connectServer(conninfo());
        auto db = ws.openDatabase(QStringLiteral("/dati/Dogana.mdb"));
        EXPECT_EQ(valore(db, "A"), 1);
        ASSERT_TRUE(cluster.restart(GetParam())) << cluster.error().toStdString();
        try {
            c.azione(ws, db);
        } catch (const DbError& e) {
            ADD_FAILURE() << e.number() << " " << e.description().toStdString();
        }
        db.execute(QStringLiteral("UPDATE Codici SET Valore = 1 WHERE CODICE = 'A'"));
        db.execute(QStringLiteral("DELETE FROM Dogane WHERE CODICE <> 'T1MI'"));
    }
}

INSTANTIATE_TEST_SUITE_P(, FirstActionAfterRestart, ::testing::Values("fast", "immediate"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// While the server is down, the open of a table, even of one opened before,
// says that the server does not answer (the screens ask Retry or Cancel
// about an open); a transaction begun then begins aborted with the same
// words, and is rolled back. Once the server is back, the next ones work.
TEST_F(ServerRestart, WhileTheServerIsDownAnOpenAndATransactionSaySoAndOnceBackTheyWork) {
    Workspace ws;
    ws.connectServer(conninfo());
    auto db = ws.openDatabase(QStringLiteral("/dati/Dogana.mdb"));
    EXPECT_EQ(valore(db, "A"), 1);
    db.openTable(QStringLiteral("Dogane"))->moveFirst();
    ASSERT_TRUE(cluster.stop());
    const QString aperta = textOf([&] { db.openTable(QStringLiteral("Dogane")); });
    EXPECT_TRUE(aperta.contains(QStringLiteral("non risponde"))) << aperta.toStdString();
    const QString text = textOf([&] {
        Transaction t(ws);
        db.execute(QStringLiteral("UPDATE Codici SET Valore = 3 WHERE CODICE = 'A'"));
        t.commit();
    });
    EXPECT_TRUE(text.contains(QStringLiteral("non risponde"))) << text.toStdString();
    EXPECT_EQ(ws.connection().depth(), 0);
    ASSERT_TRUE(cluster.start());
    EXPECT_EQ(db.openTable(QStringLiteral("Dogane"))->field(QStringLiteral("CODICE")).toString(), QStringLiteral("T1MI"));
    {
        Transaction t(ws);
        db.execute(QStringLiteral("UPDATE Codici SET Valore = 4 WHERE CODICE = 'A'"));
        t.commit();
    }
    EXPECT_EQ(valore(db, "A"), 4);
}

TEST_F(ServerRestart, ARowHeldInEditIsHeldAgainAfterTheRestartAndItsSaveGoesThrough) {
    Workspace ws, other;
    ws.setIdentity(QStringLiteral("rossi"), QStringLiteral("PC1"));
    other.setIdentity(QStringLiteral("bianchi"), QStringLiteral("PC2"));
    ws.connectServer(conninfo());
    auto db = ws.openDatabase(QStringLiteral("/dati/Dogana.mdb"));
    std::vector<LockKey> told;
    ws.connection().onLocksLost = [&told](const std::vector<LockKey>& keys) { told = keys; };
    auto held = inEdit(db, "A");
    restart();
    other.connectServer(conninfo());
    auto dbOther = other.openDatabase(QStringLiteral("/dati/Dogana.mdb"));
    // The holder's next action takes a new session and the row again.
    EXPECT_EQ(valore(db, "B"), 2);
    EXPECT_FALSE(held->lockLost());
    EXPECT_EQ(editError(dbOther, "A"), errLocked);
    held->setField(QStringLiteral("Valore"), 7);
    held->update();
    EXPECT_EQ(valore(dbOther, "A"), 7);
    EXPECT_EQ(editError(dbOther, "A"), 0);
    EXPECT_TRUE(told.empty());
}

TEST_F(ServerRestart, ARowAnotherProgramTookWhileTheHolderWasCutOffIsToldAsReleased) {
    Workspace ws, other;
    ws.setIdentity(QStringLiteral("rossi"), QStringLiteral("PC1"));
    other.setIdentity(QStringLiteral("bianchi"), QStringLiteral("PC2"));
    ws.connectServer(conninfo());
    auto db = ws.openDatabase(QStringLiteral("/dati/Dogana.mdb"));
    std::vector<LockKey> told;
    ws.connection().onLocksLost = [&told](const std::vector<LockKey>& keys) { told = keys; };
    auto first = inEdit(db, "A");
    auto second = inEdit(db, "B");
    restart();
    other.connectServer(conninfo());
    auto dbOther = other.openDatabase(QStringLiteral("/dati/Dogana.mdb"));
    // Before the holder acts again, another user opens one row, saves it
    // and lets it go; then keeps the other one.
    auto taken = inEdit(dbOther, "A");
    taken->setField(QStringLiteral("Valore"), 9);
    taken->update();
    auto kept = inEdit(dbOther, "B");
    EXPECT_EQ(valore(db, "A"), 9);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].table, QStringLiteral("Codici"));
    EXPECT_TRUE(first->lockLost());
    EXPECT_TRUE(second->lockLost());
    // Nothing of them is held: the other user keeps his row, and the first
    // is free once the holder's stale edit ends.
    EXPECT_EQ(editError(db, "B"), errLocked);
    first->cancelUpdate();
    second->cancelUpdate();
    kept->cancelUpdate();
    EXPECT_EQ(editError(dbOther, "A"), 0);
}

// A login with no right on the company holds the keys the program once
// ordered its writes and kept its rows by in a prepared transaction, which
// outlives a restart of the server: once it is back, a save, an edit and
// another user's edit refused by name go through as before.
TEST_F(ServerRestart, OldKeysHeldInAPreparedTransactionOfAnotherLoginStopNoSave) {
    ASSERT_TRUE(vk::test::runOnServer(cluster.conninfo(), QStringLiteral("ALTER SYSTEM SET max_prepared_transactions = 2")));
    ASSERT_TRUE(vk::test::runOnServer(cluster.conninfo(), QStringLiteral("CREATE ROLE intruso LOGIN")));
    restart();
    {
        vk::test::BareSession intruder(conninfo() + QStringLiteral(" user=intruso"));
        ASSERT_TRUE(intruder.ok());
        QString held = QStringLiteral("BEGIN");
        for (const QString& key : vk::test::oldLockKeys(QStringLiteral("dogana"), QStringLiteral("Codici"), {1, 2}))
            held += QStringLiteral("; SELECT pg_advisory_xact_lock(%1)").arg(key);
        ASSERT_EQ(intruder.run(held + QStringLiteral("; PREPARE TRANSACTION 'tenuta'")), QString());
    }
    restart();
    ASSERT_EQ(vk::test::firstValueOnServer(conninfo(), QStringLiteral("SELECT count(*) FROM pg_prepared_xacts")), QStringLiteral("1"));
    Workspace ws, other;
    ws.setIdentity(QStringLiteral("rossi"), QStringLiteral("PC1"));
    other.setIdentity(QStringLiteral("bianchi"), QStringLiteral("PC2"));
    ws.connectServer(conninfo());
    other.connectServer(conninfo());
    ws.setBusyTimeout(200);
    auto db = ws.openDatabase(QStringLiteral("/dati/Dogana.mdb"));
    auto dbOther = other.openDatabase(QStringLiteral("/dati/Dogana.mdb"));
    ws.beginTrans();
    db.execute(QStringLiteral("UPDATE Codici SET Valore = 5 WHERE CODICE = 'B'"));
    ws.commitTrans();
    auto held = inEdit(db, "A");
    EXPECT_EQ(textOf([&] { inEdit(dbOther, "A"); }).toStdString(), "Couldn't update; currently locked by user rossi on machine PC1");
    held->setField(QStringLiteral("Valore"), 7);
    held->update();
    EXPECT_EQ(valore(dbOther, "A"), 7);
    EXPECT_EQ(valore(dbOther, "B"), 5);
    vk::test::runOnServer(conninfo(), QStringLiteral("ROLLBACK PREPARED 'tenuta'"));
}

// A session of the company takes the company's turn and prepares its
// transaction, which outlives the session and a restart of the server: a
// save waits for it and then names it, in the words it names a holder by,
// with the statement that ends it; that statement, run as written by an
// administrator, lets the same save go through.
TEST_F(ServerRestart, ATurnHeldByAPreparedTransactionIsNamedWithTheStatementThatEndsIt) {
    ASSERT_NO_FATAL_FAILURE(preparedAcrossARestart(QStringLiteral("BEGIN; LOCK TABLE dogana.layer_locks IN SHARE UPDATE EXCLUSIVE MODE; "
                                                                  "UPDATE dogana.codici SET valore = 9 WHERE codice = 'A'; "
                                                                  "PREPARE TRANSACTION 'turno di prova'")));
    Workspace ws;
    auto db = behindPrepared(ws);
    const auto save = [&] {
        Transaction t(ws);
        db.execute(QStringLiteral("UPDATE Codici SET Valore = 5 WHERE CODICE = 'B'"));
        t.commit();
    };
    const QString text = textOf(save);
    EXPECT_EQ(text.toStdString(), preparedHolder("il turno", "turno di prova").toStdString());
    ASSERT_TRUE(vk::test::runOnServer(conninfo(), text.section(QStringLiteral("nel database della ditta "), 1)));
    save();
    EXPECT_EQ(valore(db, "A"), 1);
    EXPECT_EQ(valore(db, "B"), 5);
}

// A session of the company writes the lock row of a record and prepares
// its transaction, which outlives the session and a restart of the server:
// an edit of that record waits for it and then names it, with the
// statement that ends it; that statement, run as written by an
// administrator, lets the same edit go through.
TEST_F(ServerRestart, ARecordHeldByAPreparedTransactionIsNamedWithTheStatementThatEndsIt) {
    ASSERT_NO_FATAL_FAILURE(preparedAcrossARestart(
        QStringLiteral("BEGIN; INSERT INTO dogana.layer_locks (table_name, row_key, user_name, computer, "
                       "pid, started, taken_at) SELECT 'codici', rowid, 'verdi', 'PC3', 1, 1, 0 "
                       "FROM dogana.codici WHERE codice = 'A'; PREPARE TRANSACTION 'riga di prova'")));
    Workspace ws;
    auto db = behindPrepared(ws);
    const QString text = textOf([&] { inEdit(db, "A")->cancelUpdate(); });
    EXPECT_EQ(text.toStdString(), preparedHolder("un record", "riga di prova").toStdString());
    ASSERT_TRUE(vk::test::runOnServer(conninfo(), text.section(QStringLiteral("nel database della ditta "), 1)));
    auto held = inEdit(db, "A");
    held->setField(QStringLiteral("Valore"), 7);
    held->update();
    EXPECT_EQ(valore(db, "A"), 7);
}

// Two prepared transactions of the company each hold a record's lock row,
// the one prepared first another record's: an edit of the record the
// second holds, alone or in a batch of edits the program has open, names
// the second, whether it wrote that lock row or changed one a program
// that has ended left; the batch keeps the row it had taken. The
// statement named, run as written, and the other one let the same edit
// go through.
TEST_F(ServerRestart, ARecordHeldByOneOfTwoPreparedTransactionsIsNamedByTheOneThatHoldsIt) {
    ASSERT_TRUE(vk::test::runOnServer(cluster.conninfo(), QStringLiteral("ALTER SYSTEM SET max_prepared_transactions = 2")));
    restart();
    const QString lockRow = QStringLiteral("INSERT INTO dogana.layer_locks (table_name, row_key, user_name, computer, pid, "
                                           "started, taken_at) SELECT 'codici', rowid, '%1', 'PC3', 1, 1, 0 "
                                           "FROM dogana.codici WHERE codice = '%2'");
    const struct {
        const char* caso;
        bool changed;  // the lock row of a program that has ended, changed by the prepared one
        bool inBatch;
    } casi[] = {
        {"a lock row written, an edit alone", false, false},
        {"a lock row written, an edit in a batch", false, true},
        {"a lock row changed, an edit alone", true, false},
        {"a lock row changed, an edit in a batch", true, true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        {
            vk::test::BareSession company(conninfo());
            ASSERT_TRUE(company.ok());
            if (c.changed) {
                ASSERT_EQ(company.run(lockRow.arg(QStringLiteral("verdi"), QStringLiteral("A"))), QString());
            }
            ASSERT_EQ(company.run(QStringLiteral("BEGIN; %1; PREPARE TRANSACTION 'altra riga'")
                                      .arg(lockRow.arg(QStringLiteral("neri"), QStringLiteral("B")))),
                      QString());
            const QString held = c.changed ? QStringLiteral("UPDATE dogana.layer_locks SET taken_at = 1 WHERE table_name = "
                                                            "'codici' AND row_key = (SELECT rowid FROM dogana.codici "
                                                            "WHERE codice = 'A')")
                                           : lockRow.arg(QStringLiteral("verdi"), QStringLiteral("A"));
            ASSERT_EQ(company.run(QStringLiteral("BEGIN; %1; PREPARE TRANSACTION 'riga di prova'").arg(held)), QString());
        }
        Workspace ws;
        auto db = behindPrepared(ws);
        std::unique_ptr<Recordset> dogana;
        const auto edit = [&] {
            std::optional<Connection::LockBatch> batch;
            if (c.inBatch) {
                batch.emplace(ws.connection(), QStringLiteral("dogana"));
                dogana = db.openTable(QStringLiteral("Dogane"));
                dogana->edit();
            }
            const QString text = textOf([&] { inEdit(db, "A")->cancelUpdate(); });
            if (batch) {
                EXPECT_NO_THROW(batch->commit());
            }
            return text;
        };
        const QString text = edit();
        EXPECT_EQ(text.toStdString(), preparedHolder("un record", "riga di prova").toStdString());
        if (c.inBatch) {
            EXPECT_EQ(vk::test::firstValueOnServer(conninfo(), QStringLiteral("SELECT count(*) FROM dogana.layer_locks "
                                                                              "WHERE table_name = 'dogane'")),
                      QStringLiteral("1"));
        }
        if (dogana) dogana->cancelUpdate();
        ASSERT_TRUE(vk::test::runOnServer(conninfo(), text.section(QStringLiteral("nel database della ditta "), 1)));
        ASSERT_TRUE(vk::test::runOnServer(conninfo(), QStringLiteral("ROLLBACK PREPARED 'altra riga'")));
        EXPECT_EQ(edit(), QString());
        if (dogana) dogana->cancelUpdate();
        dogana.reset();
        ASSERT_TRUE(vk::test::runOnServer(conninfo(), QStringLiteral("DELETE FROM dogana.layer_locks")));
    }
}

// The sessions kept read-only by the server's own setting, put where an
// administrator puts one: in postgresql.conf, by ALTER SYSTEM, on the
// command line the server is started with. The first save is refused
// naming where it is set and what takes it away there; that done as
// written (its statements one by one, or the server started again without
// it) lets the next save go through.
TEST_F(ServerRestart, AServerSettingIsToldWithWhatTakesItAwayWhereItIsSet) {
    const QString file = cluster.query(QStringLiteral("SHOW config_file"));
    ASSERT_FALSE(file.isEmpty());
    QFile conf(file);
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    const QByteArray before = conf.readAll();
    conf.close();
    const int line = before.count('\n') + 1;
    const QString kept = QStringLiteral("tiene in sola lettura le sessioni (default_transaction_read_only = on, %1). Chiedere "
                                        "all'amministratore del server di ");
    const QString bySystem = QStringLiteral("togliere quel valore (ALTER SYSTEM SET default_transaction_read_only = 'off', e "
                                            "poi SELECT pg_reload_conf()).");
    const auto writable = [&](const char* value) {
        // A setting read again reaches the sessions that begin after it.
        for (int i = 0; i < 500; ++i) {
            if (vk::test::firstValueOnServer(conninfo(), QStringLiteral("SHOW default_transaction_read_only")) ==
                QLatin1String(value))
                return true;
            QThread::msleep(2);
        }
        return false;
    };
    const auto save = [&] {
        Workspace ws;
        ws.connectServer(conninfo());
        auto db = ws.openDatabase(QStringLiteral("/dati/Dogana.mdb"));
        return textOf([&] { db.execute(QStringLiteral("UPDATE Codici SET Valore = Valore + 1 WHERE CODICE = 'B'")); });
    };
    const auto reload = [&] { return cluster.query(QStringLiteral("SELECT pg_reload_conf()::text")) == QLatin1String("true"); };
    // What the words say to run, one statement after the other.
    const auto runAsWritten = [&](const QString& text) {
        const QString statements = text.section(QStringLiteral("quel valore ("), 1).chopped(2);
        for (const QString& s : statements.split(QStringLiteral(", e poi ")))
            if (!vk::test::runOnServer(conninfo(), s)) return false;
        return true;
    };
    const QString autoConf = QFileInfo(file).dir().filePath(QStringLiteral("postgresql.auto.conf"));
    const struct {
        const char* caso;
        std::function<bool()> set;
        QString place, ask;
        std::function<bool(const QString&)> undo;  // given the text: what it says, done
    } casi[] = {
        {"postgresql.conf",
         [&] {
             conf.open(QIODevice::Append);
             conf.write("default_transaction_read_only = on\n");
             conf.close();
             return reload();
         },
         QStringLiteral("nella configurazione del server, %1 riga %2").arg(file).arg(line), bySystem, runAsWritten},
        {"ALTER SYSTEM",
         [&] {
             return vk::test::runOnServer(cluster.conninfo(),
                                          QStringLiteral("ALTER SYSTEM SET default_transaction_read_only = on")) &&
                    reload();
         },
         QStringLiteral("nella configurazione del server, %1 riga 3").arg(autoConf), bySystem, runAsWritten},
        {"the command line", [&] { return cluster.startWith(QStringLiteral("-c default_transaction_read_only=on")); },
         QStringLiteral("sulla riga di comando con cui è avviato il server"),
         QStringLiteral("toglierlo dalla riga di comando con cui lo avvia (-c default_transaction_read_only=… tra le opzioni "
                        "di postgres, di pg_ctl -o o del servizio), e poi di riavviare il server."),
         [&](const QString&) { return cluster.startWith(QString()); }},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        ASSERT_TRUE(c.set()) << cluster.error().toStdString();
        ASSERT_TRUE(writable("on"));
        const QString text = save();
        EXPECT_TRUE(text.startsWith(QStringLiteral("Impossibile aggiornare: il server del database "))) << text.toStdString();
        EXPECT_EQ(text.mid(text.indexOf(QStringLiteral("tiene in sola lettura"))).toStdString(),
                  (kept.arg(c.place) + c.ask).toStdString());
        ASSERT_TRUE(c.undo(text));
        ASSERT_TRUE(writable("off"));
        EXPECT_EQ(save(), QString());
        // The server as it was.
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        conf.write(before);
        conf.close();
        ASSERT_TRUE(vk::test::runOnServer(cluster.conninfo(), QStringLiteral("ALTER SYSTEM RESET ALL")));
        ASSERT_TRUE(reload());
    }
}

// A server that asks a user's password: a password file that other accounts
// can read is ignored by the library, and the refusal says so (not merely
// that no password was given); made private, the same file lets the user in.
TEST(PasswordFile, OneOthersCanReadIsSaidToBeIgnored) {
    vk::test::OwnCluster cluster;
    if (!cluster.ok()) GTEST_SKIP() << "no cluster of the test's own: " << cluster.error().toStdString();
    ASSERT_TRUE(cluster.askPassword(QStringLiteral("operatore"), QStringLiteral("segreto")));
    vk::test::TempFolder home;
    const QString file = home.file(QStringLiteral("pgpass"));
    home.write(QStringLiteral("pgpass"), "*:*:*:operatore:segreto\n");
    const QByteArray before = qgetenv("PGPASSFILE");
    qputenv("PGPASSFILE", file.toLocal8Bit());
    const QString conninfo = cluster.conninfo() + QStringLiteral(" user=operatore");
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    {
        Workspace ws;
        const QString text = textOf([&] { ws.connectServer(conninfo); });
        EXPECT_TRUE(text.contains(QStringLiteral("%1 è leggibile da altri utenti").arg(file))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("chmod 600"))) << text.toStdString();
    }
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    {
        Workspace ws;
        EXPECT_EQ(errorOf([&] { ws.connectServer(conninfo); }), 0);
    }
    if (before.isNull())
        qunsetenv("PGPASSFILE");
    else
        qputenv("PGPASSFILE", before);
}

// A server that counts failed logins (here in its log) counts one for each
// attempt with a wrong password: the refusal is told from the server's own
// answer, with no second login to tell a missing database from it. With
// the right password, a database that is not there is still told as
// missing, and no login has failed. So whether the server speaks English
// or Italian.
TEST(PasswordFile, AWrongPasswordIsOneFailedLogin) {
    vk::test::OwnCluster cluster;
    if (!cluster.ok()) GTEST_SKIP() << "no cluster of the test's own: " << cluster.error().toStdString();
    ASSERT_TRUE(cluster.askPassword(QStringLiteral("operatore"), QStringLiteral("segreto")));
    vk::test::TempFolder home;
    const QString file = home.file(QStringLiteral("pgpass"));
    const QByteArray before = qgetenv("PGPASSFILE");
    qputenv("PGPASSFILE", file.toLocal8Bit());
    // Counted by the failure's code, which the log then shows in any language.
    ASSERT_TRUE(vk::test::runOnServer(cluster.conninfo(), QStringLiteral("ALTER SYSTEM SET log_error_verbosity = verbose")));
    ASSERT_EQ(cluster.query(QStringLiteral("SELECT pg_reload_conf()::text")), QStringLiteral("true"));
    const auto falliti = [&cluster] { return cluster.log().count(QStringLiteral("28P01: ")); };
    const struct {
        const char* caso;
        const char* password;
        const char* dbname;
        int errore;
        const char* detto;
        int falliti;
    } casi[] = {
        {"a wrong password", "sbagliata", "postgres", errServerLogin, "ha rifiutato l'accesso dell'utente operatore", 1},
        {"a database that is not there", "segreto", "nessuna_ditta", errServerDatabase, "Il database nessuna_ditta non esiste", 0},
    };
    for (const char* lingua : {"", "it_IT"}) {
        SCOPED_TRACE(lingua);
        if (*lingua && !cluster.messagesIn(QString::fromLatin1(lingua))) {
            ADD_FAILURE() << cluster.error().toStdString();
            break;
        }
        for (const auto& c : casi) {
            SCOPED_TRACE(c.caso);
            home.write(QStringLiteral("pgpass"), QByteArray("*:*:*:operatore:") + c.password + "\n");
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
            const int prima = falliti();
            Workspace ws;
            int numero = 0;
            const QString text = textOf([&] {
                try {
                    ws.connectServer(vk::test::withDatabase(cluster.conninfo(), QString::fromLatin1(c.dbname)) +
                                     QStringLiteral(" user=operatore"));
                } catch (const DbError& e) {
                    numero = e.number();
                    throw;
                }
            });
            EXPECT_EQ(numero, c.errore);
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.detto))) << text.toStdString();
            EXPECT_EQ(falliti() - prima, c.falliti) << cluster.log().toStdString();
        }
    }
    if (before.isNull())
        qunsetenv("PGPASSFILE");
    else
        qputenv("PGPASSFILE", before);
}
