#include "aot/AotMgr.h"

#include "aot/AotConfig.h"
#include "assets/PackageManager.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "httploop/HttpSystem.h"
#include "runtime/Errors.h"
#include "tasks/Awaiters.h"
#include "tween/Tweens.h"

#include <fmt/format.h>

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

namespace Aot {

void AotMgr::OnCreate() {
    StartLogo();
    playMode = Assets::PlayMode::Host;
    frontUrl = AotConfig::GetFrontUrl();
    InitConfigStart(0);
}

void AotMgr::StartLogo() {
    isLogoEnd = false;
    // The first scene must set the logo; without it the launcher cannot start, and says why.
    if (logo == nullptr) throw Runtime::NullReferenceError("the launcher has no logo to animate");
    // The callback is the launcher's: it is dropped unseen if the launcher goes before the logo does.
    Tween::ScaleFrom(*logo, Engine::Vector3::One(1), Engine::Vector3::One(0.5f), 2.0)
        .OnComplete(TaskLifetime(), [this] { isLogoEnd = true; });
}

namespace {

std::string ErrorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "error of unknown kind";
    }
}

}  // namespace

Tasks::FireAndForget AotMgr::InitConfigStart(int tryTime) {
    // Destroying the launcher destroys this frame at its wait, and with it the last reference to the
    // request, which aborts the transfer: no new attempt follows a cancellation.
    // A front document is small; an endless answer fails the attempt instead of filling the memory. An
    // address holding a control character is never sent: the client fails the request, after a frame.
    auto request = HttpLoop::HttpSystem::Client().Get(frontUrl, {.maxBodyBytes = 1u << 20, .bodyFile = {}});
    std::exception_ptr failure;
    try {
        co_await Tasks::Await(request);
        request->ThrowIfFailed();
        const std::string& text = request->BodyText();
        Engine::Log::Info(request->Url() + "返回：" + text);
        AotConfig::frontConfig = ParseFrontConfig(text);
        InitPackageStart();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The next attempt sends its request before this one logs: it waits at least one frame for the
        // answer, so retries neither recurse nor pile up.
        tryTime = tryTime + 1;
        InitConfigStart(tryTime);
        Engine::Log::Error(fmt::format("尝试次数:{0} >> {1} \n{2}", tryTime, request->Url(), ErrorText(failure)));
    }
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
