#include "aot/AotMgr.h"

#include "assets/PackageManager.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "tasks/Awaiters.h"
#include "tween/Tweens.h"

#include <string>

namespace Aot {

void AotMgr::OnCreate() {
    StartLogo();
    playMode = Assets::PlayMode::Host;
    frontUrl = "";
    InitConfigStart(0);
}

void AotMgr::StartLogo() {
    isLogoEnd = false;
    Tween::ScaleFrom(*logo, Engine::Vector3::One(1), Engine::Vector3::One(0.5f), 2.0).OnComplete([this] {
        isLogoEnd = true;
    });
}

Tasks::FireAndForget AotMgr::InitConfigStart(int) {
    Engine::Log::Warning("boot chain stops before the front configuration step: it is not part of this build");
    co_return;
}

Tasks::FireAndForget AotMgr::EndLogo() {
    if (!isLogoEnd) co_await Tasks::WaitUntil([this] { return isLogoEnd; });
    auto load = Assets::PackageManager::LoadSceneAsync(std::string(BridgeSceneLocation) +
                                                           std::string(Engine::SceneFileExtension),
                                                       Engine::LoadSceneMode::Single, false, 100);
    co_await Tasks::Await(load);
}

void AotMgr::QuitGame() { Engine::Application::Quit(); }

}  // namespace Aot
