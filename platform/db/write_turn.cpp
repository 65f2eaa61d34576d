#include "platform/db/write_turn.h"

#include "platform/core/file_lock.h"

#include <QFile>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vk::db {

namespace {

const char* const kTurnFile = ".vorkan-write.lock";

thread_local WriteTurns* readTurn = nullptr;

}  // namespace

void holdTurnForRead(WriteTurns& turns) { readTurn = &turns; }

void endReadTurn() {
    if (!readTurn) return;
    readTurn->release();
    readTurn = nullptr;
}

bool lockFileUntil(int fd, std::chrono::steady_clock::time_point deadline) {
    return lockUntil(fd, FileLockKind::WholeFileWrite, deadline);
}

WriteTurns::~WriteTurns() { closeFiles(); }

double WriteTurns::longestWaitMs() { return longestLockWaitMs(); }

WriteTurns::File* WriteTurns::fileFor(const QString& folder) {
    for (File& f : files_)
        if (f.folder == folder) return &f;
    File f;
    f.folder = folder;
    const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(kTurnFile));
    f.fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (f.fd >= 0) {
        struct stat file, dir;
        // The folder's read and write bits for the owner and the group (a
        // folder shared by a group), never the others', once, by whoever
        // made the file.
        if (::fstat(f.fd, &file) == 0 && file.st_uid == ::geteuid() &&
            ::stat(QFile::encodeName(folder).constData(), &dir) == 0)
            ::fchmod(f.fd, (dir.st_mode & 0660) | 0600);
    }
    files_.push_back(f);
    return &files_.back();
}

bool WriteTurns::take(const std::vector<QString>& folders, std::chrono::steady_clock::time_point deadline) {
    std::vector<QString> order = folders;
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    std::vector<int> taken;
    for (const QString& folder : order) {
        const int fd = fileFor(folder)->fd;
        if (fd < 0 || std::find(held_.begin(), held_.end(), fd) != held_.end()) continue;
        // In line first (a whole-file flock() of the same file, apart from
        // its fcntl() lock): the kernel wakes the turn's waiter when the
        // holder lets go, but a holder that asks again at once, before the
        // waiter has run (one processor for both), would take the turn
        // again and again; in line behind the waiter, it cannot.
        const bool inLine = lockUntil(fd, FileLockKind::Exclusive, deadline);
        const bool got = inLine && lockFileUntil(fd, deadline);
        if (inLine) unlock(fd, FileLockKind::Exclusive);
        if (!got) {
            for (int t : taken) unlock(t, FileLockKind::WholeFileWrite);
            return false;
        }
        taken.push_back(fd);
    }
    held_.insert(held_.end(), taken.begin(), taken.end());
    return true;
}

void WriteTurns::release() {
    for (int fd : held_) unlock(fd, FileLockKind::WholeFileWrite);
    held_.clear();
}

void WriteTurns::closeFiles() {
    release();
    for (File& f : files_)
        if (f.fd >= 0) ::close(f.fd);
    files_.clear();
}

}  // namespace vk::db
