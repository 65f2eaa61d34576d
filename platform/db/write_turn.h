#pragma once
// Turns between the writers of one company. SQLite's own wait for a write
// lock is a poll: a writer that sleeps between tries can lose the lock again
// and again to writers that come later, and each try waits its own timeout.
// So every writer of this layer first takes a blocking OS lock on a file of
// the company folder, ".vorkan-write.lock", which the kernel hands over as
// soon as it is free, and only then asks SQLite for its write lock, which by
// then nobody of ours holds. A writer first gets in line (an exclusive
// flock() of the same file, held only while it waits): the kernel wakes the
// waiter when the turn is let go, but the one that let it go, asking again
// at once, would often take it first; in line behind the waiter, it cannot.
//
// The lock is an open-file-description lock: it belongs to the open file, so
// a second workspace of the same program waits its turn like another program,
// and the kernel drops it the moment its holder ends, killed or not.
//
// The lock file is created with the folder's read and write bits for its
// owner and group, never for others (a folder shared by a group makes it
// writable by the group); a user who can only read
// the company cannot open it for writing, so cannot take a turn and so cannot
// keep the writers waiting. A folder where the file cannot be opened (a
// company on read-only media) has no turns: SQLite's own locks still keep
// the files whole.
#include <QString>

#include <chrono>
#include <vector>

namespace vk::db {

class WriteTurns {
public:
    WriteTurns() = default;
    ~WriteTurns();
    WriteTurns(const WriteTurns&) = delete;
    WriteTurns& operator=(const WriteTurns&) = delete;

    // Takes the turn of every folder (in one order for everybody, so that two
    // writers of the same folders never wait for each other crosswise),
    // waiting at most until the deadline. False, holding none, when the
    // deadline passed first. Taking a folder already held is a no-op.
    bool take(const std::vector<QString>& folders, std::chrono::steady_clock::time_point deadline);
    // Lets every folder taken go.
    void release();
    bool holding() const { return !held_.empty(); }
    // The longest a take() has waited in this program, in milliseconds.
    static double longestWaitMs();

    // Forgets the open lock files (the connection closes).
    void closeFiles();

private:
    struct File {
        QString folder;
        int fd = -1;
    };
    File* fileFor(const QString& folder);
    std::vector<File> files_;
    std::vector<int> held_;  // descriptors locked now
};

// A read outside a transaction that meets a writer's lock may wait in line
// for the turn like a writer, where SQLite's own wait, a poll, could be kept
// out for good by a program that saves again and again: the turn it gets is
// held while SQLite tries the read again (no writer of ours can then hold
// the file), and let go as soon as the statement's step, or its
// preparation, returns on this thread.
void holdTurnForRead(WriteTurns& turns);
void endReadTurn();

// Waits for an open-file-description write lock on the whole file until the
// deadline, blocking in the kernel (no polling). False when the deadline
// passed or the file cannot be locked at all.
bool lockFileUntil(int fd, std::chrono::steady_clock::time_point deadline);

}  // namespace vk::db
