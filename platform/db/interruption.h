#pragma once
// A connection's statements stopped from another thread: while an
// interruption stands, a stop of its signal ends the statement the
// connection runs (SQLite's interrupt; on the server a cancel sent over a
// connection of its own, which never keeps the thread that asks waiting),
// and the statements that follow fail as they begin.
#include "platform/core/stop_signal.h"

#include <memory>

namespace vk::db {

class Connection;

class Interruption {
public:
    // The connection is open (its first database attached); the
    // interruption goes before it closes.
    Interruption(Connection& connection, std::shared_ptr<StopSignal> signal);
    ~Interruption();
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;

private:
    struct Cancel;
    Connection& connection_;
    std::shared_ptr<StopSignal> signal_;
    std::shared_ptr<Cancel> cancel_;
    int stopper_ = 0;
};

}  // namespace vk::db
