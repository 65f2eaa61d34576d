// Transactions that cannot half-commit: a statement failing inside one (a
// full disk, injected through a file-system shim under SQLite) aborts it,
// every later statement is refused and the files stay as they were; a save
// of one file writes no master journal; master journals left by killed
// programs go only where that is safe; writers of one company take turns.
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "platform/db/connection.h"
#include "tests/support/db_errors.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <sys/inotify.h>
#include <unistd.h>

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
const char* kRegistro = R"(
CREATE TABLE "Registro" ("Id" INTEGER NOT NULL, "Valore" INTEGER);
CREATE UNIQUE INDEX "Registro_primaria" ON "Registro" ("Id");
INSERT INTO "Registro" VALUES (1,0),(2,0),(3,0);
)";

// A file system under SQLite whose writes to one file fail as on a full disk
// while it is armed.
struct FullDisk {
    struct File {
        sqlite3_file base;
        bool target;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static inline sqlite3_vfs* real = nullptr;
    static inline sqlite3_vfs vfs{};
    static inline sqlite3_io_methods methods{};
    static inline std::atomic<bool> armed{false};
    static inline QByteArray target;  // the end of the failing file's name

    static File* f(sqlite3_file* p) { return reinterpret_cast<File*>(p); }

    FullDisk() {
        real = sqlite3_vfs_find(nullptr);
        vfs = *real;
        vfs.zName = "vorkan_full_disk";
        vfs.szOsFile = int(sizeof(File)) + real->szOsFile;
        vfs.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
            File* me = f(file);
            std::memset(me, 0, sizeof(File));
            const int rc = real->xOpen(real, name, me->real(), flags, outFlags);
            if (rc != SQLITE_OK) return rc;
            me->target = name && QByteArray(name).endsWith(target);
            me->base.pMethods = &methods;
            return SQLITE_OK;
        };
        methods.iVersion = 1;
        methods.xClose = [](sqlite3_file* p) { return f(p)->real()->pMethods->xClose(f(p)->real()); };
        methods.xRead = [](sqlite3_file* p, void* b, int n, sqlite3_int64 o) {
            return f(p)->real()->pMethods->xRead(f(p)->real(), b, n, o);
        };
        methods.xWrite = [](sqlite3_file* p, const void* b, int n, sqlite3_int64 o) {
            if (armed && f(p)->target) return SQLITE_FULL;
            return f(p)->real()->pMethods->xWrite(f(p)->real(), b, n, o);
        };
        methods.xTruncate = [](sqlite3_file* p, sqlite3_int64 s) { return f(p)->real()->pMethods->xTruncate(f(p)->real(), s); };
        methods.xSync = [](sqlite3_file* p, int fl) { return f(p)->real()->pMethods->xSync(f(p)->real(), fl); };
        methods.xFileSize = [](sqlite3_file* p, sqlite3_int64* s) { return f(p)->real()->pMethods->xFileSize(f(p)->real(), s); };
        methods.xLock = [](sqlite3_file* p, int l) { return f(p)->real()->pMethods->xLock(f(p)->real(), l); };
        methods.xUnlock = [](sqlite3_file* p, int l) { return f(p)->real()->pMethods->xUnlock(f(p)->real(), l); };
        methods.xCheckReservedLock = [](sqlite3_file* p, int* r) {
            return f(p)->real()->pMethods->xCheckReservedLock(f(p)->real(), r);
        };
        methods.xFileControl = [](sqlite3_file* p, int op, void* a) {
            return f(p)->real()->pMethods->xFileControl(f(p)->real(), op, a);
        };
        methods.xSectorSize = [](sqlite3_file* p) { return f(p)->real()->pMethods->xSectorSize(f(p)->real()); };
        methods.xDeviceCharacteristics = [](sqlite3_file* p) {
            return f(p)->real()->pMethods->xDeviceCharacteristics(f(p)->real());
        };
        sqlite3_vfs_register(&vfs, 1);
    }
    ~FullDisk() {
        armed = false;
        sqlite3_vfs_unregister(&vfs);
        sqlite3_vfs_register(real, 1);
    }
};

// The names of the files created in a folder while it is watched.
struct CreatedFiles {
    int fd;
    explicit CreatedFiles(const QString& folder) {
        fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(fd, QFile::encodeName(folder).constData(), IN_CREATE);
    }
    ~CreatedFiles() { ::close(fd); }
    QStringList names() {
        QStringList out;
        alignas(inotify_event) char buf[8192];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0)
            for (char* p = buf; p < buf + n;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                if (e->len) out << QString::fromLocal8Bit(e->name);
                p += sizeof(inotify_event) + e->len;
            }
        return out;
    }
};

}  // namespace

// The failing write is the journal's during a statement (SQLite ends the
// transaction on its own), or the database file's at the commit.
TEST(FailingTransactions, AStatementFailingOnAFullDiskAbortsTheTransactionAndLeavesEveryFileAsBefore) {
    struct Case {
        const char* name;
        const char* failing;  // the end of the failing file's name
        bool atCommit;
    };
    for (const Case& c : {Case{"journal of the second file", "tabdog.mdb-journal", false},
                          Case{"the first file at the commit", "dogana.mdb", true}}) {
        SCOPED_TRACE(c.name);
        FullDisk disk;
        FullDisk::target = c.failing;
        TempFolder dir;
        const QString a = makeDatabase(dir.file("dogana.mdb"), kRighe);
        const QString b = makeDatabase(dir.file("tabdog.mdb"), kRegistro);
        const QByteArray bytesA = dir.read("dogana.mdb"), bytesB = dir.read("tabdog.mdb");
        Workspace ws;
        ws.setBusyTimeout(200);
        auto dbA = ws.openDatabase(a);
        auto dbB = ws.openDatabase(b);
        auto righe = dbA.openTable(QStringLiteral("Righe"));
        {
            Transaction t(ws);
            dbA.execute(QStringLiteral("UPDATE Righe SET Valore = 1 WHERE Rif = 1"));
            FullDisk::armed = true;
            if (!c.atCommit) {
                EXPECT_EQ(errorOf([&] { dbB.execute(QStringLiteral("UPDATE Registro SET Valore = 1")); }), SQLITE_FULL);
                EXPECT_TRUE(t.aborted());
                // Nothing runs any more, in autocommit least of all: not a
                // write, not a read, not an edit, not a failure let pass.
                EXPECT_EQ(errorOf([&] { dbA.execute(QStringLiteral("UPDATE Righe SET Valore = 2 WHERE Rif = 2")); }), SQLITE_FULL);
                EXPECT_EQ(errorOf([&] { dbA.execute(QStringLiteral("UPDATE Righe SET Valore = 2"), {}, false); }), SQLITE_FULL);
                EXPECT_EQ(errorOf([&] { righe->moveFirst(); }), SQLITE_FULL);
                EXPECT_EQ(errorOf([&] { dbA.openSnapshot(QStringLiteral("SELECT * FROM Righe")); }), SQLITE_FULL);
                // A nested level is refused too, and its rollback changes nothing.
                {
                    Transaction inner(ws);
                    EXPECT_EQ(errorOf([&] { inner.commit(); }), SQLITE_FULL);
                }
                EXPECT_EQ(ws.transactionDepth(), 1);
            } else {
                dbB.execute(QStringLiteral("UPDATE Registro SET Valore = 1"));
            }
            // The commit is refused, and rolls everything back.
            EXPECT_EQ(errorOf([&] { t.commit(); }), SQLITE_FULL);
            FullDisk::armed = false;
            EXPECT_EQ(ws.transactionDepth(), 0);
        }
        EXPECT_EQ(dir.read("dogana.mdb"), bytesA);
        EXPECT_EQ(dir.read("tabdog.mdb"), bytesB);
        // The next transaction works as ever.
        Transaction t(ws);
        dbA.execute(QStringLiteral("UPDATE Righe SET Valore = 7"));
        t.commit();
        auto check = dbA.openSnapshot(QStringLiteral("SELECT DISTINCT Valore FROM Righe"));
        EXPECT_EQ(check->field(QStringLiteral("Valore")).toInt(), 7);
    }
}

TEST(FailingTransactions, ARollbackAlwaysSucceedsAndAnEditedRowIsFreeAgain) {
    FullDisk disk;
    FullDisk::target = "dogana.mdb-journal";
    TempFolder dir;
    const QString a = makeDatabase(dir.file("dogana.mdb"), kRighe);
    Workspace ws;
    auto db = ws.openDatabase(a);
    auto rs = db.openTable(QStringLiteral("Righe"));
    rs->setIndex(QStringLiteral("primaria"));
    ws.beginTrans();
    ws.beginTrans();
    FullDisk::armed = true;
    rs->seek(QStringLiteral("="), {1, 1});
    rs->edit();
    rs->setField(QStringLiteral("Valore"), 5);
    EXPECT_EQ(errorOf([&] { rs->update(); }), SQLITE_FULL);
    FullDisk::armed = false;
    EXPECT_EQ(errorOf([&] { ws.rollback(); }), 0);  // the savepoint SQLite dropped
    EXPECT_EQ(errorOf([&] { ws.commitTrans(); }), SQLITE_FULL);
    EXPECT_EQ(ws.transactionDepth(), 0);
    EXPECT_EQ(errorOf([&] { ws.rollback(); }), 3034);  // nothing left open
    // Another operator edits the row at once.
    Workspace other;
    other.setIdentity(QStringLiteral("bianchi"), QStringLiteral("PC2"));
    auto db2 = other.openDatabase(a);
    auto rs2 = db2.openTable(QStringLiteral("Righe"));
    rs2->setIndex(QStringLiteral("primaria"));
    rs2->seek(QStringLiteral("="), {1, 1});
    EXPECT_EQ(errorOf([&] {
                  rs2->edit();
                  rs2->cancelUpdate();
              }),
              0);
}

TEST(Transactions, ASaveOfOneFileWritesNoMasterJournalAndOneOfTwoFilesDoes) {
    TempFolder dir;
    const QString a = makeDatabase(dir.file("dogana.mdb"), kRighe);
    const QString b = makeDatabase(dir.file("tabdog.mdb"), kRegistro);
    Workspace ws;
    auto dbA = ws.openDatabase(a);
    auto dbB = ws.openDatabase(b);
    auto rs = dbA.openTable(QStringLiteral("Righe"));
    auto masters = [](const QStringList& names) { return names.filter(QStringLiteral("-mj")); };
    // The file's write lock taken at its first write, or as the transaction
    // begins because the save names the file it writes.
    for (bool named : {false, true}) {
        SCOPED_TRACE(named);
        CreatedFiles created(dir.path());
        std::optional<Transaction> t;
        if (named)
            t.emplace(ws, std::initializer_list<Database>{dbA});
        else
            t.emplace(ws);
        // Reads of the other file too, as the saves read the shared tables.
        dbB.openSnapshot(QStringLiteral("SELECT * FROM Registro"));
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            rs->edit();
            rs->setField(QStringLiteral("Valore"), named ? 5 : 3);
            rs->update();
        }
        t->commit();
        const QStringList names = created.names();
        EXPECT_TRUE(names.contains(QStringLiteral("dogana.mdb-journal"))) << names.join(' ').toStdString();
        EXPECT_TRUE(masters(names).isEmpty()) << names.join(' ').toStdString();
        EXPECT_FALSE(names.contains(QStringLiteral("tabdog.mdb-journal")));
    }
    {
        // The watch sees master journals when there are some.
        CreatedFiles created(dir.path());
        Transaction t(ws);
        dbA.execute(QStringLiteral("UPDATE Righe SET Valore = 4"));
        dbB.execute(QStringLiteral("UPDATE Registro SET Valore = 4"));
        t.commit();
        EXPECT_EQ(masters(created.names()).size(), 1);
    }
}

// A master journal left by a program killed in a commit of two files.
TEST(Transactions, AnOrphanMasterJournalGoesOnlyWhenItsFilesAreHeldAndNoJournalNeedsIt) {
    TempFolder dir;
    const QString a = makeDatabase(dir.file("dogana.mdb"), kRighe);
    const QString b = makeDatabase(dir.file("tabdog.mdb"), kRegistro);
    const QByteArray names = QFile::encodeName(a) + "-journal" + '\0' + QFile::encodeName(b) + "-journal" + '\0';
    dir.write("dogana.mdb-mj11111111", names);                       // orphan: goes
    dir.write("dogana.mdb-mj22222222", QByteArray());                 // names nothing: stays
    // Cut short while being written: it names the first file whole, and a
    // committer still writing it would hold that file.
    dir.write("dogana.mdb-mj33333333", names.left(names.size() - 3));
    dir.write("dogana.mdb-mj44444444", "/altrove/x.mdb-journal" + QByteArray(1, '\0'));  // a file not ours: stays
    {
        // While another program holds the write lock of a named file, nothing goes.
        sqlite3* other = nullptr;
        sqlite3_open_v2(QFile::encodeName(b).constData(), &other, SQLITE_OPEN_READWRITE, nullptr);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        Workspace ws;
        ws.setBusyTimeout(100);
        auto dbA = ws.openDatabase(a);
        auto dbB = ws.openDatabase(b);
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*-mj*")}).size(), 3);
        EXPECT_FALSE(QFile::exists(dir.file("dogana.mdb-mj33333333")));
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    Workspace ws;
    auto dbA = ws.openDatabase(a);
    // Only one of the two files attached: nothing that names both goes.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*-mj*")}).size(), 3);
    auto dbB = ws.openDatabase(b);
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*-mj*")}),
              (QStringList{QStringLiteral("dogana.mdb-mj22222222"), QStringLiteral("dogana.mdb-mj44444444")}));
}

// Four programs save 40-row models with their header's row count over and
// over while a fifth keeps the file in long transactions: nobody fails, no
// model is ever seen half saved, and the longest save is printed.
//
// The company lies on the memory file system when there is one: the test is
// about turns and whole commits, and the disk's syncs would only make it
// last longer (about 800 syncs).
TEST(Transactions, FourProgramsSavingAgainstALongWriterNeverFailNorHalfSave) {
    const bool memory = QDir(QStringLiteral("/dev/shm")).exists();
    QTemporaryDir dir(memory ? QStringLiteral("/dev/shm/vorkan-turns-XXXXXX") : QDir::tempPath() + QStringLiteral("/vorkan-turns-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString path = makeDatabase(dir.filePath(QStringLiteral("dogana.mdb")), QString::fromLatin1(kRighe) + QStringLiteral(R"(
CREATE TABLE "Testate" ("Rif" INTEGER NOT NULL, "Articoli" INTEGER, "Valore" INTEGER);
CREATE UNIQUE INDEX "Testate_primaria" ON "Testate" ("Rif");
)"));
    constexpr int kSaves = 200, kRows = 40;
    QProcess longWriter;
    longWriter.start(QStringLiteral(DB_WORKER), {QStringLiteral("long"), path, QStringLiteral("250")});
    ASSERT_TRUE(longWriter.waitForReadyRead(20000));
    std::vector<std::unique_ptr<QProcess>> savers;
    for (int model = 10; model <= 40; model += 10) {
        savers.push_back(std::make_unique<QProcess>());
        savers.back()->start(QStringLiteral(DB_WORKER), {QStringLiteral("save"), path, QString::number(model),
                                                         QString::number(kSaves), QString::number(kRows)});
    }
    // Meanwhile every model read is whole: its rows and header agree.
    sqlite3* reader = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &reader, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_busy_timeout(reader, 5000);
    int partial = 0, looks = 0;
    auto running = [&] {
        return std::any_of(savers.begin(), savers.end(), [](auto& p) { return p->state() != QProcess::NotRunning; });
    };
    while (running()) {
        sqlite3_stmt* st = nullptr;
        sqlite3_exec(reader, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(reader,
                           "SELECT t.Rif, t.Articoli, t.Valore, (SELECT count(*) FROM Righe r WHERE r.Rif = t.Rif AND r.Valore = t.Valore) "
                           "FROM Testate t",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++looks;
            if (sqlite3_column_int(st, 1) != kRows || sqlite3_column_int(st, 3) != kRows) ++partial;
        }
        sqlite3_finalize(st);
        sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
        for (auto& p : savers) p->waitForFinished(20);
    }
    sqlite3_close(reader);
    longWriter.kill();
    longWriter.waitForFinished();
    double worst = 0;
    for (auto& p : savers) {
        const QString out = QString::fromLatin1(p->readAllStandardOutput()).trimmed();
        const auto m = QRegularExpression(QStringLiteral("^FAILED (\\d+) WORST ([\\d.]+)$")).match(out);
        ASSERT_TRUE(m.hasMatch()) << out.toStdString() << p->readAllStandardError().toStdString();
        EXPECT_EQ(m.captured(1).toInt(), 0) << p->readAllStandardError().toStdString();
        worst = std::max(worst, m.captured(2).toDouble());
    }
    EXPECT_EQ(partial, 0) << "of " << looks << " looks";
    std::printf("4 x %d saves of %d rows against a writer holding the file 250 ms at a time: longest save %.0f ms\n",
                kSaves, kRows, worst);
}
