/*
 * Checks how coroutine tasks start, pass on results and errors, and die with their owner. The
 * fixture installs a fresh scheduler, which tests move by calling Update by hand; coroutines write
 * into vectors, counters or flags that the test compares between updates. Errors that escape a
 * fire-and-forget coroutine arrive at the fixture's handler, which stores their text in
 * unobserved.
 */
#include "tasks/Awaiters.h"
#include "tasks/FireAndForget.h"
#include "tasks/Task.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Counts live instances, so a test can prove that a destroyed frame destroyed its locals.
struct Counted {
    static inline int alive = 0;
    Counted() { ++alive; }
    // Copies must count too, since the destructor runs for them as well.
    Counted(const Counted&) { ++alive; }
    ~Counted() { --alive; }
};

class TaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        Tasks::Scheduler::SetCurrent(&scheduler);
        Counted::alive = 0;
        // An exception_ptr can be read only by rethrowing it, so the handler throws and catches to
        // get the text.
        scheduler.SetUnobservedErrorHandler([this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& error) {
                unobserved.push_back(error.what());
            }
        });
    }
    void TearDown() override { Tasks::Scheduler::SetCurrent(nullptr); }
    Tasks::Scheduler scheduler;
    std::vector<std::string> unobserved;
};

Tasks::FireAndForget WaitThenMark(Tasks::Detached, std::vector<std::string>& trace, bool& gate) {
    trace.push_back("started");
    co_await Tasks::WaitUntil([&] { return gate; });
    trace.push_back("resumed");
}

TEST_F(TaskTest, FireAndForgetRunsUpToItsFirstWaitBeforeTheCallReturns) {
    std::vector<std::string> trace;
    bool gate = false;
    WaitThenMark({}, trace, gate);
    trace.push_back("returned");
    EXPECT_EQ(trace, (std::vector<std::string>{"started", "returned"}));
    scheduler.Update(0.1);
    EXPECT_EQ(trace.size(), 2u);
    gate = true;
    scheduler.Update(0.1);
    EXPECT_EQ(trace.back(), "resumed");
    EXPECT_EQ(scheduler.PendingCount(), 0u);
}

TEST_F(TaskTest, ConditionThatAlreadyHoldsDoesNotWait) {
    std::vector<std::string> trace;
    bool gate = true;
    WaitThenMark({}, trace, gate);
    EXPECT_EQ(trace, (std::vector<std::string>{"started", "resumed"}));
}

Tasks::FireAndForget Throws() {
    co_await Tasks::NextFrame();
    throw std::runtime_error("step failed");
}

TEST_F(TaskTest, ErrorEscapingAFireAndForgetGoesToTheUnobservedHandler) {
    Throws();
    EXPECT_TRUE(unobserved.empty());
    scheduler.Update(0);
    EXPECT_EQ(unobserved, (std::vector<std::string>{"step failed"}));
}

// A condition that holds off once, then raises `message`.
std::function<bool()> FailsOnSecondTest(std::string message) {
    // The counter lives in the mutable closure: the first test, made when the wait begins, returns
    // false, and the second, made by an Update, throws.
    return [message, tests = 0]() mutable {
        if (++tests == 2) throw std::runtime_error(message);
        return false;
    };
}

Tasks::Task<> WaitOn(std::function<bool()> condition) { co_await Tasks::WaitUntil(std::move(condition)); }

// Taking the task by value keeps it in this coroutine's frame while the wait lasts. An error from
// the condition passes through the awaited task and lands in the catch here, so it does not reach
// the unobserved handler.
Tasks::FireAndForget Step(Tasks::Detached, std::vector<std::string>& trace, std::string name,
                          Tasks::Task<> wait) {
    try {
        co_await std::move(wait);
        trace.push_back(name + " resumed");
    } catch (const std::exception& error) {
        trace.push_back(name + " caught " + error.what());
    }
}

TEST_F(TaskTest, AConditionThatThrowsFailsItsOwnTaskAndEveryOtherWaitIsKept) {
    std::vector<std::string> trace;
    [](Tasks::Detached) -> Tasks::FireAndForget {
        co_await Tasks::WaitUntil(FailsOnSecondTest("unobserved condition"));
    }({});
    Step({}, trace, "awaited", WaitOn(FailsOnSecondTest("awaited condition")));
    Step({}, trace, "next", WaitOn([tests = 0]() mutable { return ++tests == 2; }));
    Step({}, trace, "forever", WaitOn([] { return false; }));
    // All four conditions were tested once and held off. The update below makes the first two
    // throw and the third return true, which leaves only the wait that is false forever.
    EXPECT_EQ(scheduler.PendingCount(), 4u);

    scheduler.Update(0);
    EXPECT_EQ(unobserved, (std::vector<std::string>{"unobserved condition"}));
    EXPECT_EQ(trace, (std::vector<std::string>{"awaited caught awaited condition", "next resumed"}));
    EXPECT_EQ(scheduler.PendingCount(), 1u);
    scheduler.Update(0);
    EXPECT_EQ(scheduler.PendingCount(), 1u) << "the wait behind the failures is still tested";
}

Tasks::Task<int> Twice(int value) {
    co_await Tasks::NextFrame();
    co_return value * 2;
}

Tasks::Task<> FailsLater() {
    co_await Tasks::NextFrame();
    throw std::invalid_argument("bad input");
}

Tasks::FireAndForget AwaitResults(Tasks::Detached, std::vector<std::string>& trace) {
    // Twice(21) resumes on the first update and gives 42; FailsLater then starts inside that same
    // update, so its own frame wait ends on the second.
    int result = co_await Twice(21);
    trace.push_back(std::to_string(result));
    try {
        co_await FailsLater();
    } catch (const std::invalid_argument& error) {
        trace.push_back(error.what());
    }
}

TEST_F(TaskTest, AwaitedTaskGivesItsResultAndRethrowsItsError) {
    std::vector<std::string> trace;
    AwaitResults({}, trace);
    scheduler.Update(0);
    EXPECT_EQ(trace, (std::vector<std::string>{"42"}));
    scheduler.Update(0);
    EXPECT_EQ(trace, (std::vector<std::string>{"42", "bad input"}));
}

Tasks::Task<int> Immediate(int value) { co_return value; }

Tasks::FireAndForget SumImmediates(long& sum) {
    // Nothing here waits for an update, so the whole loop runs inside the first call. If each
    // finished task resumed its awaiter one stack level deeper, a million rounds would exhaust the
    // stack.
    for (int i = 0; i < 1'000'000; ++i) sum += co_await Immediate(1);
}

TEST_F(TaskTest, LongChainsOfFinishedTasksDoNotGrowTheStack) {
    long sum = 0;
    SumImmediates(sum);
    EXPECT_EQ(sum, 1'000'000);
}

// Its member coroutines are bound to lifetime, which the tests end or count directly. The field is
// mutable because TaskLifetime is const yet hands out a changeable reference.
struct Owner {
    mutable Tasks::Lifetime lifetime;
    Tasks::Lifetime& TaskLifetime() const { return lifetime; }
    int resumed = 0;

    Tasks::FireAndForget WaitForever() {
        Counted held;
        co_await Tasks::WaitUntil([] { return false; });
        ++resumed;
    }
    Tasks::FireAndForget WaitNested() {
        Counted held;
        co_await Nested();
        ++resumed;
    }
    Tasks::Task<> Nested() {
        Counted inner;
        co_await Tasks::Delay(100);
    }
};

TEST_F(TaskTest, EndingTheOwnersLifetimeDestroysSuspendedFramesAndCancelsTheirWaits) {
    Owner owner;
    owner.WaitForever();
    owner.WaitNested();
    // These are the two held objects and the inner one of Nested. The lifetime counts the two
    // fire-and-forget coroutines, while the scheduler counts their innermost waits, the WaitUntil
    // and the Delay.
    EXPECT_EQ(Counted::alive, 3);
    EXPECT_EQ(owner.lifetime.PendingCount(), 2u);
    EXPECT_EQ(scheduler.PendingCount(), 2u);

    owner.lifetime.End();
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(scheduler.PendingCount(), 0u);
    // This is long past the 100 second delay, so a wait left behind would resume its coroutine
    // here and raise resumed.
    scheduler.Update(1000);
    EXPECT_EQ(owner.resumed, 0);
}

// A free coroutine whose first parameter owns a lifetime is bound to it, like a member coroutine.
Tasks::FireAndForget ResumeOwner(Owner& self, bool& open) {
    co_await Tasks::WaitUntil([&] { return open; });
    ++self.resumed;
}

TEST_F(TaskTest, FinishedTaskLeavesItsOwnersLifetime) {
    Owner owner;
    bool gate = false;
    ResumeOwner(owner, gate);
    EXPECT_EQ(owner.lifetime.PendingCount(), 1u);
    gate = true;
    scheduler.Update(0);
    EXPECT_EQ(owner.resumed, 1);
    EXPECT_EQ(owner.lifetime.PendingCount(), 0u);
}

}  // namespace
