#pragma once
// Work that holds nothing another thread or program waits for (sorting in
// memory what was read) run beneath the program's own priority: on a
// processor it shares with the window's thread it takes what the window
// leaves. Never work that holds a file's lock: kept from the processor
// while the window's thread (or any thread of the program's own priority)
// runs, it would keep the file, and every save of others waiting for it,
// as long; and a thread once lowered cannot raise itself back (an
// unprivileged program may not), so such work runs on a thread of its own.
#include <functional>

namespace vk {

// The priority ("nice") of work beneath: 10 below the program's own (its
// main thread's, whatever `nice` it was started with), as low as a
// priority goes at the most.
int niceBeneath();

// Runs `work` on a thread of its own at niceBeneath() and waits for it;
// what it throws is thrown here.
void runBeneath(const std::function<void()>& work);

}  // namespace vk
