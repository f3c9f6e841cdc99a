/*
 * Drives a player frame by frame on a manual clock, so time, quitting and the splash are checked
 * without real waiting. Code under the player runs as detached coroutines that suspend in
 * NextFrame and go on when RunFrame is called. They reach the player through static entry points
 * such as Application::Quit, so the player has to exist before they start. An error that leaves
 * such a coroutine goes to the handler of its scheduler, which for a player's scheduler means the
 * log. The Log tests at the end work without a player.
 */
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Workers.h"
#include "tasks/Awaiters.h"
#include "tasks/FireAndForget.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// frameDelta is the unscaled time one frame adds, however long the frame really takes.
std::unique_ptr<Engine::Player> MakePlayer(double frameDelta = 0.1) {
    Engine::PlayerSettings settings;
    settings.persistentDataPath = "/tmp/player-test";
    return std::make_unique<Engine::Player>(settings, std::make_unique<Engine::ManualClock>(frameDelta));
}

TEST(Player, ManualClockStepsScaledAndUnscaledTime) {
    auto player = MakePlayer(0.25);
    player->RunFrames(2);
    player->SetTimeScale(2);
    player->RunFrame();
    EXPECT_EQ(player->Time().frameCount, 3);
    EXPECT_DOUBLE_EQ(player->Time().unscaledTime, 0.75);
    // Two frames at scale 1 and one at scale 2 give 0.25 + 0.25 + 0.5. The new scale applies from
    // the next frame on and does not touch time already counted.
    EXPECT_DOUBLE_EQ(player->Time().time, 1.0);
    EXPECT_DOUBLE_EQ(player->Time().deltaTime, 0.5);
}

TEST(Player, QuitRequestIsHonouredAtTheEndOfTheFrame) {
    auto player = MakePlayer();
    int laterSteps = 0;
    // The counter is a parameter and not a capture. The lambda object is gone at the end of this
    // statement while the coroutine is still suspended; parameters live on in the coroutine's own
    // frame.
    [](Tasks::Detached, int& steps) -> Tasks::FireAndForget {
        co_await Tasks::NextFrame();
        Engine::Application::Quit();
        ++steps;  // the rest of the frame still runs
        co_await Tasks::NextFrame();
        ++steps;
    }({}, laterSteps);
    EXPECT_TRUE(player->RunFrame() == false);
    EXPECT_EQ(laterSteps, 1);
    EXPECT_TRUE(player->HasQuit());
    // After quitting, RunFrame returns false without resuming tasks, so the coroutine never gets
    // to its second step.
    EXPECT_FALSE(player->RunFrame());
    EXPECT_EQ(laterSteps, 1);
}

TEST(Player, ImmediateSplashStopFromAWorkerThreadEndsTheSplashOnTheNextFrame) {
    auto player = MakePlayer();
    // The hook has to be added before Start, which runs the phase it belongs to.
    player->Hooks().Add(Engine::LoadPhase::BeforeSplashScreen, [] {
        Engine::Workers::Run([] { Engine::SplashScreen::Stop(Engine::SplashStopBehaviour::StopImmediate); });
    });
    player->Start(nullptr);
    // Waits until the worker has made its request. Without this the checks below would race with
    // it.
    Engine::Workers::WaitAll();
    EXPECT_NE(player->Splash().StoppedFromThread(), std::this_thread::get_id());
    player->RunFrame();
    EXPECT_TRUE(player->Splash().IsFinished());
    EXPECT_TRUE(player->Splash().WasStoppedImmediately());
}

TEST(Player, SplashWithoutStopShowsForItsDuration) {
    auto player = MakePlayer(0.5);
    player->Start(nullptr);
    player->RunFrames(3);
    // At 0.5 a frame the splash still shows after 1.5 and is over after 2.0.
    EXPECT_TRUE(player->Splash().IsShowing());
    player->RunFrame();
    EXPECT_TRUE(player->Splash().IsFinished());
    EXPECT_FALSE(player->Splash().WasStoppedImmediately());
}

TEST(Player, UnobservedTaskErrorsAreLoggedAtExceptionLevel) {
    Engine::ScopedLogCapture log;
    auto player = MakePlayer();
    [](Tasks::Detached) -> Tasks::FireAndForget {
        // Puts the throw off until RunFrame, so the error arises in the player's update and not in
        // the call that starts the coroutine.
        co_await Tasks::NextFrame();
        throw std::runtime_error("lost step");
    }({});
    player->RunFrame();
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Exception, "lost step"));
}

// Where a task's lost error goes belongs to its scheduler: a player coming and going, or two players
// one inside the other, leave every other scheduler's handler as it was.
TEST(Player, PlayersLeaveTheErrorHandlersOfOtherSchedulersBe) {
    std::vector<std::string> seen;
    Tasks::Scheduler own;
    own.SetUnobservedErrorHandler([&](std::exception_ptr) { seen.push_back("own"); });
    // Made current before any player exists, so there is an earlier scheduler for the players to
    // give back.
    Tasks::Scheduler::SetCurrent(&own);
    {
        Engine::ScopedLogCapture log;
        auto outer = MakePlayer();
        {
            // Destroyed at the end of this block. The outer player's scheduler must then be
            // current again, as the coroutine below is started without naming one.
            auto inner = MakePlayer();
        }
        [](Tasks::Detached) -> Tasks::FireAndForget {
            co_await Tasks::NextFrame();
            throw std::runtime_error("outer step");
        }({});
        outer->RunFrame();
        EXPECT_TRUE(log->Contains(Engine::LogLevel::Exception, "outer step"));
    }
    ASSERT_EQ(Tasks::Scheduler::TryCurrent(), &own);
    [](Tasks::Detached) -> Tasks::FireAndForget {
        co_await Tasks::NextFrame();
        throw std::runtime_error("own step");
    }({});
    // No player is left to run frames, so the scheduler is updated by hand.
    own.Update(0);
    // Exactly one entry: the outer player's error did not reach this handler, and the players did
    // not replace it.
    EXPECT_EQ(seen, std::vector<std::string>{"own"});
    // own is about to go out of scope, and the current scheduler must not point to it after that.
    Tasks::Scheduler::SetCurrent(nullptr);
}

struct SettingsAsset final : Engine::Resource {
    std::string value;
};

TEST(Player, BuiltInResourcesLoadByNameAndType) {
    auto player = MakePlayer();
    auto asset = std::make_shared<SettingsAsset>();
    asset->value = "v";
    player->BuiltInResources().Add("Settings", asset);
    EXPECT_EQ(Engine::Resources::BuiltIn().Load<SettingsAsset>("Settings"), asset);
    // An unknown name gives a null pointer and raises nothing.
    EXPECT_EQ(Engine::Resources::BuiltIn().Load<SettingsAsset>("Other"), nullptr);
}

TEST(Log, ConsoleAndCaptureKeepTheMessageAndLevel) {
    Engine::ScopedLogCapture log;
    Engine::Log::Error("a \n b");
    Engine::Log::Info("c");
    auto entries = log->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].level, Engine::LogLevel::Error);
    // The line break and the spaces around it arrive unchanged.
    EXPECT_EQ(entries[0].message, "a \n b");
    EXPECT_EQ(log->Messages(Engine::LogLevel::Info), std::vector<std::string>{"c"});
}

// The log is written from worker threads (the splash task) while sinks come and go on the main thread;
// the thread-sanitizer build checks that nothing races.
TEST(Log, WritesFromSeveralThreadsWhileSinksComeAndGo) {
    Engine::ScopedLogCapture log;
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < 200; ++i) Engine::Log::Info("writer " + std::to_string(t));
        });
    for (int i = 0; i < 50; ++i) {
        // Added and removed on every pass while the writers are logging, which is the overlap
        // under test.
        Engine::ScopedLogCapture passing;
        Engine::Log::Warning("main");
    }
    // Joining first makes the counts final. A std::thread that is still joinable when destroyed
    // would also end the program.
    for (auto& writer : writers) writer.join();
    EXPECT_EQ(log->Messages(Engine::LogLevel::Info).size(), 800u);
    // All 50 arrive here although another capture was active each time: captures add to one
    // another and do not take messages away. The 800 above are 4 writers with 200 messages each.
    EXPECT_EQ(log->Messages(Engine::LogLevel::Warning).size(), 50u);
}

}  // namespace
