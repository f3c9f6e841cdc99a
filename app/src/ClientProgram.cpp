#include "ClientProgram.h"

#include "aot/AotMgr.h"
#include "aot/NaltFrontSetting.h"
#include "aot/SkipLogo.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "httploop/HttpSystem.h"
#include "tessel/Foundation.h"

#include <chrono>
#include <string>
#include <thread>

namespace Client {

std::unique_ptr<Engine::Scene> BuildFirstScene() {
    auto scene = std::make_unique<Engine::Scene>("Boot");
    auto& launcher = scene->CreateObject("AotMgr");
    launcher.Transform().sizeDelta = {512, 512};
    launcher.AddComponent<Aot::AotMgr>().logo = &launcher.Transform();
    return scene;
}

ClientBuild ThisBuild() { return {TESSEL_FRONT_PREFIX}; }

int RunClient(const ClientOptions& options, std::unique_ptr<Engine::Clock> clock, bool paceFrames,
              const ClientBuild& build) {
    Engine::PlayerSettings settings;
    settings.platform = options.platform;
    settings.persistentDataPath = options.dataDir;
    // The framework the hot-update code calls registers its assembly and built-in parsers at start, and
    // the engine its component base, which the module's components derive from.
    Tessel::InitFoundation();
    Engine::RegisterEngineTypes();

    Engine::Player player(settings, std::move(clock));
    Aot::InstallLoadHooks(player.Hooks());
    Aot::AddBuiltInResources(player.BuiltInResources());
    if (build.frontPrefix != TESSEL_FRONT_PREFIX) {
        auto setting = player.BuiltInResources().Load<Aot::NaltFrontSetting>(Aot::NaltFrontSetting::ResourceName);
        setting->front = build.frontPrefix;
    }

    const std::string bridgeScene = [] {
        std::string location = Aot::AotMgr::BridgeSceneLocation;
        return location.substr(location.rfind('/') + 1);
    }();
    bool enteredBridge = false;
    player.Scenes().AddLoadedListener([&](Engine::Scene& scene) {
        if (scene.Name() == bridgeScene) enteredBridge = true;
    });

    Engine::Log::Info("client starts on " + std::string(Engine::RuntimePlatformName(options.platform)) +
                      ", data folder " + options.dataDir.string());
    player.Start(BuildFirstScene());

    constexpr auto framePace = std::chrono::microseconds(16667);
    auto nextFrame = std::chrono::steady_clock::now();
    while (true) {
        if (paceFrames) {
            nextFrame += framePace;
            std::this_thread::sleep_until(nextFrame);
        }
        bool running = player.RunFrame();
        if (!paceFrames) {
            // Unpaced frames (tests) take no time: give the network thread a moment between them, so that
            // time-outs measured in frames do not run out before a loopback server can answer.
            auto& client = HttpLoop::HttpSystem::Client();
            if (client.ActiveCount() > 0) client.WaitForActivity(std::chrono::milliseconds(5));
        }
        if (enteredBridge) {
            Engine::Log::Info("entered the bridge scene");
            return EnteredBridgeScene;
        }
        if (!running) {
            Engine::Log::Info("the application quit");
            return ApplicationQuit;
        }
        if (options.maxSeconds && player.Time().time >= *options.maxSeconds) {
            Engine::Log::Warning("stopped after " + std::to_string(player.Time().time) + " seconds of engine time");
            return OutOfTime;
        }
        if (player.IsIdle()) {
            // Waits on nothing: neither a task, nor a transfer, nor a tween is left.
            Engine::Log::Error("the boot chain stopped before the bridge scene");
            return ChainStopped;
        }
    }
}

}  // namespace Client
