#pragma once
// A stop asked of work that runs on another thread (a count no longer
// wanted): whoever started the work asks it from any thread, and what the
// work is doing at that moment (a statement under way) is stopped by the
// stoppers the work put in place for the while it runs.
#include <atomic>
#include <functional>
#include <map>
#include <mutex>

namespace vk {

class StopSignal {
public:
    // Asks the stop, once: every stopper in place runs, on this thread.
    void stop();
    // Cheap enough to ask inside a statement's every step.
    bool stopped() const { return stopped_.load(std::memory_order_relaxed); }
    // Puts a stopper in place while the work runs (it runs at once when the
    // stop was asked already); the number lets it go again. Watching for
    // the stop asks nothing of it: work given the signal only to look at
    // may put its stoppers in place too.
    int whileRunning(std::function<void()> stopper) const;
    // Once this returns the stopper runs no more.
    void letGo(int id) const;

private:
    mutable std::mutex m_;
    std::atomic<bool> stopped_{false};
    mutable int next_ = 0;
    mutable std::map<int, std::function<void()>> stoppers_;
};

}  // namespace vk
