// What a task can wait for: a condition, a number of frames, scaled time, or an operation to finish.
// Every wait is resumed by the current scheduler's update phase. When the waiting frame is destroyed
// (its owner's lifetime ended) the awaiter cancels its wait, so nothing resumes a dead frame.
#pragma once

#include "tasks/Scheduler.h"

#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

namespace Tasks {

class WaitAwaiter {
public:
    explicit WaitAwaiter(Wait wait, bool ready = false) : wait_(std::move(wait)), ready_(ready) {}
    WaitAwaiter(const WaitAwaiter&) = delete;
    WaitAwaiter& operator=(const WaitAwaiter&) = delete;
    WaitAwaiter(WaitAwaiter&& other) noexcept
        : wait_(std::move(other.wait_)), ready_(other.ready_), entry_(std::move(other.entry_)) {}
    // Cancels a wait still pending, and releases its condition (and what that holds) at once.
    ~WaitAwaiter() {
        if (entry_) {
            entry_->resume = nullptr;
            entry_->condition = nullptr;
        }
    }

    bool await_ready() const noexcept { return ready_; }
    void await_suspend(std::coroutine_handle<> handle) {
        wait_.resume = handle;
        entry_ = Scheduler::Current().Add(std::move(wait_));
    }
    // Raises what the condition raised, in the waiting task.
    void await_resume() {
        auto entry = std::move(entry_);
        if (entry && entry->error) std::rethrow_exception(entry->error);
    }

private:
    Wait wait_;
    bool ready_;
    std::shared_ptr<Wait> entry_;
};

// Waits until `condition` holds, testing it once per update phase. No time-out. A condition that
// already holds does not wait at all. A condition that throws ends the wait with its error.
inline WaitAwaiter WaitUntil(std::function<bool()> condition) {
    bool ready = condition();
    Wait wait;
    wait.condition = std::move(condition);
    return WaitAwaiter(std::move(wait), ready);
}

// Lets `frames` update phases pass (at least one).
inline WaitAwaiter DelayFrames(std::int64_t frames) {
    Wait wait;
    wait.framesLeft = frames < 1 ? 1 : frames;
    return WaitAwaiter(std::move(wait));
}

inline WaitAwaiter NextFrame() { return DelayFrames(1); }

// Waits `seconds` of scaled time, measured by the scheduler's clock.
inline WaitAwaiter Delay(double seconds) {
    Wait wait;
    wait.framesLeft = 1;
    wait.resumeAtTime = Scheduler::Current().Time() + seconds;
    return WaitAwaiter(std::move(wait));
}

// An operation that finishes on its own (a request, a scene load) and can be asked whether it has.
template <class Op>
concept Operation = requires(const Op& op) {
    { op.IsDone() } -> std::convertible_to<bool>;
};

// Waits until `operation` is done. The awaiter shares the operation, so it stays alive for the wait;
// a finished operation does not wait.
template <Operation Op>
WaitAwaiter Await(std::shared_ptr<Op> operation) {
    if (!operation) throw std::invalid_argument("Await: no operation to wait for");
    const Op* raw = operation.get();
    return WaitUntil([operation = std::move(operation), raw] { return raw->IsDone(); });
}

}  // namespace Tasks
