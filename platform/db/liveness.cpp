#include "platform/db/liveness.h"

#include "platform/db/db_error.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>

#include <cstdlib>
#include <memory>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vk::db {

namespace {

// An open-file-description lock: it conflicts with every other open of the
// file, in this program too, and goes when the last descriptor closes.
struct flock wholeFile(short type) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    return fl;
}

}  // namespace

qint64 runStamp() {
    static const qint64 stamp = qint64(QRandomGenerator::system()->generate64() >> 2) + 1;
    return stamp;
}

QString livenessFilePath(const QString& folder, qint64 pid, qint64 stamp) {
    QString f = folder;
    if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
    return f + QStringLiteral(".vorkan-%1-%2.live").arg(pid).arg(stamp);
}

bool livenessFileHeld(const QString& path, const QString& holderUser) {
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno != ENOENT;
    // Only a write lock says the holder runs: a read lock (which anybody who
    // can read the file may take) does not conflict with the read lock asked
    // about here, so it cannot keep a dead holder alive.
    struct flock fl = wholeFile(F_RDLCK);
    const int rc = ::fcntl(fd, F_OFD_GETLK, &fl);
    struct stat st;
    const bool statted = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (rc != 0) return true;
    if (fl.l_type != F_WRLCK) return false;
    // The file must belong to the holder: in a folder that others can write
    // to, a file made (and locked) by somebody else under the holder's name
    // does not vouch for the holder. A name that is no account here (a test's
    // operator) is not checked.
    if (statted && !holderUser.isEmpty()) {
        const QByteArray name = holderUser.toLocal8Bit();
        struct passwd pw;
        struct passwd* found = nullptr;
        char buf[4096];
        if (::getpwnam_r(name.constData(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_uid != st.st_uid &&
            st.st_uid != 0)
            return false;
    }
    return true;
}

void removeEndedLivenessFile(const QString& path) {
    if (!livenessFileHeld(path)) ::unlink(QFile::encodeName(path).constData());
}

LivenessFile::LivenessFile(const QString& path) : path_(path) {
    const QByteArray p = QFile::encodeName(path);
    // A file of this name that is not ours (left, or planted, by somebody
    // else) would make this run look dead to the others: make it afresh.
    fd_ = ::open(p.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0640);
    if (fd_ < 0 && errno == EEXIST) {
        ::unlink(p.constData());
        fd_ = ::open(p.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0640);
    }
    struct flock fl = wholeFile(F_WRLCK);
    if (fd_ < 0 || ::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
        const int err = errno;
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        throw DbError(SQLITE_CANTOPEN, QStringLiteral("Cannot lock the file '%1': %2")
                                           .arg(path, QString::fromLocal8Bit(std::strerror(err))));
    }
    // Readable by the company's group, whatever the umask, so that its
    // other users can tell whether this program still runs; writable by
    // this program alone (a write lock of somebody else on it would make a
    // dead holder look alive), and closed to everyone else.
    ::fchmod(fd_, 0640);
}

LivenessFile::~LivenessFile() {
    if (fd_ < 0) return;
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
}

void holdLivenessFileIn(const QString& folder) {
    // Kept until the program ends: the lock rows that name the file may
    // outlive every connection of the program.
    static auto* held = new QHash<QString, std::shared_ptr<LivenessFile>>;
    static const bool cleanup = [] {
        std::atexit([] {
            held->clear();
        });
        return true;
    }();
    Q_UNUSED(cleanup);
    if (held->contains(folder)) return;
    held->insert(folder, std::make_shared<LivenessFile>(livenessFilePath(folder, qint64(::getpid()), runStamp())));
}

}  // namespace vk::db
