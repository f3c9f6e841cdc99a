// The whole boot on the manual clock against loopback servers: the front document, then the demo
// package the build made (with the signed sample module and its bridge scene), up to the sample game
// module taking over in the bridge scene.
#include "LauncherFixture.h"

#include "engine/EngineTypes.h"
#include "runtime/TypeOf.h"
#include "support/LoopbackServer.h"

#include <algorithm>

namespace {

using LauncherTesting::LauncherTest;

class BootTest : public LauncherTest {
protected:
    ~BootTest() override { player.reset(); }
    Support::LoopbackServer server;
};

TEST_F(BootTest, FromCreationToTheBridgeSceneWhereTheGameModuleTakesOver) {
    server.ServeFolder("/packages/main", DEMO_PACKAGE_DIR);
    server.ServeFolder("/packages/fallback", DEMO_PACKAGE_DIR);
    server.Start();
    const std::string document = R"({"focusVersion":"3.1.4","defaultHostServer":")" + server.Url("/packages/main") +
                                 R"(","fallbackHostServer":")" + server.Url("/packages/fallback") + R"("})";
    server.Handle("/front/Android.json", Support::Route(document).ContentType("application/json"));
    SetBuiltInPrefix(server.Url("/front"));
    Engine::RegisterEngineTypes();

    StartFirstScene();
    // The package reads its bundles on worker threads: the frames go on until they are done.
    ASSERT_TRUE(RunUntil([&] { return player->Scenes().FindObject("GameMain") != nullptr; }, 1000000))
        << "the bridge scene never came";

    // The launcher's lines in the order of the chain, the game module's line last.
    const std::vector<std::string> expected = {
        "返回：" + document,
        "Updated package Version : 1.0.0-",
        "正在下载(",
        "成功加载Aot2Hot, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null热更程序集",
        "Aot2Hot game module runs: front version 3.1.4, 5 stages (1,2,3,5,8) worth 19",
    };
    const auto entries = log->Entries();
    auto next = entries.begin();
    for (const auto& fragment : expected) {
        SCOPED_TRACE(fragment);
        next = std::find_if(next, entries.end(),
                            [&](const Engine::LogEntry& entry) { return entry.message.find(fragment) != std::string::npos; });
        ASSERT_NE(next, entries.end()) << "missing, or out of order";
    }
    EXPECT_TRUE(log->Messages(Engine::LogLevel::Exception).empty());
    EXPECT_TRUE(log->Messages(Engine::LogLevel::Error).empty());

    ASSERT_EQ(player->Scenes().LoadedScenes().size(), 1u);
    EXPECT_EQ(player->Scenes().LoadedScenes()[0]->Name(), "Aot2Hot");
    EXPECT_EQ(player->Scenes().FindObject("AotMgr"), nullptr) << "no launcher object after the switch";
    const auto& components = player->Scenes().FindObject("GameMain")->Components();
    ASSERT_EQ(components.size(), 1u);
    EXPECT_EQ(Runtime::FindType(typeid(*components[0]))->FullName(), "Aot2Hot.GameEntry");
    EXPECT_EQ(Aot::AotConfig::frontConfig.defaultHostServer, server.Url("/packages/main"));
    EXPECT_EQ(Aot::AotConfig::frontConfig.focusVersion, "3.1.4");
}

}  // namespace
