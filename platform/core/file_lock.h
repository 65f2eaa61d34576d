#pragma once
// Waiting for an advisory file lock with a deadline. The wait blocks in the
// kernel, which hands the lock over the moment it is free (no polling, so a
// waiter is never overtaken by one that keeps trying); at the deadline a
// timer signal sent to the waiting thread ends it.
#include <chrono>

namespace vk {

enum class FileLockKind {
    // An open-file-description write lock on the whole file (fcntl): the file
    // must be open for writing; it conflicts with every other open of it.
    WholeFileWrite,
    // An exclusive flock(): works on any open file, a folder included.
    Exclusive,
};

// False when the deadline passed first or the file cannot be locked at all.
bool lockUntil(int fd, FileLockKind kind, std::chrono::steady_clock::time_point deadline);
void unlock(int fd, FileLockKind kind);

// The longest any lockUntil() of this program has waited, in milliseconds.
double longestLockWaitMs();

}  // namespace vk
