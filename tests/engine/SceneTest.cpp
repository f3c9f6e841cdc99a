#include "engine/Log.h"
#include "engine/Player.h"
#include "tasks/Awaiters.h"
#include "tasks/FireAndForget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> events;

class Probe final : public Engine::Behaviour {
public:
    explicit Probe(std::string name) : name_(std::move(name)) {}
    std::string peer;  // scene data: an object the creation event looks for
    int resumed = 0;
    bool failOnCreate = false;

    Tasks::FireAndForget WaitForever() {
        co_await Tasks::WaitUntil([] { return false; });
        ++resumed;
    }

protected:
    void OnCreate() override {
        events.push_back("create " + name_);
        if (!peer.empty() && Engine::Player::Current().Scenes().FindObject(peer) == nullptr)
            events.push_back("missing " + peer);
        if (failOnCreate) throw std::runtime_error("creation of " + name_ + " failed");
    }
    void OnGui() override { events.push_back("gui " + name_); }
    void OnDestroy() override { events.push_back("destroy " + name_); }

private:
    std::string name_;
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { events.clear(); }
    Engine::Player player{{}, std::make_unique<Engine::ManualClock>(0.1)};
};

TEST_F(SceneTest, CreationEventsRunAfterEveryObjectOfTheSceneExists) {
    auto scene = std::make_unique<Engine::Scene>("First");
    scene->CreateObject("A").AddComponent<Probe>("a").peer = "B";
    scene->CreateObject("B").AddComponent<Probe>("b");
    EXPECT_TRUE(events.empty());
    player.Start(std::move(scene));
    EXPECT_EQ(events, (std::vector<std::string>{"create a", "create b"}));
}

TEST_F(SceneTest, FailedCreationIsReportedAndTheOtherComponentsStillStart) {
    Engine::ScopedLogCapture log;
    auto scene = std::make_unique<Engine::Scene>("First");
    scene->CreateObject("A").AddComponent<Probe>("a").failOnCreate = true;
    scene->CreateObject("B").AddComponent<Probe>("b");
    player.Start(std::move(scene));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Exception, "creation of a failed"));
    EXPECT_EQ(events.back(), "create b");
}

TEST_F(SceneTest, GuiPassRunsOncePerFrameAfterTheUpdatePhase) {
    auto scene = std::make_unique<Engine::Scene>("First");
    scene->CreateObject("A").AddComponent<Probe>("a");
    player.Start(std::move(scene));
    events.clear();
    player.RunFrames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"gui a", "gui a"}));
}

TEST_F(SceneTest, SingleLoadAtTheEndOfTheFrameDestroysEarlierScenesAndTheirPendingTasks) {
    auto first = std::make_unique<Engine::Scene>("First");
    Probe& probe = first->CreateObject("A").AddComponent<Probe>("a");
    player.Start(std::move(first));
    auto extra = std::make_unique<Engine::Scene>("Extra");
    extra->CreateObject("X").AddComponent<Probe>("x");
    player.Scenes().LoadSceneNow(std::move(extra), Engine::LoadSceneMode::Additive);
    probe.WaitForever();
    EXPECT_EQ(player.Scheduler().PendingCount(), 1u);

    auto next = std::make_unique<Engine::Scene>("Next");
    next->CreateObject("N").AddComponent<Probe>("n");
    auto load = player.Scenes().LoadScene(std::move(next), Engine::LoadSceneMode::Single);
    EXPECT_FALSE(load->IsDone());
    events.clear();
    player.RunFrame();
    EXPECT_TRUE(load->IsDone());
    EXPECT_EQ(events, (std::vector<std::string>{"gui a", "gui x", "destroy a", "destroy x", "create n"}));
    EXPECT_EQ(player.Scenes().ObjectCount(), 1u);
    EXPECT_EQ(player.Scenes().FindObject("A"), nullptr);
    EXPECT_EQ(player.Scheduler().PendingCount(), 0u);
    player.RunFrames(3);
    EXPECT_TRUE(player.IsIdle());
}

}  // namespace
