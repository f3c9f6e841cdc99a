// The entry component of the sample game module: it stands in the bridge scene and takes over from
// the launcher once that scene is entered.
#pragma once

#include "engine/Behaviour.h"

#include <string>

namespace Aot2Hot {

class GameEntry final : public Engine::Behaviour {
public:
    // Scene data: the stages of the first chapter, in the framework's list text ("1,2,3").
    std::string stages;

protected:
    void OnCreate() override;
};

}  // namespace Aot2Hot
