// The roles of a resumable routine and of what it awaits, as plain interfaces: a routine's state that
// can be advanced and told its machine, and an operation that takes the continuation to run when it
// completes (the unsafe form skips the caller's context; both take an empty continuation).
#pragma once

#include <functional>

namespace Keeper {

class ResumableMachine {
public:
    virtual ~ResumableMachine() = default;
    virtual void Advance() = 0;
    virtual void SetMachine(ResumableMachine* machine) = 0;
};

class Completion {
public:
    virtual ~Completion() = default;
    virtual void OnCompleted(std::function<void()> continuation) = 0;
};

class UnsafeCompletion : public Completion {
public:
    virtual void UnsafeOnCompleted(std::function<void()> continuation) = 0;
};

}  // namespace Keeper
