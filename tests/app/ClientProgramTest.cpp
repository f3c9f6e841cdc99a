#include "ClientProgram.h"

#include "aot/AotMgr.h"
#include "engine/Log.h"
#include "pack/Packer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(ClientProgram, FirstSceneHoldsOneLauncherWhoseLogoIsItsOwnTransform) {
    auto scene = Client::BuildFirstScene();
    ASSERT_EQ(scene->Objects().size(), 1u);
    auto& object = *scene->Objects()[0];
    auto* launcher = object.GetComponent<Aot::AotMgr>();
    ASSERT_NE(launcher, nullptr);
    EXPECT_EQ(launcher->logo, &object.Transform());
}

// A data folder of the test's own, so that no cache of an earlier run takes part.
std::filesystem::path FreshDataDir(const std::string& name) {
    auto dir = std::filesystem::path(testing::TempDir()) / ("tessel-client-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    return dir;
}

TEST(ClientProgram, BootsOnTheDemoServersToTheBridgeSceneWhereTheGameModuleRuns) {
    Engine::ScopedLogCapture log;
    Client::ClientOptions options;
    options.dataDir = FreshDataDir("boot");
    options.platform = Engine::RuntimePlatform::WebGLPlayer;
    options.maxSeconds = 1e6;  // a guard: the bridge scene comes long before
    const Client::ClientBuild build{"http://127.0.0.1:0/front", true};
    EXPECT_EQ(Client::RunClient(options, std::make_unique<Engine::ManualClock>(0.1), false, build),
              Client::EnteredBridgeScene);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Info, "/WebGL.json?ts="));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Info, "返回：{"));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Info,
                              "成功加载Aot2Hot, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null热更程序集"));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Info, "Aot2Hot game module runs: front version 1.0.0"));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Info, "entered the bridge scene"));
}

TEST(ClientProgram, QuitsWhenThePackageHoldsNoHotModule) {
    const auto root = FreshDataDir("no-module");
    std::filesystem::create_directories(root / "assets/Assets/Res/Aot2Hot/Scene");
    std::ofstream(root / "assets/Assets/Res/Aot2Hot/Scene/Aot2Hot.scene")
        << R"({"format":"tessel-scene","version":1,"objects":[]})";
    std::ofstream(root / "tags") << "Assets/Res/Aot2Hot/** Aot2Hot\n";
    Pack::BuildPackage({root / "assets", root / "tags", "0.9.0-no-module", root / "package"});

    Engine::ScopedLogCapture log;
    Client::ClientOptions options;
    options.dataDir = root / "data";
    options.maxSeconds = 1e6;
    const Client::ClientBuild build{"http://127.0.0.1:0/front", true, (root / "package").string()};
    EXPECT_EQ(Client::RunClient(options, std::make_unique<Engine::ManualClock>(0.1), false, build),
              Client::ApplicationQuit);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Info, "Updated package Version : 0.9.0-no-module"));
    EXPECT_FALSE(log->Contains(Engine::LogLevel::Info, "成功加载"));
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
