#pragma once
// Work that would keep a window waiting (counting a long list) done on a
// thread of the program's own while the window goes on answering keys and
// drawing; what it found is then handed back on the window's own thread.
#include "platform/core/stop_signal.h"

#include <functional>
#include <memory>

namespace vk::ui {

// Runs `work` on a thread of its own and then `done` from the event loop,
// on the thread that runs the windows; both at once, in order, where no
// window system runs the forms (headless, under the scripted operator).
// `work` must touch nothing that the windows' thread uses (a connection of
// its own, copies of what it needs); `done` runs whether or not what it
// was for is still there, and checks that first. The works apart run one
// at a time, in the order given, on a thread that nothing of the window
// system's own waits for. A work whose `stop` was asked before it began
// does not run, and the `done` of a work stopped is not called; the work
// itself makes its stop end what it is doing (see db::Interruption).
void inBackground(std::function<void()> work, std::function<void()> done, std::shared_ptr<StopSignal> stop = {});

// The window system's way of running work apart (installQtBackend sets
// it), and of stopping every work as the program ends (`end`: the works
// stopped, the one under way given a moment); nullptr runs both at once.
// `waiting` tells whether works wait behind the one under way.
using Background = void (*)(std::function<void()> work, std::function<void()> done, std::shared_ptr<StopSignal> stop);
void setBackground(Background background, void (*end)() = nullptr, bool (*waiting)() = nullptr);

// Whether other works apart wait behind the one under way, asked from that
// work: one that only waits (for the archive to hold still) gives way to
// them, since they run one at a time. False where none run apart.
bool worksWaiting();

// Ends the program at once (the forced exit), as its own ending would end
// the works apart: stopped first, so that none goes on after the windows.
[[noreturn]] void exitNow(int code);

}  // namespace vk::ui
