#include "platform/ui/background.h"

#include "platform/ui/form.h"

#include <cstdlib>

namespace vk::ui {

namespace {
Background g_background = nullptr;
void (*g_end)() = nullptr;
bool (*g_waiting)() = nullptr;
}

void inBackground(std::function<void()> work, std::function<void()> done, std::shared_ptr<StopSignal> stop) {
    // Apart only while the window system runs the forms: a test that went
    // back to the scripted operator has no event loop to hand the answer to.
    if (g_background && installedBackend()) {
        g_background(std::move(work), std::move(done), std::move(stop));
        return;
    }
    if (stop && stop->stopped()) return;
    if (work) work();
    if (done && !(stop && stop->stopped())) done();
}

void setBackground(Background background, void (*end)(), bool (*waiting)()) {
    g_background = background;
    g_end = end;
    g_waiting = waiting;
}

bool worksWaiting() { return g_waiting && g_waiting(); }

void exitNow(int code) {
    // std::exit skips the window system's own ending, which stops them.
    if (g_end) g_end();
    std::exit(code);
}

}  // namespace vk::ui
