// Compiled by the tasks tests, never linked: each case below is a fire-and-forget coroutine that a
// component starts and that would outlive it. Built with TESSEL_BOUND the same component binds its
// coroutines, which must compile; built without it, each case must fail to compile.
#include "engine/Behaviour.h"
#include "tasks/Awaiters.h"
#include "tasks/FireAndForget.h"

namespace {

class Logo final : public Engine::Behaviour {
public:
    int frames = 0;

protected:
    void OnCreate() override {
#ifdef TESSEL_BOUND
        [](Logo& self) -> Tasks::FireAndForget {
            co_await Tasks::NextFrame();
            ++self.frames;
        }(*this);
        helper.Count(*this);
#else
        // A lambda that captures its component.
        [this]() -> Tasks::FireAndForget {
            co_await Tasks::NextFrame();
            ++frames;
        }();
        helper.Count();
#endif
    }

private:
    // A member of a class without a task lifetime, started by the component.
    struct Helper {
        int counted = 0;
#ifdef TESSEL_BOUND
        Tasks::FireAndForget Count(const Logo& owner) const {
            co_await Tasks::NextFrame();
            (void)owner;
        }
#else
        Tasks::FireAndForget Count() {
            co_await Tasks::NextFrame();
            ++counted;
        }
#endif
    } helper;
};

}  // namespace

void UseLogo() { Logo logo; }
