#include "platform/core/stop_signal.h"

namespace vk {

void StopSignal::stop() {
    std::lock_guard<std::mutex> l(m_);
    if (stopped_) return;
    stopped_ = true;
    // Under the lock: a stopper let go meanwhile has not yet been released
    // (its connection not yet closed).
    for (auto& [id, stopper] : stoppers_) stopper();
}

int StopSignal::whileRunning(std::function<void()> stopper) const {
    std::lock_guard<std::mutex> l(m_);
    const int id = ++next_;
    if (stopped_) stopper();
    stoppers_.emplace(id, std::move(stopper));
    return id;
}

void StopSignal::letGo(int id) const {
    std::lock_guard<std::mutex> l(m_);
    stoppers_.erase(id);
}

}  // namespace vk
