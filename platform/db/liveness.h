#pragma once
// Whether the program that wrote a lock row still runs, judged without
// looking at other users' processes (a restricted /proc hides them) and
// without trusting the host name (the computer may have been renamed).
//
// Each running program draws a stamp at start and, in every folder where it
// writes lock rows, keeps an open file of its own named by its process id and
// stamp, with an advisory lock on it. The kernel drops that lock the moment
// the program ends, killed or not, reaped or not; so a lock row is stale
// exactly when the file it names is no longer locked.
#include <QString>
#include <QtGlobal>

namespace vk::db {

// This program's stamp: a random positive number drawn once per run.
qint64 runStamp();

// The liveness file of the run (pid, stamp) in a folder of databases.
QString livenessFilePath(const QString& folder, qint64 pid, qint64 stamp);

// True while some program holds a write lock on the file. A missing file
// means the run has ended; a file that cannot be opened counts as held, so
// that a lock is never taken from a program that may still be running. Only
// a write lock counts (only the file's owner can open it for writing): a read
// lock of another user does not keep a dead holder alive. With holderUser
// given, a file owned by another account than that user's does not count.
//
// What a user with write access to the company folder can still do: remove
// another user's liveness file (unless the folder has the sticky bit), so
// that the rows that user holds are taken over, or change the database files
// themselves. The record locks keep honest programs apart; the folder's
// permissions are the access control.
bool livenessFileHeld(const QString& path, const QString& holderUser = QString());

// Removes a liveness file whose run has ended (nothing when it is held).
void removeEndedLivenessFile(const QString& path);

// A liveness file created and locked for as long as the object lives, then
// removed. The lock belongs to the open file, not to the process, so another
// descriptor of the same program sees it as held too.
class LivenessFile {
public:
    // Throws DbError when the file cannot be created or locked.
    explicit LivenessFile(const QString& path);
    ~LivenessFile();
    LivenessFile(const LivenessFile&) = delete;
    LivenessFile& operator=(const LivenessFile&) = delete;
    const QString& path() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
};

// Keeps this program's liveness file in a folder of databases for the rest
// of the run (created on the first call for the folder). Throws DbError when
// the file cannot be made.
void holdLivenessFileIn(const QString& folder);

}  // namespace vk::db
