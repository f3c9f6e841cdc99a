// A task nobody awaits: it runs at once, up to its first wait, before the call returns; later the
// scheduler resumes it. Its frame frees itself when the body ends. An error that escapes the body goes
// to the unobserved-error handler. A member coroutine of an owner with a task lifetime (a component) is
// bound to that lifetime: when the owner is destroyed, the suspended task is destroyed with it. Any other
// task is bound to the current scheduler and ends with it.
#pragma once

#include "tasks/Lifetime.h"
#include "tasks/Scheduler.h"
#include "tasks/UnobservedErrors.h"

#include <coroutine>
#include <exception>
#include <type_traits>

namespace Tasks {

class FireAndForget {
public:
    struct promise_type {
        promise_type() { BindDetached(); }

        // Member coroutines receive their object first; bind to its lifetime when it has one.
        template <class Owner, class... Args>
            requires HasTaskLifetime<Owner>
        explicit promise_type(Owner& owner, Args&...) : lifetime_(&owner.TaskLifetime()) {
            lifetime_->Bind(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        template <class Owner, class... Args>
            requires(!HasTaskLifetime<Owner>)
        explicit promise_type(Owner&, Args&...) {
            BindDetached();
        }

        ~promise_type() {
            if (lifetime_ != nullptr) lifetime_->Unbind(std::coroutine_handle<promise_type>::from_promise(*this));
        }

        FireAndForget get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { ReportUnobservedError(std::current_exception()); }

    private:
        // A task with no owner ends with the scheduler that would resume it.
        void BindDetached() {
            if (auto* scheduler = Scheduler::TryCurrent()) {
                lifetime_ = &scheduler->DetachedTasks();
                lifetime_->Bind(std::coroutine_handle<promise_type>::from_promise(*this));
            }
        }
        Lifetime* lifetime_ = nullptr;
    };
};

}  // namespace Tasks
