// The load-time hook that cuts the engine's splash screen short: it runs before the splash is shown and
// stops it at once, from a worker thread.
#pragma once

#include "engine/LoadHooks.h"

namespace Aot {

class SkipLogo {
private:
    friend void InstallLoadHooks(Engine::LoadHooks& hooks);
    static void BeforeSplashScreen();
    static void AsyncSkip();
};

// Registers the launcher's load-time hooks with the player.
void InstallLoadHooks(Engine::LoadHooks& hooks);

}  // namespace Aot
