// An awaitable task with or without a result. It starts when awaited and resumes its awaiter when it
// ends; chains of tasks do not grow the stack. An error in the body is
// rethrown to the awaiter. Destroying an unfinished task destroys its frame (and so cancels its wait).
#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

namespace Tasks {

template <class T = void>
class Task;

namespace detail {

// How a task stands towards its awaiter. A task that finishes while its awaiter is still starting it
// hands control back by returning, not by resuming the awaiter: a loop over tasks that finish at once
// then runs in constant stack even where the compiler makes no tail call of a symmetric transfer.
enum class TaskState { Idle, Starting, FinishedWhileStarting, Suspended };

struct TaskPromiseBase {
    std::coroutine_handle<> continuation = std::noop_coroutine();
    std::exception_ptr error;
    TaskState state = TaskState::Idle;

    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> self) noexcept {
            auto& promise = self.promise();
            if (promise.state == TaskState::Starting) {
                promise.state = TaskState::FinishedWhileStarting;
                return std::noop_coroutine();
            }
            return promise.continuation;
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <class T>
struct TaskPromise : TaskPromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template <class U>
    void return_value(U&& result) {
        value.emplace(std::forward<U>(result));
    }
    T Take() {
        if (error) std::rethrow_exception(error);
        return std::move(*value);
    }
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void Take() {
        if (error) std::rethrow_exception(error);
    }
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    explicit Task(Handle handle) noexcept : handle_(handle) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (handle_) handle_.destroy();
    }

    bool IsDone() const noexcept { return !handle_ || handle_.done(); }

    auto operator co_await() && noexcept {
        struct Awaiter {
            Handle handle;
            bool await_ready() noexcept { return !handle || handle.done(); }
            bool await_suspend(std::coroutine_handle<> awaiting) noexcept {
                auto& promise = handle.promise();
                promise.continuation = awaiting;
                promise.state = detail::TaskState::Starting;
                handle.resume();
                if (promise.state == detail::TaskState::FinishedWhileStarting) return false;
                promise.state = detail::TaskState::Suspended;
                return true;
            }
            T await_resume() {
                if (!handle) throw std::logic_error("awaited an empty task");
                return handle.promise().Take();
            }
        };
        return Awaiter{handle_};
    }

private:
    Handle handle_;
};

namespace detail {
template <class T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}
}  // namespace detail

}  // namespace Tasks
