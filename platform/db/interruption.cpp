#include "platform/db/interruption.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/pg_engine.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>

namespace vk::db {

namespace {

// The measure of the clock this thread's reads apart are held to.
thread_local const WallLimit* wallLimit = nullptr;

}  // namespace

WallLimit::WallLimit(double ms)
    : end_(std::chrono::steady_clock::now() + std::chrono::microseconds(qint64(ms * 1000))), outer_(wallLimit) {
    wallLimit = this;
}

WallLimit::~WallLimit() { wallLimit = outer_; }

bool WallLimit::ended(const DbError& e) const { return cut_ && e.number() == errInterrupted; }

int Interruption::stopWhenAsked(void* self) {
    const auto* signal = static_cast<const StopSignal*>(self);
    if (signal->stopped()) return 1;
    if (!wallLimit || std::chrono::steady_clock::now() < wallLimit->end_) return 0;
    wallLimit->cut_ = true;
    return 1;
}

Interruption::Interruption(Connection& connection, std::shared_ptr<StopSignal> signal)
    : connection_(connection), signal_(std::move(signal)) {
    if (!signal_) return;
    if (sqlite3* db = connection_.db()) {
        // Asked every few steps, so that a stop asked before a statement
        // began, or between its rows, ends it too; and the read's measure
        // of the clock, where one stands.
        sqlite3_progress_handler(db, 100, &Interruption::stopWhenAsked, signal_.get());
        // A wait for another program's lock is no step of the statement.
        connection_.setWaitStop(signal_.get());
        stopper_ = signal_->whileRunning([db] { sqlite3_interrupt(db); });
        return;
    }
    PgLink* link = connection_.server();
    if (!link || !link->conn()) return;
    cancel_ = std::make_shared<ServerCancel>(link->conn());
    if (!cancel_->possible()) return;
    link->ownStop = signal_.get();
    // Asked again until the interruption ends; nobody waits for it.
    stopper_ = signal_->whileRunning([cancel = cancel_] { cancel->start(); });
}

Interruption::~Interruption() {
    if (!signal_) return;
    if (stopper_) signal_->letGo(stopper_);
    if (cancel_) {
        if (PgLink* link = connection_.server(); link && link->ownStop == signal_.get()) link->ownStop = nullptr;
        cancel_->stop();
    }
    if (sqlite3* db = connection_.db()) {
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
        connection_.setWaitStop(nullptr);
    }
}

namespace {

// Steps between two looks at the measure.
constexpr int kStepsPerLook = 1000;

// The processor time the calling thread has used.
std::chrono::nanoseconds threadTime() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

}  // namespace

StepLimit::StepLimit(Connection& connection, long steps, int ms)
    : connection_(connection), left_(steps), end_(threadTime() + std::chrono::milliseconds(ms)),
      serverEnd_(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms)) {
    if (connection_.db()) return;
    PgLink* link = connection_.server();
    onServer_ = link && link->alive();
}

StepLimit::Spend::Spend(StepLimit& limit) : limit_(limit) {
    if (limit_.exceeded_) return;
    if (sqlite3* db = limit_.connection_.db()) {
        if (limit_.left_ <= 0 || threadTime() >= limit_.end_) {
            limit_.exceeded_ = true;
            return;
        }
        sqlite3_progress_handler(db, kStepsPerLook, &StepLimit::spend, &limit_);
        // Another program's lock is waited for no longer than the measure
        // lasts: the read is then to be made apart, and the window answers.
        limit_.connection_.setWaitDeadline(limit_.serverEnd_);
        return;
    }
    if (!limit_.onServer_) return;
    PgLink* link = limit_.connection_.server();
    if (!link || !link->alive()) return;
    if (std::chrono::steady_clock::now() >= limit_.serverEnd_) {
        limit_.exceeded_ = true;
        return;
    }
    // Each statement of the read gets what is left, never the whole again.
    link->setDeadline(limit_.serverEnd_);
    deadline_ = true;
}

StepLimit::Spend::~Spend() {
    if (sqlite3* db = limit_.connection_.db()) {
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
        limit_.connection_.setWaitDeadline(std::nullopt);
    }
    if (!deadline_) return;
    // The session's own timeout again at once: the statements that follow
    // (a save) are held to no measure.
    if (PgLink* link = limit_.connection_.server()) link->setDeadline(std::nullopt);
}

bool StepLimit::spent() const {
    if (exceeded_) return true;
    if (connection_.db()) return left_ <= 0 || threadTime() >= end_;
    return onServer_ && std::chrono::steady_clock::now() >= serverEnd_;
}

double StepLimit::leftMs() const {
    if (spent()) return 0;
    if (connection_.db()) return std::chrono::duration<double, std::milli>(end_ - threadTime()).count();
    if (!onServer_) return 0;
    return std::chrono::duration<double, std::milli>(serverEnd_ - std::chrono::steady_clock::now()).count();
}

bool StepLimit::ended(const DbError& e) const {
    // The window's own session has no interruption of its own: a cancelled
    // statement there is the timeout's. A read the measure cut has spent it:
    // no other begins in its turn.
    if (onServer_ && e.number() == errInterrupted) exceeded_ = true;
    // On the files a read that met another program's lock for as long as
    // the measure lasts has spent it too: what it reads is read apart.
    if (!onServer_ && e.number() == errBusy && connection_.waitCut()) exceeded_ = true;
    return exceeded_;
}

int StepLimit::spend(void* self) {
    auto* limit = static_cast<StepLimit*>(self);
    limit->left_ -= kStepsPerLook;
    if (limit->left_ > 0 && threadTime() < limit->end_) return 0;
    limit->exceeded_ = true;
    return 1;
}

}  // namespace vk::db
