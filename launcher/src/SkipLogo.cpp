/*
 * Registers a hook for the load phase before the splash screen, which hands a worker the call that
 * stops the splash immediately.
 */
#include "aot/SkipLogo.h"

#include "engine/SplashScreen.h"
#include "engine/Workers.h"

namespace Aot {

void SkipLogo::BeforeSplashScreen() { Engine::Workers::Run(&SkipLogo::AsyncSkip); }

void SkipLogo::AsyncSkip() { Engine::SplashScreen::Stop(Engine::SplashStopBehaviour::StopImmediate); }

void InstallLoadHooks(Engine::LoadHooks& hooks) {
    hooks.Add(Engine::LoadPhase::BeforeSplashScreen, &SkipLogo::BeforeSplashScreen);
}

}  // namespace Aot
