#include "platform/core/file_lock.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vk {

namespace {

std::atomic<long long> longestWaitUs{0};

struct flock wholeFile(short type) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    return fl;
}

// The signal that ends a blocking wait at its deadline. Its handler does
// nothing: the point is that the wait returns EINTR. It is installed without
// SA_RESTART and sent only to the waiting thread.
int wakeSignal() { return SIGRTMIN + 7; }

void installWakeHandler() {
    static const bool installed = [] {
        struct sigaction sa;
        std::memset(&sa, 0, sizeof sa);
        sa.sa_handler = [](int) {};
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0;
        sigaction(wakeSignal(), &sa, nullptr);
        return true;
    }();
    (void)installed;
}

int tryLock(int fd, FileLockKind kind, bool wait) {
    if (kind == FileLockKind::Exclusive) return ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    struct flock fl = wholeFile(F_WRLCK);
    return ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
}

void noteWait(std::chrono::steady_clock::time_point since) {
    const long long us =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - since).count();
    long long seen = longestWaitUs.load();
    while (us > seen && !longestWaitUs.compare_exchange_weak(seen, us)) {
    }
}

}  // namespace

bool lockUntil(int fd, FileLockKind kind, std::chrono::steady_clock::time_point deadline) {
    if (tryLock(fd, kind, false) == 0) return true;
    if (errno != EAGAIN && errno != EACCES && errno != EWOULDBLOCK) return false;
    const auto since = std::chrono::steady_clock::now();
    installWakeHandler();
    // A timer that signals this thread at the deadline and then every 20 ms,
    // so that a signal that comes just before the wait begins cannot leave
    // the wait blocked for ever.
    struct sigevent sev;
    std::memset(&sev, 0, sizeof sev);
    sev.sigev_notify = SIGEV_THREAD_ID;
    sev.sigev_signo = wakeSignal();
    sev._sigev_un._tid = ::gettid();
    timer_t timer;
    if (::timer_create(CLOCK_MONOTONIC, &sev, &timer) != 0) return false;
    bool locked = false;
    for (;;) {
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) break;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        struct itimerspec its;
        std::memset(&its, 0, sizeof its);
        its.it_value.tv_sec = time_t(ns / 1000000000);
        its.it_value.tv_nsec = long(ns % 1000000000);
        its.it_interval.tv_nsec = 20 * 1000 * 1000;
        ::timer_settime(timer, 0, &its, nullptr);
        if (tryLock(fd, kind, true) == 0) {
            locked = true;
            break;
        }
        if (errno != EINTR) break;
    }
    ::timer_delete(timer);
    noteWait(since);
    return locked;
}

void unlock(int fd, FileLockKind kind) {
    if (kind == FileLockKind::Exclusive) {
        ::flock(fd, LOCK_UN);
        return;
    }
    struct flock fl = wholeFile(F_UNLCK);
    ::fcntl(fd, F_OFD_SETLK, &fl);
}

double longestLockWaitMs() { return double(longestWaitUs.load()) / 1000.0; }

}  // namespace vk
