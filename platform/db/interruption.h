#pragma once
// A connection's statements stopped from another thread: while an
// interruption stands, a stop of its signal ends the statement the
// connection runs (SQLite's interrupt; on the server a cancel sent over a
// connection of its own, which never keeps the thread that asks waiting),
// and the statements that follow fail as they begin.
#include "platform/core/stop_signal.h"
#include "platform/db/server_cancel.h"

#include <chrono>
#include <memory>

namespace vk::db {

class Connection;
class DbError;

class Interruption {
public:
    // The connection is open (its first database attached); the
    // interruption goes before it closes.
    Interruption(Connection& connection, std::shared_ptr<StopSignal> signal);
    ~Interruption();
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;

private:
    static int stopWhenAsked(void* self);
    Connection& connection_;
    std::shared_ptr<StopSignal> signal_;
    std::shared_ptr<ServerCancel> cancel_;
    int stopper_ = 0;
};

// The reads this thread makes on a connection apart (one an Interruption
// stands on) held, while a WallLimit stands, to `ms` of the clock from its
// start: a statement still running then fails as an interrupted one, so
// that its read ends and the file's lock is let go, and ended() tells that
// it was the measure. The clock, not the thread's processor time: a thread
// kept from the processor (beneath the window's, on a processor the two
// share) holds the file while it waits for its turn, and ends the read as
// soon as it runs again rather than after the work it had left. A read cut
// so is made again by the caller, after the saves that waited for it.
class WallLimit {
public:
    explicit WallLimit(double ms);
    ~WallLimit();
    WallLimit(const WallLimit&) = delete;
    WallLimit& operator=(const WallLimit&) = delete;
    bool ended(const DbError& e) const;

private:
    friend class Interruption;
    std::chrono::steady_clock::time_point end_;
    const WallLimit* outer_;
    mutable bool cut_ = false;
};

// A connection's statements held to a measure of work: a statement that
// would take more steps of the engine than `steps`, or more than `ms` of the
// thread's own processor time (steps that each read much of the file),
// fails as an interrupted one, and ended() tells that it was the measure.
// For a read that may be long and has another way to be made (apart, on a
// thread of its own): on the files measured in work, never in the time
// others take from the machine, so that the same read on the same data
// gets the same answer however busy the machine is. On the server the
// statements' own time is the measure (the session's statement timeout,
// set to what is left of `ms` before each), since their work is the
// server's, and the program waits for no answer past it (a server held up
// is asked to cancel, and the statement is told cut at once); a statement
// cut there leaves the session as it was, outside a transaction. Never inside a transaction: a statement cut there would end
// it.
//
// On either engine a wait for another's lock lasts no longer than `ms`
// from the measure's start: a read that meets one past it fails as busy,
// and ended() tells that too, so that the thread that asked never waits on
// another program's save longer than its measure.
//
// One measure may stand for several reads (a turn of the window's loop,
// whose measure the connection holds: Connection::turnLimit): each read
// spends what is left of it, through a Spend, and once it is spent no read
// begins. After each read the session's statement timeout is reset to what
// the administrator set for the role or the database.
class StepLimit {
public:
    StepLimit(Connection& connection, long steps, int ms);
    StepLimit(const StepLimit&) = delete;
    StepLimit& operator=(const StepLimit&) = delete;
    // Nothing is left: no read is to begin.
    bool spent() const;
    // What is left of it, in milliseconds (of the thread's processor time
    // on the files, of the clock on the server).
    double leftMs() const;
    Connection& connection() const { return connection_; }
    // Whether the measure ended the statement that failed with `e` (it is
    // then spent).
    bool ended(const DbError& e) const;
    // One read held to what is left of the measure while it stands.
    class Spend {
    public:
        explicit Spend(StepLimit& limit);
        ~Spend();
        Spend(const Spend&) = delete;
        Spend& operator=(const Spend&) = delete;

    private:
        StepLimit& limit_;
        bool deadline_ = false;  // set on the server's session by this read
    };

private:
    static int spend(void* self);
    Connection& connection_;
    long left_;
    std::chrono::nanoseconds end_;
    std::chrono::steady_clock::time_point serverEnd_;
    mutable bool exceeded_ = false;
    bool onServer_ = false;
};

}  // namespace vk::db
