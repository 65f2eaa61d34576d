#pragma once
// The desktop ends a program at logout with SIGTERM or SIGHUP. Left to their
// default, those signals kill the program where it stands: its record locks
// stay in the files (stale, but there) and its liveness files stay behind.
// Here they become a normal end of the event loop instead, so that the
// program goes the way it goes after a close: the main loop returns and
// everything it holds is released on the way out.
namespace vk {

// From now on SIGTERM and SIGHUP end every running event loop of the
// application (QCoreApplication::exit(0)) as soon as it runs again; the
// signal handler itself only writes to a pipe, which the event loop reads.
// Needs a QCoreApplication; called once, before the main loop.
void endOnSessionSignals();

// Whether such a signal has arrived: a loop that starts after it (the main
// loop, when the signal came during the start-up) is not to be entered.
bool sessionEndRequested();

}  // namespace vk
