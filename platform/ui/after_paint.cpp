/*
 * Hands postponed work to whichever hook is installed, or runs it before returning when there is
 * none; an empty action is dropped, so a hook is not called with one.
 */
#include "platform/ui/after_paint.h"

namespace vk::ui {

namespace {
AfterPaint g_afterPaint = nullptr;
NextTurn g_nextTurn = nullptr;
}

void afterNextPaint(std::function<void()> action) {
    if (!action) return;
    if (g_afterPaint) g_afterPaint(std::move(action));
    else action();
}

void setAfterPaint(AfterPaint afterPaint) { g_afterPaint = afterPaint; }

void nextTurn(std::function<void()> action, int afterMs) {
    if (!action) return;
    if (g_nextTurn) g_nextTurn(std::move(action), afterMs);
    else action();
}

bool hasEventLoop() { return g_nextTurn != nullptr; }

void setNextTurn(NextTurn nextTurn) { g_nextTurn = nextTurn; }

}  // namespace vk::ui
