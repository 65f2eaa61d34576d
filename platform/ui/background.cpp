#include "platform/ui/background.h"

#include "platform/ui/form.h"

namespace vk::ui {

namespace {
Background g_background = nullptr;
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

void setBackground(Background background) { g_background = background; }

}  // namespace vk::ui
