// A part of the update phase that a layer adds to the player (tweens, transfers...). Systems run once per
// frame in the order they were added, before waiting tasks are resumed.
#pragma once

#include "engine/FrameTime.h"

namespace Engine {

class System {
public:
    virtual ~System() = default;
    virtual void Update(const FrameTime& time) = 0;
    // True while the system has work that later frames will finish.
    virtual bool IsBusy() const { return false; }
};

}  // namespace Engine
