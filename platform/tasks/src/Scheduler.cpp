#include "tasks/Scheduler.h"

#include <stdexcept>
#include <utility>

namespace Tasks {
namespace {
thread_local Scheduler* current = nullptr;

bool IsReady(Wait& wait, double now) {
    if (wait.framesLeft > 0) {
        --wait.framesLeft;
        if (wait.framesLeft > 0) return false;
    }
    if (now < wait.resumeAtTime) return false;
    return !wait.condition || wait.condition();
}
}  // namespace

Scheduler& Scheduler::Current() {
    if (current == nullptr) throw std::logic_error("no task scheduler runs on this thread");
    return *current;
}

Scheduler* Scheduler::TryCurrent() { return current; }

void Scheduler::SetCurrent(Scheduler* scheduler) { current = scheduler; }

std::shared_ptr<Wait> Scheduler::Add(Wait wait) {
    auto entry = std::make_shared<Wait>(std::move(wait));
    waits_.push_back(entry);
    return entry;
}

void Scheduler::Update(double scaledDelta) {
    if (updating_) throw std::logic_error("the task scheduler's update ran inside its own pass");
    updating_ = true;
    time_ += scaledDelta;
    // Swap first: what the resumed tasks register goes to the next pass, and cancellations made while
    // resuming are seen through the shared entries.
    passing_.clear();
    passing_.swap(waits_);
    for (visited_ = 0; visited_ < passing_.size(); ++visited_) {
        auto& wait = passing_[visited_];
        if (!wait->resume) continue;
        bool ready = true;
        try {
            ready = IsReady(*wait, time_);
        } catch (...) {
            wait->error = std::current_exception();
        }
        if (!ready) {
            waits_.push_back(std::move(wait));
            continue;
        }
        // A resumed frame catches what its body raises (fire-and-forget and awaited tasks both do), so
        // nothing leaves this call and no later wait of the pass is lost.
        auto handle = std::exchange(wait->resume, nullptr);
        handle.resume();
    }
    passing_.clear();
    visited_ = 0;
    updating_ = false;
}

std::size_t Scheduler::PendingCount() const {
    std::size_t count = 0;
    for (const auto& wait : waits_) count += wait->resume ? 1 : 0;
    for (std::size_t i = visited_ + 1; i < passing_.size(); ++i) count += passing_[i]->resume ? 1 : 0;
    return count;
}

}  // namespace Tasks
