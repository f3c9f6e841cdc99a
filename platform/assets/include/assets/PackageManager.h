// The process-wide registry of asset packages and the default package that loads naming no package use.
#pragma once

#include "assets/AssetPackage.h"

#include <memory>

namespace Assets {

class PackageManager {
public:
    static void SetDefaultPackage(std::shared_ptr<AssetPackage> package);
    // The default package, or null before one is set.
    static std::shared_ptr<AssetPackage> DefaultPackage();

    // Loads a scene from the default package. Raises Runtime::InvalidOperationError when no default
    // package is set.
    static std::shared_ptr<SceneHandle> LoadSceneAsync(std::string_view location, Engine::LoadSceneMode mode,
                                                       bool suspendLoad, unsigned priority);
};

}  // namespace Assets
