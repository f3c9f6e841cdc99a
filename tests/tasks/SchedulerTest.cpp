/*
 * Drives coroutines by calling Update by hand on a scheduler that the fixture makes current, so
 * frame counts, delays and polled conditions end at exact, repeatable updates. The coroutines
 * report through references to locals of the test, which have to outlive the waits.
 */
#include "tasks/Awaiters.h"
#include "tasks/FireAndForget.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override { Tasks::Scheduler::SetCurrent(&scheduler); }
    void TearDown() override { Tasks::Scheduler::SetCurrent(nullptr); }
    Tasks::Scheduler scheduler;
};

Tasks::FireAndForget CountFrames(int frames, int& done) {
    co_await Tasks::DelayFrames(frames);
    ++done;
}

Tasks::FireAndForget Sleep(double seconds, int& done) {
    co_await Tasks::Delay(seconds);
    ++done;
}

TEST_F(SchedulerTest, FrameAndTimeDelaysEndOnTheirUpdate) {
    struct Row {
        int frames;
        double seconds, frameDelta;
        int updatesUntilDone;
    };
    // Eighths and quarters add up exactly in binary: four updates of 0.125 reach 0.5 with no
    // rounding. A zero delay still takes one update.
    const Row rows[] = {{1, 0, 0.1, 1}, {3, 0, 0.1, 3}, {0, 0.5, 0.125, 4}, {0, 0.5, 0.25, 2}, {0, 0, 0.1, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "frames " << row.frames << " seconds " << row.seconds);
        int done = 0;
        if (row.frames > 0) CountFrames(row.frames, done);
        else Sleep(row.seconds, done);
        int updates = 0;
        // The cap turns a wait that never ends into a wrong count instead of a hang.
        while (done == 0 && updates < 100) {
            scheduler.Update(row.frameDelta);
            ++updates;
        }
        EXPECT_EQ(updates, row.updatesUntilDone);
    }
}

Tasks::FireAndForget Chain(Tasks::Detached, std::vector<int>& order, int depth) {
    co_await Tasks::NextFrame();
    order.push_back(depth);
    // The inner call suspends at its own NextFrame inside the running Update, so depth 2 waits for
    // the next one.
    if (depth < 3) Chain({}, order, depth + 1);
}

TEST_F(SchedulerTest, WaitsAddedWhileResumingAreTestedOnTheNextUpdate) {
    std::vector<int> order;
    Chain({}, order, 1);
    scheduler.Update(0);
    EXPECT_EQ(order, (std::vector<int>{1}));
    scheduler.Update(0);
    scheduler.Update(0);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(SchedulerTest, ConditionIsTestedOncePerUpdate) {
    int tests = 0;
    [](Tasks::Detached, int& count) -> Tasks::FireAndForget {
        co_await Tasks::WaitUntil([&count] { return ++count >= 4; });
    }({}, tests);
    EXPECT_EQ(tests, 1);  // tested once when the wait begins
    // The count goes to 2 and 3 here; the next update reaches 4 and ends the wait, so the last one
    // must test nothing.
    scheduler.Update(0);
    scheduler.Update(0);
    EXPECT_EQ(tests, 3);
    scheduler.Update(0);
    scheduler.Update(0);
    EXPECT_EQ(tests, 4);
}

}  // namespace
