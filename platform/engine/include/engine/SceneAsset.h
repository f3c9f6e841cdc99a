// Reads a scene from its asset bytes (JSON, described in docs/SceneAsset.md): scene objects, their
// components named by registered type name and made through the type layer, and the components'
// public fields set from text. A component type that a module registers can stand in a scene that
// arrives with a package, as long as the module is loaded first.
#pragma once

#include "engine/Scene.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

namespace Engine {

// A new, not yet loaded scene named `name`. Raises Runtime::FormatError when the bytes are not a scene
// asset, name a type that is not registered or is no component, or set a field that the component has
// not (as a public instance field) or to a text its type does not read. Nothing of a refused asset is
// kept; components made before the fault are destroyed without a creation event.
std::unique_ptr<Scene> ReadSceneAsset(std::string_view name, std::span<const std::byte> bytes);

}  // namespace Engine
