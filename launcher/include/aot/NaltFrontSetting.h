// The settings resource built into the client that holds the default front address prefix.
#pragma once

#include "engine/Resources.h"

#include <optional>
#include <string>

namespace Aot {

class NaltFrontSetting final : public Engine::Resource {
public:
    // The resource's name among the built-in resources.
    static constexpr const char* ResourceName = "NaltFrontSetting";

    std::optional<std::string> front;
};

// Adds the client's built-in resources (the settings resource, with the prefix the client was built with).
void AddBuiltInResources(Engine::Resources& resources);

}  // namespace Aot
