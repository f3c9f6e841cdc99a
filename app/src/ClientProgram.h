// The client program: builds the first scene, starts the player and runs its loop until the bridge
// scene is entered, the application quits, the boot chain stops, or the time limit runs out.
#pragma once

#include "ClientOptions.h"
#include "engine/Clock.h"
#include "engine/Scene.h"

#include <memory>
#include <string>

namespace Client {

// The first scene: one object with the launcher component, whose logo is the object's own transform.
std::unique_ptr<Engine::Scene> BuildFirstScene();

// How the client is built: the front address prefix of its settings resource.
struct ClientBuild {
    std::string frontPrefix;
};

// The build this program was compiled as.
ClientBuild ThisBuild();

// Runs the client. `paceFrames` holds each frame to a 60 Hz pace (the program); tests step a manual clock
// without it. Returns the exit status.
int RunClient(const ClientOptions& options, std::unique_ptr<Engine::Clock> clock, bool paceFrames,
              const ClientBuild& build = ThisBuild());

}  // namespace Client
