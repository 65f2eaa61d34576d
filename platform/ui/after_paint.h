#pragma once
// Work that a screen can leave until its window has been drawn: the window
// shows what it has at once and the rest follows, so that opening it does
// not wait on what the first sight does not need (counting a long list).
#include <functional>

namespace vk::ui {

// Runs `action` once the next frame of the program's windows has been
// drawn; at once where no window system draws the forms (headless, under
// the scripted operator).
// The action is run from the event loop: one that outlives what it touches
// checks that first.
void afterNextPaint(std::function<void()> action);

// The window system's way of waiting for a frame (installQtBackend sets it);
// nullptr runs the action at once.
using AfterPaint = void (*)(std::function<void()> action);
void setAfterPaint(AfterPaint afterPaint);

// Runs `action` at the event loop's next turn, once the events already
// waiting (the operator's keys among them) have been handled: work done a
// piece at a time on the window's own thread lets the window answer
// between two pieces. At once where no window system runs the forms.
// With `afterMs`, a turn that many milliseconds later.
void nextTurn(std::function<void()> action, int afterMs = 0);
// Whether an event loop runs the turns (a window system); where none does,
// nextTurn runs its action at once.
bool hasEventLoop();
using NextTurn = void (*)(std::function<void()> action, int afterMs);
void setNextTurn(NextTurn nextTurn);

}  // namespace vk::ui
