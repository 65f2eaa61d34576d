#pragma once
// Where a test plugs its probes into a layer: hooks told of what the layer
// does, or standing in for part of it, while an installation stands. The
// program installs none, and each look then costs one relaxed atomic load.
// An installation stands for its scope; one made while another stands
// replaces it until it ends, and the one before stands again. Hooks run on
// the thread that meets them: an installation that ends while a hook runs
// elsewhere leaves that call to finish with the hooks it began with.
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

namespace vk {

template <class Hooks>
class ProbeSlot {
public:
    ProbeSlot() = default;
    ProbeSlot(const ProbeSlot&) = delete;
    ProbeSlot& operator=(const ProbeSlot&) = delete;

    // The hooks installed, or null.
    std::shared_ptr<const Hooks> get() const {
        if (!installed_.load(std::memory_order_relaxed)) return nullptr;
        std::lock_guard<std::mutex> l(m_);
        return current_;
    }

    // Calls the hook `member` of the installed hooks, if there is one.
    template <class Fn, class... Args>
    void tell(Fn Hooks::*member, Args&&... args) const {
        if (const std::shared_ptr<const Hooks> h = get(); h && (*h).*member) ((*h).*member)(std::forward<Args>(args)...);
    }

    class Installed {
    public:
        Installed(ProbeSlot& slot, Hooks hooks) : slot_(slot), mine_(std::make_shared<const Hooks>(std::move(hooks))) {
            std::lock_guard<std::mutex> l(slot_.m_);
            outer_ = std::exchange(slot_.current_, mine_);
            slot_.installed_.store(true, std::memory_order_relaxed);
        }
        ~Installed() {
            std::lock_guard<std::mutex> l(slot_.m_);
            if (slot_.current_ == mine_) slot_.current_ = outer_;
            slot_.installed_.store(slot_.current_ != nullptr, std::memory_order_relaxed);
        }
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;

    private:
        ProbeSlot& slot_;
        std::shared_ptr<const Hooks> mine_;
        std::shared_ptr<const Hooks> outer_;
    };

private:
    mutable std::mutex m_;
    std::shared_ptr<const Hooks> current_;
    std::atomic<bool> installed_{false};
};

}  // namespace vk
