// A player on a manual clock with the launcher's first scene, and a package double that loads the
// bridge scene.
#pragma once

#include "assets/PackageManager.h"
#include "aot/AotConfig.h"
#include "aot/AotMgr.h"
#include "aot/NaltFrontSetting.h"
#include "aot/SkipLogo.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "httploop/HttpSystem.h"
#include "tasks/FireAndForget.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Aot {

// Drives single steps of the launcher, which are private to it.
class AotMgrProbe {
public:
    static void EndLogo(AotMgr& launcher) { launcher.EndLogo(); }
    static void GotoAot2HotScene(AotMgr& launcher) { launcher.GotoAot2HotScene(); }
    static void QuitGame(AotMgr& launcher) { launcher.QuitGame(); }
    static bool IsLogoEnd(const AotMgr& launcher) { return launcher.isLogoEnd; }
    static Assets::PlayMode PlayMode(const AotMgr& launcher) { return launcher.playMode; }
    static const std::string& FrontUrl(const AotMgr& launcher) { return launcher.frontUrl; }
    static void SetPlayMode(AotMgr& launcher, Assets::PlayMode mode) { launcher.playMode = mode; }
    static void InitPackageStart(AotMgr& launcher) { launcher.InitPackageStart(); }
    static void UpdatePackageVersionAsync(AotMgr& launcher, std::shared_ptr<Assets::Package> package) {
        launcher.UpdatePackageVersionAsync(std::move(package));
    }
    static void UpdatePackageManifest(AotMgr& launcher, std::shared_ptr<Assets::Package> package, std::string version) {
        launcher.UpdatePackageManifest(std::move(package), std::move(version));
    }
    static void DownloadAot2HotRes(AotMgr& launcher, std::shared_ptr<Assets::Package> package) {
        launcher.DownloadAot2HotRes(std::move(package));
    }
    static void OnDownloadError(AotMgr& launcher, const std::string& fileName, const std::string& error) {
        launcher.OnDownloadError(fileName, error);
    }
    static void OnDownloadProgress(AotMgr& launcher, std::int32_t totalCount, std::int32_t currentCount,
                                   std::int64_t totalBytes, std::int64_t currentBytes) {
        launcher.OnDownloadProgress(totalCount, currentCount, totalBytes, currentBytes);
    }
};

}  // namespace Aot

namespace LauncherTesting {

// A package that loads every scene it is asked for as an empty scene named after the location's last part.
class BridgePackage final : public Assets::AssetPackage {
public:
    struct Request {
        std::string location;
        Engine::LoadSceneMode mode;
        bool suspendLoad;
        unsigned priority;
        double time;
    };
    std::vector<Request> requests;

    const std::string& Name() const override { return name_; }
    std::shared_ptr<Assets::SceneHandle> LoadSceneAsync(std::string_view location, Engine::LoadSceneMode mode,
                                                       bool suspendLoad, unsigned priority) override {
        auto& player = Engine::Player::Current();
        requests.push_back({std::string(location), mode, suspendLoad, priority, player.Time().time});
        std::string file(location);
        std::string name = file.substr(file.rfind('/') + 1);
        name = name.substr(0, name.rfind('.'));
        auto scene = std::make_unique<Engine::Scene>(name);
        scene->CreateObject("BridgeRoot");
        return std::make_shared<Handle>(player.Scenes().LoadScene(std::move(scene), mode));
    }
    // Raw assets it holds (location -> bytes), the asset loads asked of it, and their handles.
    std::map<std::string, std::vector<std::uint8_t>> assets;
    struct AssetRequest {
        std::string location;
        unsigned priority;
        std::shared_ptr<Assets::AssetHandle> handle;
    };
    std::vector<AssetRequest> assetRequests;

    // Done at once; a step's wait still resumes it in the next update phase.
    std::shared_ptr<Assets::AssetHandle> LoadAssetAsync(std::string_view location, Assets::AssetType,
                                                        unsigned priority) override {
        auto found = assets.find(std::string(location));
        std::shared_ptr<Assets::AssetHandle> handle;
        if (found == assets.end()) {
            handle = Missing(location);
        } else {
            handle = std::make_shared<Assets::AssetHandle>();
            auto asset = std::make_shared<Assets::Asset>();
            asset->location = found->first;
            asset->bytes = found->second;
            handle->Succeed({asset});
        }
        assetRequests.push_back({std::string(location), priority, handle});
        return handle;
    }
    std::shared_ptr<Assets::AssetHandle> LoadAllAssetsAsync(std::string_view location, Assets::AssetType,
                                                            unsigned) override {
        return Missing(location);
    }
    std::shared_ptr<Assets::AssetHandle> LoadAsset(std::string_view location, Assets::AssetType) override {
        return Missing(location);
    }
    std::shared_ptr<Assets::AssetHandle> LoadAllAssets(std::string_view location, Assets::AssetType) override {
        return Missing(location);
    }

private:
    static std::shared_ptr<Assets::AssetHandle> Missing(std::string_view location) {
        auto handle = std::make_shared<Assets::AssetHandle>();
        handle->Fail("no asset at " + std::string(location));
        return handle;
    }
    struct Handle final : Assets::SceneHandle {
        explicit Handle(std::shared_ptr<Engine::SceneLoad> load) : load_(std::move(load)) {}
        bool IsDone() const override { return load_->IsDone(); }
        std::string Error() const override { return {}; }
        std::shared_ptr<Engine::SceneLoad> load_;
    };
    std::string name_ = "DefaultPackage";
};

// A fresh persistent data folder for one test, removed at its end.
class TempDataDir {
public:
    TempDataDir() {
        static int counter = 0;
        path_ = std::filesystem::path(testing::TempDir()) /
                ("tessel-data-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDataDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }

private:
    std::filesystem::path path_;
};

class LauncherTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.1;

    void SetUp() override {
        package = std::make_shared<BridgePackage>();
        Assets::PackageManager::SetDefaultPackage(package);
        Aot::AotConfig::frontConfig = {};
    }

    // A player on the manual clock whose persistent data folder is this test's own.
    std::unique_ptr<Engine::Player> MakePlayer(Engine::RuntimePlatform platform = Engine::RuntimePlatform::Android,
                                               bool withSettings = true) {
        Engine::PlayerSettings settings;
        settings.platform = platform;
        settings.persistentDataPath = dataDir.Path();
        auto made = std::make_unique<Engine::Player>(settings, std::make_unique<Engine::ManualClock>(kFrame));
        if (withSettings) Aot::AddBuiltInResources(made->BuiltInResources());
        return made;
    }
    // The default package belongs to the player: the new one gets the bridge package again.
    void RestartPlayer(Engine::RuntimePlatform platform = Engine::RuntimePlatform::Android, bool withSettings = true) {
        player.reset();
        player = MakePlayer(platform, withSettings);
        Assets::PackageManager::SetDefaultPackage(package);
    }

    // Points the built-in settings resource at `prefix`.
    void SetBuiltInPrefix(const std::string& prefix) {
        player->BuiltInResources().Load<Aot::NaltFrontSetting>(Aot::NaltFrontSetting::ResourceName)->front = prefix;
    }

    // Runs frames until `done` holds or `frameLimit` frames have run. Between frames it waits (at most a
    // few milliseconds) for the HTTP transfers' sockets, so real servers answer without the test sleeping.
    bool RunUntil(const std::function<bool()>& done, int frameLimit = 2000) {
        for (int frame = 0; frame < frameLimit; ++frame) {
            if (done()) return true;
            player->RunFrame();
            auto& client = HttpLoop::HttpSystem::Client();
            if (client.ActiveCount() > 0) {
                client.WaitForActivity(std::chrono::milliseconds(5));
            } else {
                std::this_thread::yield();  // lets worker threads (package loads) get on
            }
        }
        return done();
    }

    std::size_t ErrorCount(std::string_view fragment) const {
        std::size_t count = 0;
        for (const auto& message : log->Messages(Engine::LogLevel::Error))
            count += message.find(fragment) != std::string::npos ? 1 : 0;
        return count;
    }

    // The first scene as the client builds it: one object with the launcher, its logo the object's transform.
    Aot::AotMgr& StartFirstScene() {
        auto scene = std::make_unique<Engine::Scene>("Boot");
        auto& object = scene->CreateObject("AotMgr");
        auto& launcher = object.AddComponent<Aot::AotMgr>();
        launcher.logo = &object.Transform();
        player->Start(std::move(scene));
        return launcher;
    }

    TempDataDir dataDir;
    Engine::ScopedLogCapture log;
    std::unique_ptr<Engine::Player> player = MakePlayer();
    std::shared_ptr<BridgePackage> package;
};

}  // namespace LauncherTesting
