// The lifetime that fire-and-forget tasks of an owner (a component) are bound to. Ending it destroys
// every task still suspended, so a pending step never resumes on a destroyed owner; the destroyed frames
// release what they hold (a request in flight is aborted by its owner's destructor). Callbacks that
// other layers keep for the owner watch it through a token that expires when the lifetime ends.
#pragma once

#include <concepts>
#include <coroutine>
#include <memory>
#include <vector>

namespace Tasks {

class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    ~Lifetime() { End(); }

    // Destroys the suspended frames of every task bound here and expires the token. Must not be called
    // from inside one of them (the engine ends lifetimes at the end of a pass, outside any task). A task
    // bound after the end (started while its owner is being destroyed) is destroyed by the next End.
    void End();
    bool HasEnded() const noexcept { return alive_ == nullptr; }

    std::size_t PendingCount() const { return frames_.size(); }

    // Expires when the lifetime ends: a layer that keeps a callback for the owner (a tween's completion)
    // calls it only while the token is alive.
    std::weak_ptr<const void> Token() const noexcept { return alive_; }

    // Used by the fire-and-forget task's frame: bind at its start, unbind when it finishes.
    void Bind(std::coroutine_handle<> frame);
    void Unbind(std::coroutine_handle<> frame);

private:
    std::vector<std::coroutine_handle<>> frames_;
    std::shared_ptr<const void> alive_ = std::make_shared<char>();
};

// A type whose member coroutines are bound to a lifetime of its own. The accessor is const, so that a
// const member coroutine is bound as well.
template <class T>
concept HasTaskLifetime = requires(const T& owner) {
    { owner.TaskLifetime() } -> std::same_as<Lifetime&>;
};

}  // namespace Tasks
