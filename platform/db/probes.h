#pragma once
// The database layer's test probes (ProbeSlot): what a test sees of the
// sessions' statements and waits, and what it stands in for where no test
// could bring the server or the network to it.
#include "platform/core/probe_slot.h"

#include <QByteArray>
#include <functional>

namespace vk::db {

class PgLink;

struct Probes {
    // Told of each statement sent to the server, on the thread that sends
    // it, with whether the session's timeout then held it to a deadline.
    std::function<void(const PgLink& link, const QByteArray& sql, bool held)> sent{};
    // Sent in place of a statement that sets the session's timeout (to
    // what is left of a deadline, or back to the session's own): how a
    // test makes the server cut it, or run without it.
    std::function<QByteArray(const QByteArray& sql)> timeoutStatement{};
    // Asked before each request to cancel a session's statement goes out:
    // false loses it on the way, as a network or a held-up server may.
    std::function<bool()> cancelGoes{};
    // Told of each step of a wait for another program's lock on the files,
    // on the thread that waits, with the step's number in that wait (0 for
    // its first).
    std::function<void(int step)> lockWait{};
};

inline ProbeSlot<Probes> probes;

}  // namespace vk::db
