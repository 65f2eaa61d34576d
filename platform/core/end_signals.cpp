/*
 * Turns SIGTERM and SIGHUP into a normal exit of the event loop: the handler writes to a pipe, and
 * the notifier on its other end sets the flag and calls exit.
 */
#include "platform/core/end_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace vk {

namespace {

int g_pipe[2] = {-1, -1};
std::atomic<bool> g_requested{false};

// Only what a signal handler may do: one byte into the pipe.
void onSignal(int) {
    // The write may change errno, which the interrupted code may still have to read.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

void endOnSessionSignals() {
    if (g_pipe[0] >= 0 || !QCoreApplication::instance()) return;
    // Neither end reaches the programs this one starts.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[16];
        // Reads until the non-blocking pipe is empty; bytes left behind would fire the notifier
        // again.
        while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
        }
        g_requested = true;
        QCoreApplication::exit(0);
    });
    // Installed last, when the pipe and its reader already exist.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int s : {SIGTERM, SIGHUP}) ::sigaction(s, &action, nullptr);
}

bool sessionEndRequested() { return g_requested; }

}  // namespace vk
