#include "platform/ui/after_paint.h"

namespace vk::ui {

namespace {
AfterPaint g_afterPaint = nullptr;
}

void afterNextPaint(std::function<void()> action) {
    if (!action) return;
    if (g_afterPaint) g_afterPaint(std::move(action));
    else action();
}

void setAfterPaint(AfterPaint afterPaint) { g_afterPaint = afterPaint; }

}  // namespace vk::ui
