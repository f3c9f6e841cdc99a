#include "engine/Player.h"
#include "tween/Tweens.h"

#include <gtest/gtest.h>

namespace {

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto scene = std::make_unique<Engine::Scene>("Tween");
        object = &scene->CreateObject("Logo");
        player.Start(std::move(scene));
    }
    Engine::Player player{{}, std::make_unique<Engine::ManualClock>(0.5)};
    Engine::SceneObject* object = nullptr;
};

TEST_F(TweenTest, FromTweenSetsTheStartAtOnceAndEndsOnTheTargetAfterItsDuration) {
    object->Transform().localScale = {3, 3, 3};
    int completions = 0;
    Tween::ScaleFrom(object->Transform(), Engine::Vector3::One(1), Engine::Vector3::One(0.5f), 2.0)
        .OnComplete([&] { ++completions; });
    EXPECT_EQ(object->Transform().localScale, Engine::Vector3::One(0.5f));
    player.RunFrames(3);
    auto scale = object->Transform().localScale;
    EXPECT_GT(scale.x, 0.5f);
    EXPECT_LT(scale.x, 1.0f);
    EXPECT_EQ(scale.x, scale.z);
    EXPECT_EQ(completions, 0);
    player.RunFrame();
    EXPECT_EQ(object->Transform().localScale, Engine::Vector3::One(1));
    EXPECT_EQ(completions, 1);
    player.RunFrames(2);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(player.IsIdle());
}

TEST_F(TweenTest, DefaultEaseIsUsedWhenNoneIsSet) {
    Tween::ScaleFrom(object->Transform(), Engine::Vector3::One(1), Engine::Vector3::One(0), 2.0);
    player.RunFrame();  // a quarter of the way in time
    EXPECT_FLOAT_EQ(object->Transform().localScale.x, Tween::Evaluate(Tween::DefaultEase, 0.25f));
}

TEST_F(TweenTest, TweenOfADestroyedObjectEndsWithoutCompleting) {
    int completions = 0;
    Tween::ScaleFrom(object->Transform(), Engine::Vector3::One(1), Engine::Vector3::One(0.5f), 2.0)
        .OnComplete([&] { ++completions; });
    player.Scenes().LoadScene(std::make_unique<Engine::Scene>("Other"), Engine::LoadSceneMode::Single);
    player.RunFrames(6);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(Tween::TweenRunner::Current().RunningCount(), 0u);
}

}  // namespace
