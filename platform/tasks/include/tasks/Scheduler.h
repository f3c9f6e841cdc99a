// Resumes waiting tasks from the player loop's update phase. A task that waits registers a wait here;
// `Update` tests every wait once and resumes the ready ones. The scheduler owns no thread and never
// blocks: it does exactly one pass per call.
#pragma once

#include "tasks/Lifetime.h"
#include "tasks/UnobservedErrors.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace Tasks {

// One suspended wait. The awaiter that made it owns it and cancels it when its frame is destroyed.
struct Wait {
    std::coroutine_handle<> resume;            // cleared when the wait is cancelled
    std::function<bool()> condition;           // tested once per update; empty = ready by frames/time
    std::int64_t framesLeft = 0;               // updates to let pass before the condition is tested
    double resumeAtTime = 0;                   // scaled time at which a delay ends
    std::exception_ptr error;                  // what the condition raised; the waiting task gets it
};

class Scheduler {
public:
    Scheduler() = default;
    // Destroys the tasks still waiting that no owner's lifetime holds.
    ~Scheduler() { detached_.End(); }
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The scheduler the awaitables of this thread register with. Raises std::logic_error when none is
    // installed, since a wait that nobody would ever resume is a programming error.
    static Scheduler& Current();
    static Scheduler* TryCurrent();
    // Installs `scheduler` as current for this thread (nullptr uninstalls).
    static void SetCurrent(Scheduler* scheduler);

    std::shared_ptr<Wait> Add(Wait wait);

    // One pass: advances scaled time by `scaledDelta`, then tests every wait registered before this call
    // and resumes those that are ready. Waits added while resuming are tested on the next pass. A
    // condition that throws resumes its task with the error; the other waits are kept. Raises
    // std::logic_error when called from inside a pass.
    void Update(double scaledDelta);

    double Time() const { return time_; }
    // The lifetime of fire-and-forget tasks that have no owner: they end with the scheduler.
    Lifetime& DetachedTasks() { return detached_; }
    // Waits not yet resumed, cancelled ones left out (also those a running pass has still to visit).
    std::size_t PendingCount() const;

    // Where errors escaping this scheduler's fire-and-forget tasks go; empty writes them to stderr.
    void SetUnobservedErrorHandler(UnobservedErrorHandler handler) { unobserved_ = std::move(handler); }
    const UnobservedErrorHandler& UnobservedErrors() const { return unobserved_; }

private:
    std::vector<std::shared_ptr<Wait>> waits_;
    std::vector<std::shared_ptr<Wait>> passing_;
    std::size_t visited_ = 0;
    bool updating_ = false;
    double time_ = 0;
    UnobservedErrorHandler unobserved_;
    Lifetime detached_;
};

}  // namespace Tasks
