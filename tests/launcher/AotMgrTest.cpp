#include "LauncherFixture.h"

#include "engine/Workers.h"
#include "tween/Tweens.h"

#include <thread>

namespace {

using Aot::AotMgrProbe;
using LauncherTesting::LauncherTest;

TEST_F(LauncherTest, CreationStartsTheLogoFromHalfScaleInHostMode) {
    auto& launcher = StartFirstScene();
    EXPECT_EQ(launcher.logo->localScale, Engine::Vector3::One(0.5f));
    EXPECT_FALSE(AotMgrProbe::IsLogoEnd(launcher));
    EXPECT_EQ(AotMgrProbe::PlayMode(launcher), Assets::PlayMode::Host);
    player->RunFor(1.0);
    EXPECT_GT(launcher.logo->localScale.x, 0.5f);
    EXPECT_FALSE(AotMgrProbe::IsLogoEnd(launcher));
    player->RunFor(1.0);
    EXPECT_EQ(launcher.logo->localScale, Engine::Vector3::One(1));
    EXPECT_TRUE(AotMgrProbe::IsLogoEnd(launcher));
}

TEST_F(LauncherTest, BridgeSceneLoadsAtTheEndOfTheLogoOrAtOnceWhenTheLogoHasEnded) {
    struct Row {
        double endLogoAt;     // when the chain reaches its last step
        double expectLoadAt;  // when the bridge scene is asked for
    };
    const Row rows[] = {{0.0, 2.0}, {0.5, 2.0}, {1.9, 2.0}, {3.0, 3.0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "last step at " << row.endLogoAt);
        RestartPlayer();
        package->requests.clear();
        auto& launcher = StartFirstScene();
        player->RunFor(row.endLogoAt - 1e-9);
        AotMgrProbe::EndLogo(launcher);
        while (package->requests.empty() && player->Time().time < 10) player->RunFrame();
        ASSERT_EQ(package->requests.size(), 1u);
        EXPECT_NEAR(package->requests[0].time, row.expectLoadAt, 1e-6);
        const auto& request = package->requests[0];
        EXPECT_EQ(request.location, "Assets/Res/Aot2Hot/Scene/Aot2Hot.scene");
        EXPECT_EQ(request.mode, Engine::LoadSceneMode::Single);
        EXPECT_FALSE(request.suspendLoad);
        EXPECT_EQ(request.priority, 100u);
    }
}

TEST_F(LauncherTest, AfterTheSwitchNoLauncherObjectIsLeftAndNothingRunsOnIt) {
    auto& launcher = StartFirstScene();
    AotMgrProbe::EndLogo(launcher);
    AotMgrProbe::EndLogo(launcher);  // a second pending step must end with the launcher too
    player->RunFor(2.5);
    ASSERT_EQ(player->Scenes().LoadedScenes().size(), 1u);
    EXPECT_EQ(player->Scenes().LoadedScenes()[0]->Name(), "Aot2Hot");
    EXPECT_EQ(player->Scenes().FindObject("AotMgr"), nullptr);
    EXPECT_EQ(player->Scenes().ObjectCount(), 1u);
    EXPECT_EQ(player->Scheduler().PendingCount(), 0u);
    player->RunFrames(5);
    EXPECT_TRUE(player->IsIdle());
}

TEST_F(LauncherTest, ErrorOfTheLastStepGoesToTheUnobservedHandlerAndTheLogoStillEnds) {
    Assets::PackageManager::SetDefaultPackage(nullptr);
    auto& launcher = StartFirstScene();
    AotMgrProbe::EndLogo(launcher);
    player->RunFor(2.5);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Exception, "no default asset package"));
    EXPECT_TRUE(AotMgrProbe::IsLogoEnd(launcher));
    EXPECT_NE(player->Scenes().FindObject("AotMgr"), nullptr);
}

TEST_F(LauncherTest, LauncherWithoutALogoReportsItAndStartsNothing) {
    auto scene = std::make_unique<Engine::Scene>("Boot");
    scene->CreateObject("AotMgr").AddComponent<Aot::AotMgr>();
    player->Start(std::move(scene));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Exception, "no logo"));
    EXPECT_EQ(HttpLoop::HttpSystem::Client().ActiveCount(), 0u);
    player->RunFrames(3);
    EXPECT_TRUE(player->IsIdle());
}

TEST_F(LauncherTest, QuitGameQuitsAtTheEndOfTheFrame) {
    auto& launcher = StartFirstScene();
    AotMgrProbe::QuitGame(launcher);
    EXPECT_FALSE(player->RunFrame());
    EXPECT_TRUE(player->HasQuit());
}

TEST_F(LauncherTest, SplashIsStoppedAtOnceFromAWorkerThreadBeforeItShows) {
    Aot::InstallLoadHooks(player->Hooks());
    StartFirstScene();
    Engine::Workers::WaitAll();
    EXPECT_NE(player->Splash().StoppedFromThread(), std::thread::id());
    EXPECT_NE(player->Splash().StoppedFromThread(), std::this_thread::get_id());
    player->RunFrame();
    EXPECT_TRUE(player->Splash().WasStoppedImmediately());
}

}  // namespace
