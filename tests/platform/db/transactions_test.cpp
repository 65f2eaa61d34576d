// Transactions between programs: writers that wait for each other, commits
// that fail cleanly, lock rows that stay in their own file, files that
// opening leaves alone, and programs killed in the middle of a commit.
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "platform/db/write_turn.h"
#include "tests/support/db_errors.h"
#include "tests/support/engines.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <thread>
#include <vector>
#include <functional>

using namespace vk::db;
using vk::test::errorOf;
using vk::test::TempFolder;
using vk::test::makeDatabase;

namespace {

const char* kRighe = R"(
CREATE TABLE "Righe" ("Rif" INTEGER NOT NULL DEFAULT 0, "Num" INTEGER NOT NULL DEFAULT 0, "Valore" INTEGER);
CREATE UNIQUE INDEX "Righe_primaria" ON "Righe" ("Rif", "Num");
INSERT INTO "Righe" VALUES (1,1,0),(1,2,0),(2,1,0);
)";
const char* kContatori = R"(
CREATE TABLE "Contatori" ("Id" INTEGER NOT NULL, "Valore" INTEGER);
CREATE UNIQUE INDEX "Contatori_primaria" ON "Contatori" ("Id");
INSERT INTO "Contatori" VALUES (1,0),(2,0),(3,0),(4,0),(5,0);
)";
const char* kRegistro = R"(
CREATE TABLE "Registro" ("Id" INTEGER NOT NULL, "Valore" INTEGER);
CREATE UNIQUE INDEX "Registro_primaria" ON "Registro" ("Id");
INSERT INTO "Registro" VALUES (1,0),(2,0),(3,0);
)";

// A bare connection of another program, for holding SQLite's own locks.
struct OtherProgram {
    sqlite3* db = nullptr;
    explicit OtherProgram(const QString& path) { sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr); }
    ~OtherProgram() {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    int run(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    QList<qint64> column(const char* sql) {
        QList<qint64> out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return out;
        while (sqlite3_step(st) == SQLITE_ROW) out << sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return out;
    }
    // Lock rows of the file (none while it has no lock table).
    qint64 lockRows() {
        const auto n = column("SELECT count(*) FROM layer_locks");
        return n.isEmpty() ? 0 : n[0];
    }
};

class TransactionsOnBoth : public vk::test::EngineTest {};
VK_BOTH_ENGINES(TransactionsOnBoth);

// One models file whose workspace waits only 100 ms for other programs.
class ShortWait : public ::testing::Test {
protected:
    ShortWait() {
        ws.setBusyTimeout(100);
        db = ws.openDatabase(path);
        rs = db.openTable(QStringLiteral("Righe"));
        rs->setIndex(QStringLiteral("primaria"));
    }
    TempFolder dir;
    const QString path = makeDatabase(dir.file("dogana.mdb"), kRighe);
    Workspace ws;
    Database db;
    std::unique_ptr<Recordset> rs;
};

}  // namespace

TEST_P(TransactionsOnBoth, TwoProgramsSavingTheirOwnModelsAtOnceNeverFail) {
    const QString path = make(QStringLiteral("dogana.mdb"), kRighe);
    constexpr int kSaves = 200;
    QProcess first, second;
    for (auto [p, model] : {std::pair{&first, 10}, std::pair{&second, 20}}) {
        p->setProcessEnvironment(environment());
        p->start(QStringLiteral(DB_WORKER), {QStringLiteral("save"), path, QString::number(model), QString::number(kSaves)});
    }
    for (QProcess* p : {&first, &second}) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_TRUE(p->readAllStandardOutput().startsWith("FAILED 0 ")) << p->readAllStandardError().toStdString();
    }
    // Every model whole: all its rows from its last save.
    Workspace check;
    use(check);
    auto db = check.openDatabase(path);
    for (int model : {10, 20}) {
        QList<qint64> values;
        for (auto rs = db.openSnapshot(QStringLiteral("SELECT Valore FROM Righe WHERE Rif = ?"), {model}); !rs->eof(); rs->moveNext())
            values << rs->field(QStringLiteral("Valore")).toLongLong();
        EXPECT_EQ(values, QList<qint64>(8, kSaves)) << model;
    }
}

// Two workspaces of one program saving the same file, each its own row:
// one saves again and again; the other, asking its turn meanwhile, has it
// next, before the first saves again, however quickly the first asks once
// more (a loaded processor runs it on before the one woken has run at all).
TEST(TransactionsTurns, AWriterThatAsksAgainAtOnceComesAfterTheOneWaiting) {
    TempFolder dir;
    const QString path = makeDatabase(dir.file("dogana.mdb"), kRighe);
    struct Salvataggi {
        explicit Salvataggi(const QString& path) : db(ws.openDatabase(path)), rs(db.openTable(QStringLiteral("Righe"))) {
            rs->setIndex(QStringLiteral("primaria"));
        }
        void salva(int rif) {
            Transaction t(ws, std::initializer_list<Database>{db});
            rs->seek(QStringLiteral("="), {rif, 1});
            rs->edit();
            rs->setField(QStringLiteral("Valore"), rs->field(QStringLiteral("Valore")).toInt() + 1);
            rs->update();
            t.commit();
        }
        Workspace ws;
        Database db;
        std::unique_ptr<Recordset> rs;
    };
    std::atomic<bool> finito{false};
    std::atomic<int> fatti{0};
    std::thread primo([&] {
        Salvataggi s(path);
        for (; !finito; ++fatti) s.salva(1);
    });
    Salvataggi secondo(path);
    while (fatti == 0) std::this_thread::yield();
    // The first's saves that end while the second waits for its turn, in
    // each of twenty asks: the one under way as the second asked, and the
    // one the first began as the second's ended. A thread of the test kept
    // from the processor between reading the count and asking (a loaded
    // machine) lets the first save on meanwhile, rightly: so the usual ask,
    // not the worst, is judged; a writer that overtakes the one waiting
    // does so ask after ask.
    std::vector<int> durante;
    for (int volta = 0; volta < 20; ++volta) {
        const int prima = fatti;
        EXPECT_NO_THROW(secondo.salva(2));
        durante.push_back(fatti - prima);
    }
    finito = true;
    primo.join();
    std::sort(durante.begin(), durante.end());
    EXPECT_LE(durante[durante.size() / 2], 2) << "the first's saves during the second's asks, sorted: " << ::testing::PrintToString(durante);
}

// Another program takes the write turn as ours do and saves again the
// moment it has saved, each save holding the file whole a while: a program
// opening the file meanwhile, and reading it, gets in between two of its
// saves, however few moments the file is free.
TEST(TransactionsTurns, AProgramOpensAFileAnotherSavesWithoutPause) {
    TempFolder dir;
    const QString path = makeDatabase(dir.file("dogana.mdb"), kRighe);
    std::atomic<bool> fine{false};
    std::atomic<int> salvataggi{0};
    std::thread altro([&] {
        OtherProgram p(path);
        sqlite3_busy_timeout(p.db, 10000);
        WriteTurns turno;
        const std::vector<QString> cartella{QFileInfo(path).absolutePath()};
        while (!fine) {
            if (!turno.take(cartella, std::chrono::steady_clock::now() + std::chrono::seconds(10))) continue;
            p.run("BEGIN EXCLUSIVE");
            p.run("UPDATE Righe SET Valore = Valore + 1 WHERE Rif = 2");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            p.run("COMMIT");
            turno.release();
            ++salvataggi;
        }
    });
    while (salvataggi == 0) std::this_thread::yield();
    for (int volta = 0; volta < 3; ++volta) {
        SCOPED_TRACE(volta);
        try {
            Workspace ws;
            ws.setBusyTimeout(1000);
            Database db = ws.openDatabase(path);
            auto rs = db.openTable(QStringLiteral("Righe"));
            rs->setIndex(QStringLiteral("primaria"));
            rs->seek(QStringLiteral("="), {1, 2});
            EXPECT_FALSE(rs->noMatch());
        } catch (const DbError& e) {
            ADD_FAILURE() << e.description().toStdString();
        }
    }
    fine = true;
    altro.join();
}

TEST_F(ShortWait, AFailedCommitRollsBackAndLeavesNoTransactionOpen) {

    ws.beginTrans();
    rs->seek(QStringLiteral("="), {1, 1});
    rs->edit();
    rs->setField(QStringLiteral("Valore"), 99);
    rs->update();
    {
        // Another program reads the file through the whole commit.
        OtherProgram reader(path);
        reader.run("BEGIN");
        reader.column("SELECT count(*) FROM Righe");
        EXPECT_EQ(errorOf([&] { ws.commitTrans(); }), SQLITE_BUSY);
    }
    EXPECT_EQ(ws.transactionDepth(), 0);
    OtherProgram check(path);
    EXPECT_EQ(check.column("SELECT Valore FROM Righe WHERE Rif = 1 AND Num = 1"), QList<qint64>{0});

    // The next edit outside a transaction records its lock row as before,
    // and the next transaction commits.
    rs->seek(QStringLiteral("="), {1, 2});
    rs->edit();
    EXPECT_EQ(check.lockRows(), 1);
    rs->cancelUpdate();
    EXPECT_EQ(check.lockRows(), 0);
    ws.beginTrans();
    db.execute(QStringLiteral("UPDATE Righe SET Valore = 5"));
    ws.commitTrans();
    EXPECT_EQ(check.column("SELECT DISTINCT Valore FROM Righe"), QList<qint64>{5});
}

// A transaction that names the file it writes holds the file's write lock
// from its start, and so does a row put into edit inside one that names
// none: another program's write is kept out at once, and taking the lock
// changes no row.
TEST_F(ShortWait, TheWriteLockTakenAheadKeepsOthersOutAndChangesNoRow) {
    {
        Transaction t(ws, {db});
        OtherProgram writer(path);
        EXPECT_EQ(writer.run("BEGIN IMMEDIATE"), SQLITE_BUSY);
        t.commit();
    }
    {
        Transaction t(ws);
        rs->seek(QStringLiteral("="), {1, 2});
        rs->edit();
        OtherProgram writer(path);
        EXPECT_EQ(writer.run("BEGIN IMMEDIATE"), SQLITE_BUSY);
        rs->cancelUpdate();
        t.commit();
    }
    OtherProgram check(path);
    EXPECT_EQ(check.column("SELECT Num FROM Righe ORDER BY Rif, Num"), (QList<qint64>{1, 2, 1}));
    EXPECT_EQ(check.run("BEGIN IMMEDIATE"), SQLITE_OK);
}

TEST_F(ShortWait, AWriterKeptOutPastTheWaitFailsAtItsFirstWriteAndRollsBackCleanly) {
    {
        OtherProgram writer(path);
        ASSERT_EQ(writer.run("BEGIN IMMEDIATE"), SQLITE_OK);
        ws.beginTrans();  // the refusal waits for the first write
        ws.beginTrans();
        EXPECT_EQ(ws.transactionDepth(), 2);
        rs->seek(QStringLiteral("="), {1, 1});
        EXPECT_EQ(errorOf([&] { rs->edit(); }), SQLITE_BUSY);
        EXPECT_EQ(errorOf([&] { db.execute(QStringLiteral("DELETE FROM Righe")); }), SQLITE_BUSY);
        ws.rollback();
        ws.rollback();
        EXPECT_EQ(ws.transactionDepth(), 0);
    }
    // Once the other writer has gone, the write lock comes at the first write
    // of a transaction begun while it was there, nested levels included.
    std::unique_ptr<OtherProgram> writer = std::make_unique<OtherProgram>(path);
    writer->run("BEGIN IMMEDIATE");
    ws.beginTrans();
    writer.reset();
    ws.beginTrans();
    rs->seek(QStringLiteral("="), {1, 1});
    rs->edit();
    rs->setField(QStringLiteral("Valore"), 7);
    rs->update();
    ws.rollback();  // the inner level only
    db.execute(QStringLiteral("UPDATE Righe SET Valore = 3 WHERE Rif = 2"));
    ws.commitTrans();
    OtherProgram check(path);
    EXPECT_EQ(check.column("SELECT Valore FROM Righe ORDER BY Rif, Num"), (QList<qint64>{0, 0, 3}));
}

TEST_F(ShortWait, ExecuteOutsideATransactionLeavesNoneOpenWhenItFails) {
    {
        OtherProgram reader(path);
        reader.run("BEGIN");
        reader.column("SELECT count(*) FROM Righe");
        EXPECT_EQ(errorOf([&] { db.execute(QStringLiteral("UPDATE Righe SET Valore = 1")); }), SQLITE_BUSY);
    }
    EXPECT_EQ(ws.transactionDepth(), 0);
    ws.beginTrans();
    db.execute(QStringLiteral("UPDATE Righe SET Valore = 2"));
    ws.commitTrans();
    EXPECT_EQ(OtherProgram(path).column("SELECT DISTINCT Valore FROM Righe"), QList<qint64>{2});
}

TEST(Transactions, EditsInsideATransactionWriteNoLockRowAndLockRowsTouchOnlyTheirFile) {
    TempFolder dir;
    const QString a = makeDatabase(dir.file("dogana.mdb"), kRighe);
    const QString b = makeDatabase(dir.file("tabdog.mdb"), kContatori);
    Workspace ws;
    ws.setBusyTimeout(100);
    auto dbA = ws.openDatabase(a);
    auto dbB = ws.openDatabase(b);
    auto rs = dbA.openTable(QStringLiteral("Righe"));
    OtherProgram checkA(a);

    ws.beginTrans();
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        rs->edit();
        rs->setField(QStringLiteral("Valore"), 4);
        rs->update();
        EXPECT_EQ(checkA.lockRows(), 0);
    }
    ws.commitTrans();

    // Another program writing the shared tables file does not stop a lock
    // row in the models file.
    OtherProgram writerB(b);
    ASSERT_EQ(writerB.run("BEGIN IMMEDIATE"), SQLITE_OK);
    rs->moveFirst();
    rs->edit();
    EXPECT_EQ(checkA.lockRows(), 1);
    rs->setField(QStringLiteral("Valore"), 6);
    rs->update();
    EXPECT_EQ(checkA.lockRows(), 0);
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*-mj*")}).isEmpty());
}

TEST(Opening, NeverWritesToAFileThatIsNotADatabaseOfOurs) {
    TempFolder dir;
    const QByteArray text = QByteArray("non e' un database, ma testo qualunque.\n").repeated(40);
    dir.write("vuoto.mdb", QByteArray());
    dir.write("testo.mdb", text);
    const QString good = makeDatabase(dir.file("buono.mdb"), kRighe);
    const QByteArray goodBytes = dir.read("buono.mdb");
    {
        Workspace ws;
        for (const char* name : {"vuoto.mdb", "testo.mdb"})
            EXPECT_EQ(errorOf([&] { ws.openDatabase(dir.file(name)); }), 3343) << name;
        // Attached beside an open file, the same.
        auto db = ws.openDatabase(good);
        for (const char* name : {"vuoto.mdb", "testo.mdb"})
            EXPECT_EQ(errorOf([&] { ws.openDatabase(dir.file(name)); }), 3343) << name;
        auto rs = db.openTable(QStringLiteral("Righe"));
        EXPECT_EQ(rs->recordCount(), 3);
    }
    EXPECT_EQ(dir.read("vuoto.mdb"), QByteArray());
    EXPECT_EQ(dir.read("testo.mdb"), text);
    EXPECT_EQ(dir.read("buono.mdb"), goodBytes) << "reading a database of ours writes nothing either";
}

TEST(Transactions, AProgramKilledInMultiFileTransactionsLeavesEachFileBeforeOrAfter) {
    TempFolder dir;
    const QString a = makeDatabase(dir.file("dogana.mdb"), kContatori);
    const QString b = makeDatabase(dir.file("tabdog.mdb"), kRegistro);
    qint64 last = 0;
    int moved = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        child.start(QStringLiteral(DB_WORKER), {QStringLiteral("churn"), a, b});
        ASSERT_TRUE(child.waitForReadyRead(20000));
        ASSERT_EQ(child.readLine().trimmed(), QByteArray("READY")) << child.readAllStandardError().toStdString();
        QThread::usleep(QRandomGenerator::global()->bounded(2000, 60000));
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished();

        Workspace ws;
        ws.setBusyTimeout(2000);
        auto dbA = ws.openDatabase(a);
        auto dbB = ws.openDatabase(b);
        QList<qint64> valuesA, valuesB;
        for (auto [db, table, out] : {std::tuple{&dbA, "Contatori", &valuesA}, std::tuple{&dbB, "Registro", &valuesB}}) {
            auto rs = db->openSnapshot(QStringLiteral("SELECT DISTINCT Valore FROM %1").arg(QLatin1String(table)));
            for (; !rs->eof(); rs->moveNext()) *out << rs->field(QStringLiteral("Valore")).toLongLong();
        }
        ASSERT_EQ(valuesA.size(), 1) << "a file half written";
        EXPECT_EQ(valuesA, valuesB) << "one file committed without the other";
        EXPECT_GE(valuesA[0], last);
        if (valuesA[0] > last) ++moved;
        last = valuesA[0];

        // The next writer is not blocked: neither by SQLite's locks nor by
        // the lock row the child may have left.
        ws.beginTrans();
        dbA.execute(QStringLiteral("UPDATE Contatori SET Valore = Valore"));
        dbB.execute(QStringLiteral("UPDATE Registro SET Valore = Valore"));
        ws.commitTrans();
        auto registro = dbB.openTable(QStringLiteral("Registro"));
        registro->setIndex(QStringLiteral("primaria"));
        registro->seek(QStringLiteral("="), {1});
        registro->edit();
        registro->cancelUpdate();
    }
    EXPECT_GT(moved, 0) << "the child never committed between kills";
    std::printf("master journals left in the folder: %lld\n",
                qlonglong(QDir(dir.path()).entryList({QStringLiteral("*-mj*")}).size()));
}

TEST_F(ShortWait, ATransactionObjectLeftWithoutCommitRollsBackAndACommittedOneStays) {
    const auto change = [&](int value) {
        rs->seek(QStringLiteral("="), {1, 1});
        rs->edit();
        rs->setField(QStringLiteral("Valore"), value);
        rs->update();
    };
    {
        Transaction t(ws);
        change(7);
    }
    EXPECT_EQ(ws.transactionDepth(), 0);
    OtherProgram check(path);
    EXPECT_EQ(check.column("SELECT Valore FROM Righe WHERE Rif = 1 AND Num = 1"), QList<qint64>{0});
    {
        Transaction t(ws);
        change(8);
        t.commit();
    }
    EXPECT_EQ(check.column("SELECT Valore FROM Righe WHERE Rif = 1 AND Num = 1"), QList<qint64>{8});
}

// A program of the office that does not take our turn (a sibling module, a
// maintenance script) keeps the models file's write lock a second at a time
// while two programs save 40-row models, each save reading its rows before
// writing them. A save that names the file it writes takes that file's lock
// before it reads, so it waits for that program as for another operator; left
// to its first write, after the reads, SQLite would answer busy at once.
TEST(Transactions, SavesWaitForAnotherProgramHoldingTheFileAndFailOnlyWhenTheLockIsTakenAfterTheReads) {
    TempFolder dir;
    const QString path = makeDatabase(dir.file("dogana.mdb"), kRighe);
    struct Case {
        const char* mode;
        bool waits;
    };
    for (const Case& c : {Case{"save", true}, Case{"save-late", false}}) {
        SCOPED_TRACE(c.mode);
        std::atomic<bool> stop{false}, holding{false};
        std::atomic<int> holds{0};
        std::thread other([&] {
            OtherProgram p(path);
            sqlite3_busy_timeout(p.db, 20000);
            while (!stop) {
                if (p.run("BEGIN IMMEDIATE") != SQLITE_OK) continue;
                p.run("UPDATE Righe SET Valore = Valore + 1 WHERE Rif = 1");
                ++holds;
                holding = true;
                for (int i = 0; i < 100 && !stop; ++i) QThread::msleep(10);
                p.run("COMMIT");
                QThread::msleep(200);
            }
        });
        while (!holding) QThread::msleep(5);
        QProcess first, second;
        for (auto [p, model] : {std::pair{&first, 10}, std::pair{&second, 20}})
            p->start(QStringLiteral(DB_WORKER),
                     {QString::fromLatin1(c.mode), path, QString::number(model), QStringLiteral("10"), QStringLiteral("40")});
        for (QProcess* p : {&first, &second}) {
            ASSERT_TRUE(p->waitForFinished(120000));
            const QString out = QString::fromLatin1(p->readAllStandardOutput()).trimmed();
            const QString err = QString::fromLatin1(p->readAllStandardError());
            const auto m = QRegularExpression(QStringLiteral("^FAILED (\\d+) WORST ([\\d.]+)$")).match(out);
            ASSERT_TRUE(m.hasMatch()) << out.toStdString() << err.toStdString();
            if (c.waits) {
                EXPECT_EQ(m.captured(1).toInt(), 0) << err.toStdString();
                // Its first save began while the file was held: it waited.
                EXPECT_GT(m.captured(2).toDouble(), 300.0);
                std::printf("%s: 10 saves of 40 rows, the file held 1 s at a time: longest save %.0f ms\n", c.mode,
                            m.captured(2).toDouble());
            } else {
                EXPECT_GT(m.captured(1).toInt(), 0);
                EXPECT_TRUE(err.contains(QStringLiteral("database is locked"))) << err.toStdString();
            }
        }
        stop = true;
        other.join();
        EXPECT_GE(holds.load(), 1);
        if (!c.waits) continue;
        // Both models whole, from their last save.
        OtherProgram check(path);
        for (int model : {10, 20})
            EXPECT_EQ(check.column(QStringLiteral("SELECT count(*) FROM Righe WHERE Rif = %1 AND Valore = 10").arg(model).toUtf8().constData()),
                      QList<qint64>{40})
                << model;
    }
}

// A read scope: its reads see one state of the file, another program's write
// waits only while it stands (nested scopes end with the outermost, and an
// exception ends it too), and nothing written inside it waits for its end.
TEST_F(ShortWait, AReadScopeSeesOneStateAndKeepsWritersOutOnlyWhileItStands) {
    const auto valore = [&] {
        rs->seek(QStringLiteral("="), {1, 1});
        return rs->field(QStringLiteral("Valore")).toLongLong();
    };
    OtherProgram other(path);
    {
        const ReadScope scope(ws);
        EXPECT_EQ(valore(), 0);
        {
            const ReadScope nested(ws);
            EXPECT_EQ(valore(), 0);
        }
        // The other program's commit waits for the scope's read lock: the
        // reads go on seeing the state they began with.
        EXPECT_EQ(other.run("UPDATE Righe SET Valore = 5 WHERE Rif = 1 AND Num = 1"), SQLITE_BUSY);
        EXPECT_EQ(valore(), 0);
    }
    EXPECT_EQ(other.run("UPDATE Righe SET Valore = 5 WHERE Rif = 1 AND Num = 1"), SQLITE_OK);
    EXPECT_EQ(valore(), 5);

    EXPECT_THROW(
        {
            const ReadScope scope(ws);
            valore();
            throw std::runtime_error("a failure in the middle of the reads");
        },
        std::runtime_error);
    EXPECT_EQ(other.run("UPDATE Righe SET Valore = 6 WHERE Rif = 1 AND Num = 1"), SQLITE_OK);
    EXPECT_EQ(ws.transactionDepth(), 0);
}

TEST_F(ShortWait, WritesInsideAReadScopeCommitAsTheyWouldWithoutIt) {
    OtherProgram other(path);
    const auto seen = [&] { return other.column("SELECT Valore FROM Righe WHERE Rif = 1 AND Num = 1"); };
    const ReadScope scope(ws);
    rs->seek(QStringLiteral("="), {1, 1});
    // A transaction begun in the scope ends it first, and its commit is the
    // only commit of what it wrote: a rollback takes it all back.
    {
        Transaction t(ws);
        db.execute(QStringLiteral("UPDATE Righe SET Valore = 7"));
    }
    EXPECT_EQ(seen(), QList<qint64>{0});
    {
        Transaction t(ws);
        db.execute(QStringLiteral("UPDATE Righe SET Valore = 8"));
        // A scope inside a transaction changes nothing of it.
        {
            const ReadScope inner(ws);
            rs->seek(QStringLiteral("="), {1, 2});
        }
        EXPECT_EQ(ws.transactionDepth(), 1);
        t.commit();
    }
    EXPECT_EQ(seen(), QList<qint64>{8});
    // A write alone commits at once, and the scope's later reads hold no
    // lock that keeps the other program out.
    db.execute(QStringLiteral("UPDATE Righe SET Valore = 9"));
    EXPECT_EQ(seen(), QList<qint64>{9});
    rs->seek(QStringLiteral("="), {1, 1});
    EXPECT_EQ(rs->field(QStringLiteral("Valore")).toLongLong(), 9);
    EXPECT_EQ(other.run("UPDATE Righe SET Valore = 10"), SQLITE_OK);
}
