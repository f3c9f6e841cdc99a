#include "ClientProgram.h"

#include "aot/AotMgr.h"
#include "demoserver/FolderServer.h"
#include "engine/Log.h"
#include "pack/Packer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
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

// The demo server on a free port over a site of the test's own: `package` on both package servers and a
// front document for every platform that names them.
class DemoSite {
public:
    DemoSite(const std::filesystem::path& root, const std::filesystem::path& package) {
        for (const char* server : {"main", "fallback"}) {
            std::filesystem::create_directories(root / "packages" / server);
            std::filesystem::copy(package, root / "packages" / server, std::filesystem::copy_options::recursive);
        }
        std::filesystem::create_directories(root / "front");
        auto started = DemoServer::FolderServer::Start(root.string(), "127.0.0.1", 0);
        EXPECT_TRUE(started.server) << started.error;
        server_ = std::move(started.server);
        const std::string base = "http://127.0.0.1:" + std::to_string(server_ ? server_->Port() : 0);
        for (const char* platform : {"Android", "iOS", "WebGL", "StandaloneWindows64"}) {
            std::ofstream(root / "front" / (std::string(platform) + ".json"))
                << R"({"focusVersion":"1.0.0","cdn":")" << base << R"(/cdn","defaultHostServer":")" << base
                << R"(/packages/main","fallbackHostServer":")" << base << R"(/packages/fallback"})";
        }
        build_.frontPrefix = base + "/front";
    }

    const Client::ClientBuild& Build() const { return build_; }

private:
    std::unique_ptr<DemoServer::FolderServer> server_;
    Client::ClientBuild build_;
};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// What scripts/run-client.sh serves at the built-in front address: a front document for every platform
// below the address's path that names package servers of the same host and port, each holding the
// demo package.
TEST(ClientProgram, TheBuiltDemoSiteNamesItsOwnServerAtTheBuiltInFrontAddress) {
    const std::string prefix = Client::ThisBuild().frontPrefix;
    const auto pathStart = prefix.find('/', prefix.find("://") + 3);
    ASSERT_NE(pathStart, std::string::npos) << prefix;
    const std::string base = prefix.substr(0, pathStart);
    const std::filesystem::path site = DEMO_SITE_DIR;
    for (const char* platform : {"Android", "iOS", "WebGL", "StandaloneWindows64"}) {
        SCOPED_TRACE(platform);
        const auto document =
            nlohmann::json::parse(ReadFile(site / (prefix.substr(pathStart + 1) + "/" + platform + ".json")));
        EXPECT_EQ(document.at("defaultHostServer"), base + "/packages/main");
        EXPECT_EQ(document.at("fallbackHostServer"), base + "/packages/fallback");
        EXPECT_EQ(document.at("focusVersion"), "1.0.0");
    }
    const std::string version = ReadFile(std::filesystem::path(DEMO_PACKAGE_DIR) / "DefaultPackage.version");
    ASSERT_FALSE(version.empty());
    for (const char* server : {"main", "fallback"}) {
        SCOPED_TRACE(server);
        EXPECT_EQ(ReadFile(site / "packages" / server / "DefaultPackage.version"), version);
        EXPECT_TRUE(std::filesystem::exists(site / "packages" / server / ("DefaultPackage_" + version + ".json")));
    }
}

TEST(ClientProgram, BootsOnTheDemoServerToTheBridgeSceneWhereTheGameModuleRuns) {
    const auto root = FreshDataDir("boot");
    const DemoSite site(root / "site", DEMO_PACKAGE_DIR);
    Engine::ScopedLogCapture log;
    Client::ClientOptions options;
    options.dataDir = root / "data";
    options.platform = Engine::RuntimePlatform::WebGLPlayer;
    options.maxSeconds = 1e6;  // a guard: the bridge scene comes long before
    EXPECT_EQ(Client::RunClient(options, std::make_unique<Engine::ManualClock>(0.1), false, site.Build()),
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
    const DemoSite site(root / "site", root / "package");

    Engine::ScopedLogCapture log;
    Client::ClientOptions options;
    options.dataDir = root / "data";
    options.maxSeconds = 1e6;
    EXPECT_EQ(Client::RunClient(options, std::make_unique<Engine::ManualClock>(0.1), false, site.Build()),
              Client::ApplicationQuit);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Info, "Updated package Version : 0.9.0-no-module"));
    EXPECT_FALSE(log->Contains(Engine::LogLevel::Info, "成功加载"));
}

TEST(ClientProgram, RunsOutOfTimeWhenTheLimitComesFirst) {
    const auto root = FreshDataDir("out-of-time");
    const DemoSite site(root / "site", DEMO_PACKAGE_DIR);
    Engine::ScopedLogCapture log;
    Client::ClientOptions options;
    options.dataDir = root / "data";
    options.maxSeconds = 0.5;
    EXPECT_EQ(Client::RunClient(options, std::make_unique<Engine::ManualClock>(0.1), false, site.Build()),
              Client::OutOfTime);
}

}  // namespace
