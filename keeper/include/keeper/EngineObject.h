// What the keep lists mean by an engine object: a handle to a scene object. Our engine has no common
// base of scene objects, components and assets, so the scene object stands for it.
#pragma once

#include "engine/SceneObject.h"

#include <memory>

namespace Keeper {

using EngineObject = std::shared_ptr<Engine::SceneObject>;

// Null by the engine's rule: a destroyed object counts as null.
inline bool IsNull(const EngineObject& object) { return object == nullptr || object->IsDestroyed(); }

}  // namespace Keeper
