#include "ClientProgram.h"

#include "aot/AotMgr.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

namespace {

TEST(ClientProgram, FirstSceneHoldsOneLauncherWhoseLogoIsItsOwnTransform) {
    auto scene = Client::BuildFirstScene();
    ASSERT_EQ(scene->Objects().size(), 1u);
    auto& object = *scene->Objects()[0];
    auto* launcher = object.GetComponent<Aot::AotMgr>();
    ASSERT_NE(launcher, nullptr);
    EXPECT_EQ(launcher->logo, &object.Transform());
}

TEST(ClientProgram, BootsOnTheDemoFrontServerUntilTheChainStops) {
    Engine::ScopedLogCapture log;
    Client::ClientOptions options;
    options.dataDir = testing::TempDir();
    options.platform = Engine::RuntimePlatform::WebGLPlayer;
    options.maxSeconds = 1e6;  // a guard: the chain stops long before
    const Client::ClientBuild build{"http://127.0.0.1:0/front", true};
    EXPECT_EQ(Client::RunClient(options, std::make_unique<Engine::ManualClock>(0.1), false, build),
              Client::ChainStopped);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Info, "/WebGL.json?ts="));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Info, "返回：{"));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning, "boot chain stops before the hot module load"));
}

TEST(ClientProgram, RunsOutOfTimeWhenTheLimitComesFirst) {
    Engine::ScopedLogCapture log;
    Client::ClientOptions options;
    options.dataDir = testing::TempDir();
    options.maxSeconds = 0.5;
    const Client::ClientBuild build{"http://127.0.0.1:0/front", true};
    EXPECT_EQ(Client::RunClient(options, std::make_unique<Engine::ManualClock>(0.1), false, build),
              Client::OutOfTime);
}

}  // namespace
