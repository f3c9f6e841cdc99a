/*
 * Runs scenes through the player and checks the order of creation, GUI and destruction events, and
 * the fate of tasks that components have started. Probe components write each event into a shared
 * list, and hooks on them let a test throw, add components or change scenes from inside an event.
 * A test loads one or more scenes, often clears the list to drop the creation lines, runs frames
 * and compares what was recorded. Pending tasks are counted through the player's scheduler.
 */
#include "engine/Log.h"
#include "engine/Player.h"
#include "tasks/Awaiters.h"
#include "tasks/FireAndForget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>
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
    std::function<void(Probe&)> onGui, onDestroy;  // what a test makes the events do besides recording

    // The condition never becomes true, so the task stays pending until something else ends it.
    Tasks::FireAndForget WaitForever() {
        co_await Tasks::WaitUntil([] { return false; });
        ++resumed;
    }
    // Reads the component after its wait, as a boot step does.
    Tasks::FireAndForget WaitFramesConst(int frames) const {
        // The frame count is copied into the coroutine, but the probe is reached through this
        // alone; reading name_ after the wait needs the probe to be alive still.
        co_await Tasks::DelayFrames(frames);
        events.push_back("resumed " + name_);
    }
    const std::string& Name() const { return name_; }

protected:
    void OnCreate() override {
        events.push_back("create " + name_);
        // The lookup happens during the event itself, so a peer that is not there at that moment
        // leaves a "missing" line.
        if (!peer.empty() && Engine::Player::Current().Scenes().FindObject(peer) == nullptr)
            events.push_back("missing " + peer);
        // Thrown after the line is recorded, so the list shows the event ran even when it fails.
        if (failOnCreate) throw std::runtime_error("creation of " + name_ + " failed");
    }
    void OnGui() override {
        events.push_back("gui " + name_);
        if (onGui) onGui(*this);
    }
    void OnDestroy() override {
        events.push_back("destroy " + name_);
        if (onDestroy) onDestroy(*this);
    }

private:
    std::string name_;
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { events.clear(); }
    Engine::Player player{{}, std::make_unique<Engine::ManualClock>(0.1)};
};

// A comes first and looks for B in its creation event. Were each component started as soon as its
// own object was ready, "missing B" would appear between the two lines.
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
    // The last line being b's shows that a's exception did not stop the pass over the remaining
    // components.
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
    // Refers into the first scene, so it may be used only until the frame that unloads that scene.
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
    // LoadScene only queues the change; the returned operation becomes done in the frame that
    // carries it out.
    EXPECT_FALSE(load->IsDone());
    events.clear();
    player.RunFrame();
    EXPECT_TRUE(load->IsDone());
    // The GUI pass still sees both old scenes because the load waits for the end of the frame.
    // They are then destroyed in the order they were loaded, before the new scene's creation
    // event.
    EXPECT_EQ(events, (std::vector<std::string>{"gui a", "gui x", "destroy a", "destroy x", "create n"}));
    EXPECT_EQ(player.Scenes().ObjectCount(), 1u);
    EXPECT_EQ(player.Scenes().FindObject("A"), nullptr);
    // The wait could never finish by itself, so a count of zero means it was ended together with
    // its component.
    EXPECT_EQ(player.Scheduler().PendingCount(), 0u);
    player.RunFrames(3);
    EXPECT_TRUE(player.IsIdle());
}

// Each string names both an object and its probe, so FindObject("a") and the line "create a" speak
// of the same thing.
std::unique_ptr<Engine::Scene> SceneOf(const std::string& name, std::initializer_list<std::string> probes) {
    auto scene = std::make_unique<Engine::Scene>(name);
    for (const auto& probe : probes) scene->CreateObject(probe).AddComponent<Probe>(probe);
    return scene;
}

// Neither lookup is checked: the object must be in a loaded scene and carry a Probe. The reference
// lasts until that scene is unloaded.
Probe& ProbeOf(Engine::Player& player, const std::string& object) {
    return *player.Scenes().FindObject(object)->GetComponent<Probe>();
}

// Coroutines that refer to a component after a wait, started in the ways a component starts them.
// Each must end with the component when its scene is unloaded, never resume on the freed one.
TEST_F(SceneTest, ConstMemberAndOwnerTakingCoroutinesEndWithTheirComponent) {
    const struct {
        const char* label;
        std::function<void(const Probe&)> start;
    } rows[] = {
        {"const member", [](const Probe& probe) { probe.WaitFramesConst(3); }},
        {"lambda given the component",
         [](const Probe& probe) {
             // The lambda captures nothing, because the closure is a temporary that is gone once
             // the call returns; parameters are kept in the coroutine's own state instead.
             [](const Probe& self) -> Tasks::FireAndForget {
                 co_await Tasks::DelayFrames(3);
                 events.push_back("resumed " + self.Name());
             }(probe);
         }},
        {"free coroutine given a pointer",
         [](const Probe& probe) {
             // Here the component is a pointer and comes second, so the tie to its lifetime cannot
             // depend on it being a reference or the first parameter.
             [](int frames, const Probe* self) -> Tasks::FireAndForget {
                 co_await Tasks::DelayFrames(frames);
                 events.push_back("resumed " + self->Name());
             }(3, &probe);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // Replaces the "Next" scene left by the previous row, so each row starts with one new
        // probe.
        player.Scenes().LoadSceneNow(SceneOf("First", {"a"}), Engine::LoadSceneMode::Single);
        row.start(ProbeOf(player, "a"));
        EXPECT_EQ(player.Scheduler().PendingCount(), 1u);
        player.Scenes().LoadScene(SceneOf("Next", {"n"}), Engine::LoadSceneMode::Single);
        events.clear();
        // Five frames outlast the three-frame delay, so a task that had survived the unload would
        // have resumed by now.
        player.RunFrames(5);
        EXPECT_EQ(std::count(events.begin(), events.end(), "resumed a"), 0);
        EXPECT_EQ(player.Scheduler().PendingCount(), 0u);
    }
}

// A scene change asked for from inside a pass would free the scene or object the pass is walking; it
// takes effect when the pass ends, and the pass finishes over what it started with.
TEST_F(SceneTest, SceneChangesAskedForDuringAPassTakeEffectAfterIt) {
    const struct {
        const char* label;
        std::function<void(Engine::Player&)> change;
        // The events of the single frame in which the change is asked for, from the GUI pass to
        // the change itself.
        std::vector<std::string> frame;
        std::size_t objectsAfter;
    } rows[] = {
        {"load now, single",
         [](Engine::Player& p) { p.Scenes().LoadSceneNow(SceneOf("Next", {"n"}), Engine::LoadSceneMode::Single); },
         {"gui a", "gui b", "destroy a", "destroy b", "create n"},
         1},
        {"load now, additive",
         [](Engine::Player& p) { p.Scenes().LoadSceneNow(SceneOf("More", {"m"}), Engine::LoadSceneMode::Additive); },
         {"gui a", "gui b", "create m"},
         3},
        {"unload all",
         [](Engine::Player& p) { p.Scenes().UnloadAll(); },
         {"gui a", "gui b", "destroy a", "destroy b"},
         0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        player.Scenes().LoadSceneNow(SceneOf("First", {"a", "b"}), Engine::LoadSceneMode::Single);
        bool asked = false;
        // The request comes from a, the first probe visited, so "gui b" after it proves the pass
        // went on over the old objects. The hook refers to locals of this iteration, and no
        // further frame runs before the next row replaces the scene.
        ProbeOf(player, "a").onGui = [&](Probe&) {
            // std::exchange returns the old flag while setting it, so only the first GUI event
            // asks for the change.
            if (!std::exchange(asked, true)) row.change(player);
        };
        events.clear();
        player.RunFrame();
        EXPECT_EQ(events, row.frame);
        EXPECT_EQ(player.Scenes().ObjectCount(), row.objectsAfter);
    }
}

TEST_F(SceneTest, HandlersThatThrowAnythingOrAddToADestroyedObjectAreLoggedAndTheFrameGoesOn) {
    Engine::ScopedLogCapture log;
    player.Start(SceneOf("First", {"a", "b"}));
    // An int is not a std::exception, so it carries no message and is logged as an error of
    // unknown kind.
    ProbeOf(player, "a").onGui = [](Probe&) { throw 42; };
    // The owner is already being destroyed and refuses the component; the resulting error leaves
    // the handler and is logged. No "create late" line may appear below.
    ProbeOf(player, "a").onDestroy = [](Probe& self) { self.Owner().AddComponent<Probe>("late"); };
    ProbeOf(player, "b").onDestroy = [](Probe&) { throw std::string("not an exception class"); };
    events.clear();
    player.RunFrame();
    EXPECT_EQ(events, (std::vector<std::string>{"gui a", "gui b"}));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Exception, "error of unknown kind in a GUI event"));

    // Destroying the objects: the refused component and the odd throw are both reported.
    player.Scenes().UnloadAll();
    EXPECT_EQ(events, (std::vector<std::string>{"gui a", "gui b", "destroy a", "destroy b"}));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Exception, "cannot add a component to the object 'a'"));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Exception, "error of unknown kind in a destruction event"));

    // One more frame, now with no objects left, shows the player still runs after all these
    // failures.
    player.RunFrame();
}

}  // namespace
