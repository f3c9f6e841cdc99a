/*
 * Forwards the engine's static calls to the current player, through `Player::Current`, which
 * throws when none runs, or through `TryCurrent` for the splash stop.
 */
#include "engine/Application.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/SplashScreen.h"

namespace Engine {

std::string_view RuntimePlatformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::Android: return "android";
        case RuntimePlatform::IPhonePlayer: return "ios";
        case RuntimePlatform::WebGLPlayer: return "webgl";
        case RuntimePlatform::WindowsPlayer: return "windows";
    }
    // Reached by a value that no case names, such as an integer cast to the enum.
    return "?";
}

RuntimePlatform Application::Platform() { return Player::Current().Settings().platform; }

// Returned by reference, so a caller that needs the path after the player's end must copy it.
const std::filesystem::path& Application::PersistentDataPath() {
    return Player::Current().Settings().persistentDataPath;
}

void Application::Quit() { Player::Current().RequestQuit(); }

bool Application::IsQuitRequested() { return Player::Current().IsQuitRequested(); }

Resources& Resources::BuiltIn() { return Player::Current().BuiltInResources(); }

void SplashScreen::Stop(SplashStopBehaviour behaviour) {
    if (Player* player = Player::TryCurrent()) player->Splash().RequestStop(behaviour);
}

}  // namespace Engine
