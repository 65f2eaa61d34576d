#pragma once
// The server asked to cancel a session's statement, from a thread of its
// own (reaching the server may take long: a cut cable), and asked again
// until the statement is known ended: a request that reaches the server
// before the statement does, or while the session's process is held up (a
// stopped process takes the signal only when it runs again, and then as if
// idle), or that the network loses, is dropped there.
#include <chrono>
#include <memory>
#include <optional>

struct pg_conn;

namespace vk::db {

class ServerCancel {
public:
    // For the statements of the session `conn`; nothing is asked yet.
    explicit ServerCancel(pg_conn* conn);
    // Asks no more (stop()).
    ~ServerCancel();
    ServerCancel(const ServerCancel&) = delete;
    ServerCancel& operator=(const ServerCancel&) = delete;

    // False where the session gives no way to cancel: nothing is ever sent.
    bool possible() const;
    // Begins asking, from a thread of its own; returns at once.
    void start();
    // The statement has ended, or is no longer to be cancelled: no request
    // begins after this.
    void stop();
    // stop(), then true once no request is on its way either (one still on
    // its way would cut the session's next statement); false when `by`
    // came first.
    bool stopBy(std::optional<std::chrono::steady_clock::time_point> by = std::nullopt);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace vk::db
