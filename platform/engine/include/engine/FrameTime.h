// Time as the player loop measures it.
#pragma once

#include <cstdint>

namespace Engine {

struct FrameTime {
    double deltaTime = 0;          // scaled length of the current frame
    double unscaledDeltaTime = 0;
    double time = 0;               // scaled time since the player started
    double unscaledTime = 0;
    double timeScale = 1;
    std::int64_t frameCount = 0;
};

}  // namespace Engine
