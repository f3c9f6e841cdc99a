// A task nobody awaits: it runs at once, up to its first wait, before the call returns; later the
// scheduler resumes it. Its frame frees itself when the body ends. An error that escapes the body goes
// to the unobserved-error handler.
//
// Every such task is bound to a lifetime, checked at compile time:
// - it binds to the first of its parameters that owns a task lifetime (a component, by reference or
//   pointer); the object of a member coroutine, const ones included, is its first parameter. When that
//   owner is destroyed, the suspended task is destroyed with it;
// - a coroutine with an object of its own that owns no lifetime (a lambda's closure, a member of another
//   class) does not compile: its body could resume after what it refers to is gone. C++ cannot tell
//   such an object from a free coroutine's first parameter of class type, so that one is refused too;
// - a task that truly has no owner says so with a `Tasks::Detached` parameter; it is bound to the
//   current scheduler and ends with it, as is a free coroutine whose first parameter is no object.
#pragma once

#include "tasks/Lifetime.h"
#include "tasks/Scheduler.h"
#include "tasks/UnobservedErrors.h"

#include <coroutine>
#include <exception>
#include <type_traits>

namespace Tasks {

// Marks a fire-and-forget coroutine as ownerless on purpose: `[](Tasks::Detached) -> FireAndForget {...}({})`.
struct Detached {};

namespace Detail {

template <class P>
using Bare = std::remove_cv_t<std::remove_reference_t<P>>;

template <class P>
inline constexpr bool IsOwnerReference = HasTaskLifetime<Bare<P>>;
template <class P>
inline constexpr bool IsOwnerPointer =
    std::is_pointer_v<Bare<P>> && HasTaskLifetime<std::remove_cv_t<std::remove_pointer_t<Bare<P>>>>;
template <class P>
inline constexpr bool IsOwner = IsOwnerReference<P> || IsOwnerPointer<P>;

// The lifetime the first owner among `params` keeps; null when there is none (or its pointer is null).
inline Lifetime* FirstOwner() { return nullptr; }
template <class P, class... Rest>
Lifetime* FirstOwner(P& param, Rest&... rest) {
    if constexpr (IsOwnerReference<P>) {
        return &param.TaskLifetime();
    } else if constexpr (IsOwnerPointer<P>) {
        return param != nullptr ? &param->TaskLifetime() : nullptr;
    } else {
        return FirstOwner(rest...);
    }
}

}  // namespace Detail

class FireAndForget {
public:
    struct promise_type {
        promise_type() { BindDetached(); }

        template <class First, class... Rest>
        explicit promise_type(First& first, Rest&... rest) {
            constexpr bool owned = Detail::IsOwner<First> || (Detail::IsOwner<Rest> || ...);
            constexpr bool detached =
                std::is_same_v<Detail::Bare<First>, Detached> || (std::is_same_v<Detail::Bare<Rest>, Detached> || ...);
            static_assert(owned || detached || !std::is_class_v<Detail::Bare<First>>,
                          "a fire-and-forget coroutine of an object (a member of a class without a task "
                          "lifetime, a lambda) or with a first parameter of class type must be bound: give it "
                          "an owner with a task lifetime, or a Tasks::Detached parameter if it has none");
            if constexpr (owned) {
                if (Lifetime* owner = Detail::FirstOwner(first, rest...)) {
                    lifetime_ = owner;
                    lifetime_->Bind(std::coroutine_handle<promise_type>::from_promise(*this));
                    return;
                }
            }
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
