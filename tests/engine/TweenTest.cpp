/*
 * Runs scale tweens under a player whose clock advances half a second per frame, so a two-second
 * tween takes four frames. The fixture starts a scene with one object to animate and holds a
 * lifetime for the callbacks. The tests look at the scale frame by frame, then at what remains
 * when the target or the callback's owner goes first.
 */
#include "engine/Player.h"
#include "tween/Tweens.h"

#include <gtest/gtest.h>

namespace {

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto scene = std::make_unique<Engine::Scene>("Tween");
        // The scene owns the object; moving the scene's pointer into the player leaves this
        // address valid until the scene is unloaded.
        object = &scene->CreateObject("Logo");
        player.Start(std::move(scene));
    }
    Engine::Player player{{}, std::make_unique<Engine::ManualClock>(0.5)};
    Engine::SceneObject* object = nullptr;
    Tasks::Lifetime owner;  // of the code that registers the callbacks
};

TEST_F(TweenTest, FromTweenSetsTheStartAtOnceAndEndsOnTheTargetAfterItsDuration) {
    // A scale that is neither end of the tween, so the check after the call proves the start value
    // was written at once.
    object->Transform().localScale = {3, 3, 3};
    int completions = 0;
    Tween::ScaleFrom(object->Transform(), Engine::Vector3::One(1), Engine::Vector3::One(0.5f), 2.0)
        .OnComplete(owner, [&] { ++completions; });
    EXPECT_EQ(object->Transform().localScale, Engine::Vector3::One(0.5f));
    // Three frames make 1.5 of 2 seconds, so the scale must lie strictly between start and target.
    player.RunFrames(3);
    auto scale = object->Transform().localScale;
    EXPECT_GT(scale.x, 0.5f);
    EXPECT_LT(scale.x, 1.0f);
    EXPECT_EQ(scale.x, scale.z);
    EXPECT_EQ(completions, 0);
    player.RunFrame();
    EXPECT_EQ(object->Transform().localScale, Engine::Vector3::One(1));
    EXPECT_EQ(completions, 1);
    // Further frames must not complete the tween a second time.
    player.RunFrames(2);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(player.IsIdle());
}

TEST_F(TweenTest, DefaultEaseIsUsedWhenNoneIsSet) {
    Tween::ScaleFrom(object->Transform(), Engine::Vector3::One(1), Engine::Vector3::One(0), 2.0);
    player.RunFrame();  // a quarter of the way in time
    // From 0 to 1 the scale equals the eased fraction itself, here for 0.5 / 2.0 = 0.25.
    EXPECT_FLOAT_EQ(object->Transform().localScale.x, Tween::Evaluate(Tween::DefaultEase, 0.25f));
}

TEST_F(TweenTest, TweenOfADestroyedObjectEndsWithoutCompleting) {
    int completions = 0;
    Tween::ScaleFrom(object->Transform(), Engine::Vector3::One(1), Engine::Vector3::One(0.5f), 2.0)
        .OnComplete(owner, [&] { ++completions; });
    player.Scenes().LoadScene(std::make_unique<Engine::Scene>("Other"), Engine::LoadSceneMode::Single);
    // Six frames are three seconds, longer than the tween, so a callback that was still attached
    // would have fired.
    player.RunFrames(6);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(Tween::TweenRunner::Current().RunningCount(), 0u);
}

// The component that registered a completion goes before the tween's target: the callback, which
// refers to the component, is dropped unseen.
class Launcher final : public Engine::Behaviour {
public:
    // Must be set before the scene loads, because the creation event dereferences it.
    Engine::RectTransform* logo = nullptr;
    bool logoEnded = false;
    // Static, so the count can still be read once the component is gone.
    static inline int completions = 0;

protected:
    void OnCreate() override {
        Tween::ScaleFrom(*logo, Engine::Vector3::One(1), Engine::Vector3::One(0.5f), 2.0)
            .OnComplete(TaskLifetime(), [this] {
                logoEnded = true;
                ++completions;
            });
    }
};

TEST_F(TweenTest, CompletionOfAnOwnerThatIsGoneIsDroppedWhileTheTargetLivesOn) {
    // The count outlives a test run, so it is reset here.
    Launcher::completions = 0;
    // The logo is held outside the scenes, so unloading them leaves it alive.
    auto logo = std::make_shared<Engine::SceneObject>("Logo");
    auto first = std::make_unique<Engine::Scene>("Launcher");
    first->CreateObject("Launcher").AddComponent<Launcher>().logo = &logo->Transform();
    player.Scenes().LoadSceneNow(std::move(first), Engine::LoadSceneMode::Single);
    EXPECT_EQ(Tween::TweenRunner::Current().RunningCount(), 1u);

    player.Scenes().LoadScene(std::make_unique<Engine::Scene>("Next"), Engine::LoadSceneMode::Single);
    player.RunFrames(6);
    EXPECT_EQ(logo->Transform().localScale, Engine::Vector3::One(1)) << "the tween itself ran on";
    EXPECT_EQ(Launcher::completions, 0);
    EXPECT_EQ(Tween::TweenRunner::Current().RunningCount(), 0u);
}

}  // namespace
