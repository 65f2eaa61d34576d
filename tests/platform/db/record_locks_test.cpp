// Whether a lock row's holder still runs, judged by its liveness file: under
// a restricted /proc, for another user, for a killed holder not yet reaped
// and after the computer has been renamed.
#include "platform/core/paths.h"
#include "platform/db/db_error.h"
#include "platform/db/liveness.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "tests/support/held_lock.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace vk::db;
using vk::test::TempFolder;
using vk::test::makeDatabase;

namespace {

const char* kCodes = R"(
CREATE TABLE "Codici" ("CODICE" VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '', "Descrizione" VARCHAR(40));
CREATE UNIQUE INDEX "Codici_primaria" ON "Codici" ("CODICE");
INSERT INTO "Codici" VALUES ('abd','c'),('b','e');
)";

// Tries to edit the row of a key in a workspace of its own: 0 or the error.
int editError(const QString& path, const QString& key, QString* text = nullptr) {
    Workspace ws;
    auto db = ws.openDatabase(path);
    auto rs = db.openTable(QStringLiteral("Codici"));
    rs->setIndex(QStringLiteral("primaria"));
    rs->seek(QStringLiteral("="), {key});
    try {
        rs->edit();
        rs->cancelUpdate();
    } catch (const DbError& e) {
        if (text) *text = e.description();
        return e.number();
    }
    return 0;
}

// A lock holder started by hand, so that nothing reaps it behind the test's back.
struct RawHolder {
    pid_t pid = -1;
    int out = -1, in = -1;
    RawHolder(const QString& db, const QString& key, const QStringList& identity = {}) {
        int toChild[2], fromChild[2];
        EXPECT_EQ(pipe(toChild), 0);
        EXPECT_EQ(pipe(fromChild), 0);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&fa, fromChild[1], 1);
        QList<QByteArray> args{LOCK_HOLDER, db.toLocal8Bit(), "Codici", key.toLocal8Bit()};
        for (const QString& s : identity) args << s.toLocal8Bit();
        std::vector<char*> argv;
        for (QByteArray& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid, LOCK_HOLDER, &fa, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&fa);
        ::close(toChild[0]);
        ::close(fromChild[1]);
        in = toChild[1];
        out = fromChild[0];
        char buf[7] = {};
        EXPECT_EQ(::read(out, buf, 6), 6);
        EXPECT_EQ(QByteArray(buf), QByteArray("LOCKED"));
    }
    void killWithoutReaping() {
        ::kill(pid, SIGKILL);
        // Wait until it is a zombie: dead, its files closed, not yet reaped.
        for (int i = 0; i < 500; ++i) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ")) return;
            QThread::msleep(10);
        }
        ADD_FAILURE() << "the holder did not die";
    }
    void reap() {
        if (pid > 0) waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~RawHolder() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            reap();
        }
        ::close(in);
        ::close(out);
    }
};

}  // namespace

TEST(RecordLocks, AKilledHolderNotYetReapedNoLongerBlocks) {
    TempFolder dir;
    const QString path = makeDatabase(dir.file("b.mdb"), kCodes);
    RawHolder holder(path, QStringLiteral("abd"));
    EXPECT_EQ(editError(path, QStringLiteral("abd")), 3260);
    holder.killWithoutReaping();
    EXPECT_EQ(editError(path, QStringLiteral("abd")), 0);
    holder.reap();
}

TEST(RecordLocks, TheHolderIsJudgedAliveOrGoneWhateverTheComputerIsCalled) {
    TempFolder dir;
    const QString path = makeDatabase(dir.file("b.mdb"), kCodes);
    // Written under the computer's old name.
    RawHolder holder(path, QStringLiteral("abd"), {QStringLiteral("mrossi"), QStringLiteral("PC-VECCHIO")});
    QString text;
    EXPECT_EQ(editError(path, QStringLiteral("abd"), &text), 3260);
    EXPECT_EQ(text, QStringLiteral("Couldn't update; currently locked by user mrossi on machine PC-VECCHIO"));
    const QString deadRun = QStringLiteral(".vorkan-%1-*").arg(holder.pid);
    EXPECT_EQ(QDir(dir.path()).entryList({deadRun}, QDir::Hidden | QDir::Files).size(), 1);
    holder.killWithoutReaping();
    holder.reap();
    EXPECT_EQ(editError(path, QStringLiteral("abd")), 0) << "a stale row of the old name blocked";
    // The row taken over took the liveness file of the dead run with it.
    EXPECT_TRUE(QDir(dir.path()).entryList({deadRun}, QDir::Hidden | QDir::Files).isEmpty());
}

TEST(RecordLocks, ALockOfAnotherProgramInThisTestIsLiveUntilThatProgramEnds) {
    TempFolder dir;
    const QString path = makeDatabase(dir.file("b.mdb"), kCodes);
    vk::test::LockHeldElsewhere other(path, QStringLiteral("Codici"), QStringLiteral("CODICE = 'b'"));
    ASSERT_TRUE(other.ok());
    QString text;
    EXPECT_EQ(editError(path, QStringLiteral("b"), &text), 3260);
    EXPECT_EQ(text, QStringLiteral("Couldn't update; currently locked by user rossi on machine PC-DOGANA"));
    EXPECT_EQ(editError(path, QStringLiteral("abd")), 0);
    other.end();
    EXPECT_EQ(editError(path, QStringLiteral("b")), 0);
}

// The checker runs as another user of the company's group (the liveness
// files are readable by the group only), with /proc mounted so that it sees
// no process but its own (hidepid=2): it cannot look at the holder at all.
TEST(RecordLocks, AnotherUserUnderARestrictedProcSeesTheHolderAliveAndThenGone) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a second user";
    TempFolder dir;
    const QString path = makeDatabase(dir.file("b.mdb"), kCodes);
    QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
    QFile::setPermissions(path, QFileDevice::Permissions(0x6666));
    RawHolder holder(path, QStringLiteral("abd"));
    // The second user must reach the program it runs: the build tree may lie
    // where it cannot (a checkout in root's home), the test's folder it can.
    const QString worker = dir.file(QStringLiteral("db_worker"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DB_WORKER), worker));
    QFile::setPermissions(worker, QFileDevice::Permissions(0x7555));
    for (QString up = QFileInfo(worker).absolutePath(); up != QLatin1String("/"); up = QFileInfo(up).absolutePath())
        if (!(QFileInfo(up).permissions() & QFileDevice::ExeOther))
            GTEST_SKIP() << "the test's folder " << up.toStdString() << " cannot be reached by another user";
    const QByteArray workerPath = QFile::encodeName(worker);
    const gid_t group = getegid();

    auto checkAsNobody = [&](QByteArray* out) {
        int pipeOut[2];
        if (pipe(pipeOut) != 0) return -1;
        const QByteArray dbPath = path.toLocal8Bit();
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(pipeOut[1], 1);
            if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount("proc", "/proc", "proc", 0, "hidepid=2") != 0)
                _exit(77);
            if (setgid(group) != 0 || setuid(65534) != 0) _exit(77);
            execl(workerPath.constData(), workerPath.constData(), "edit", dbPath.constData(), "Codici", "abd",
                  static_cast<char*>(nullptr));
            _exit(78);
        }
        ::close(pipeOut[1]);
        char buf[512];
        ssize_t n;
        while ((n = ::read(pipeOut[0], buf, sizeof buf)) > 0) out->append(buf, int(n));
        ::close(pipeOut[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    QByteArray out;
    const int rc = checkAsNobody(&out);
    if (rc == 77) GTEST_SKIP() << "this machine does not allow a private /proc";
    EXPECT_TRUE(out.startsWith("ERROR 3260 Couldn't update; currently locked by user")) << out.constData();
    holder.killWithoutReaping();
    holder.reap();
    out.clear();
    EXPECT_EQ(checkAsNobody(&out), 0) << out.constData();
    EXPECT_EQ(out.trimmed(), QByteArray("EDITED"));
}

// Another user may read the liveness files, and so may lock them for reading:
// that must not keep a dead holder's rows locked.
TEST(RecordLocks, AReadersLockOnTheLivenessFileDoesNotKeepADeadHolderAlive) {
    TempFolder dir;
    const QString path = makeDatabase(dir.file("b.mdb"), kCodes);
    RawHolder holder(path, QStringLiteral("abd"));
    const QStringList live = QDir(dir.path()).entryList({QStringLiteral(".vorkan-%1-*").arg(holder.pid)}, QDir::Hidden | QDir::Files);
    ASSERT_EQ(live.size(), 1);
    const int reader = ::open(QFile::encodeName(dir.file(live[0])).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    struct flock fl{};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    // While the holder runs, its write lock keeps the reader's out.
    EXPECT_NE(::fcntl(reader, F_OFD_SETLK, &fl), 0);
    EXPECT_EQ(editError(path, QStringLiteral("abd")), 3260) << "the holder runs";
    holder.killWithoutReaping();
    holder.reap();
    ASSERT_EQ(::fcntl(reader, F_OFD_SETLK, &fl), 0);
    EXPECT_EQ(editError(path, QStringLiteral("abd")), 0) << "a reader's lock kept a dead holder alive";
    ::close(reader);
}

TEST(Liveness, AFileIsHeldWhileItsOwnerKeepsItAndGoneAfterwards) {
    TempFolder dir;
    const QString file = livenessFilePath(dir.path(), 12, 34);
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral(".vorkan-12-34.live"));
    EXPECT_FALSE(livenessFileHeld(file));
    {
        LivenessFile live(file);
        EXPECT_TRUE(livenessFileHeld(file));
        removeEndedLivenessFile(file);
        EXPECT_TRUE(QFile::exists(file));
    }
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(livenessFileHeld(file));
}

// A company whose files this program cannot write is told so at the edit
// (the header editor's opening of a model), not first when it is saved. The
// worker runs where the folder is mounted read-only (as root, whom file
// permissions do not stop) or where the file is not writable.
TEST(RecordLocks, AnEditOfAFileThatCannotBeWrittenIsRefusedAtOnce) {
    TempFolder dir;
    const QString path = makeDatabase(dir.file("b.mdb"), kCodes);
    const QByteArray dbPath = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(dir.path());
    int pipeOut[2];
    ASSERT_EQ(pipe(pipeOut), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeOut[1], 1);
        if (geteuid() == 0) {
            if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) != 0 ||
                mount(nullptr, folder.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                _exit(77);
        } else {
            ::chmod(dbPath.constData(), 0444);
        }
        execl(DB_WORKER, DB_WORKER, "edit", dbPath.constData(), "Codici", "abd", static_cast<char*>(nullptr));
        _exit(78);
    }
    ::close(pipeOut[1]);
    QByteArray out;
    char buf[512];
    ssize_t n;
    while ((n = ::read(pipeOut[0], buf, sizeof buf)) > 0) out.append(buf, int(n));
    ::close(pipeOut[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "this machine does not allow a private mount";
    EXPECT_EQ(out.trimmed(), QByteArray("ERROR 3027 Cannot update. Database or object is read-only."));
}

// In a folder that others may write to, another user can remove a dead
// holder's liveness file and make one of the same name, locked by himself:
// it is not the holder's, so it keeps nothing locked.
TEST(RecordLocks, ALivenessFileMadeByAnotherUserDoesNotKeepAHolderAlive) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a second user";
    if (vk::loginName() != QLatin1String("root")) GTEST_SKIP() << "the holder must run under an account's own name";
    TempFolder dir;
    const QString path = makeDatabase(dir.file("b.mdb"), kCodes);
    QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
    RawHolder holder(path, QStringLiteral("abd"));
    const QString live = dir.file(QDir(dir.path()).entryList({QStringLiteral(".vorkan-%1-*").arg(holder.pid)},
                                                             QDir::Hidden | QDir::Files).value(0));
    holder.killWithoutReaping();
    holder.reap();
    // The other user takes the dead holder's file name and locks it.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const QByteArray file = QFile::encodeName(live);
    const pid_t impostor = fork();
    if (impostor == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(77);
        ::unlink(file.constData());
        const int fd = ::open(file.constData(), O_RDWR | O_CREAT, 0644);
        struct flock fl{};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &fl) != 0) _exit(78);
        (void)!::write(ready[1], "1", 1);
        ::pause();
        _exit(0);
    }
    ::close(ready[1]);
    char c = 0;
    const bool locked = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    if (locked) {
        EXPECT_EQ(editError(path, QStringLiteral("abd")), 0) << "a file of another user kept the rows locked";
    }
    ::kill(impostor, SIGKILL);
    int status = 0;
    waitpid(impostor, &status, 0);
    ASSERT_TRUE(locked) << "the other user could not make the file";
}
