#include "platform/db/server_cancel.h"

#include "platform/db/probes.h"

#include <libpq-fe.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace vk::db {

namespace {

// A request every tenth of a second, for five seconds at most: past that
// the statement's own timeout, or the server's loss, ends it.
constexpr int kTries = 50;
constexpr auto kPause = std::chrono::milliseconds(100);

}  // namespace

// Shared with the thread that asks, which may outlive its owner.
struct ServerCancel::State {
    PGcancel* handle = nullptr;
    std::mutex m;
    std::condition_variable changed;
    bool stopped = false;
    int onItsWay = 0;

    ~State() {
        if (handle) PQfreeCancel(handle);
    }
    // Whether another request is to begin, and if so it is on its way.
    bool begin() {
        std::lock_guard<std::mutex> l(m);
        if (stopped) return false;
        ++onItsWay;
        return true;
    }
    void arrived() {
        {
            std::lock_guard<std::mutex> l(m);
            --onItsWay;
        }
        changed.notify_all();
    }
    void ask() {
        for (int i = 0; i < kTries && begin(); ++i) {
            const std::shared_ptr<const Probes> p = probes.get();
            if (!p || !p->cancelGoes || p->cancelGoes()) {
                char why[256];
                PQcancel(handle, why, int(sizeof why));
            }
            arrived();
            std::unique_lock<std::mutex> l(m);
            if (changed.wait_for(l, kPause, [this] { return stopped; })) return;
        }
    }
};

ServerCancel::ServerCancel(pg_conn* conn) : state_(std::make_shared<State>()) { state_->handle = PQgetCancel(conn); }

ServerCancel::~ServerCancel() { stop(); }

bool ServerCancel::possible() const { return state_->handle != nullptr; }

void ServerCancel::start() {
    if (!possible()) return;
    std::thread([state = state_] { state->ask(); }).detach();
}

void ServerCancel::stop() {
    {
        std::lock_guard<std::mutex> l(state_->m);
        state_->stopped = true;
    }
    state_->changed.notify_all();
}

bool ServerCancel::stopBy(std::optional<std::chrono::steady_clock::time_point> by) {
    stop();
    std::unique_lock<std::mutex> l(state_->m);
    const auto quiet = [this] { return state_->onItsWay == 0; };
    if (!by) {
        state_->changed.wait(l, quiet);
        return true;
    }
    return state_->changed.wait_until(l, *by, quiet);
}

}  // namespace vk::db
