// The lifetime that fire-and-forget tasks of an owner (a component) are bound to. Ending it destroys
// every task still suspended, so a pending step never resumes on a destroyed owner; the destroyed frames
// release what they hold (a request in flight is aborted by its owner's destructor).
#pragma once

#include <coroutine>
#include <vector>

namespace Tasks {

class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    ~Lifetime() { End(); }

    // Destroys the suspended frames of every task bound here. Must not be called from inside one of
    // them (the engine ends lifetimes at the end of a frame, outside any task).
    void End();

    std::size_t PendingCount() const { return frames_.size(); }

    // Used by the fire-and-forget task's frame: bind at its start, unbind when it finishes.
    void Bind(std::coroutine_handle<> frame);
    void Unbind(std::coroutine_handle<> frame);

private:
    std::vector<std::coroutine_handle<>> frames_;
};

// A type whose member coroutines are bound to a lifetime of its own.
template <class T>
concept HasTaskLifetime = requires(T& owner) {
    { owner.TaskLifetime() } -> std::same_as<Lifetime&>;
};

}  // namespace Tasks
