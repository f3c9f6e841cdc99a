// A package of assets that scenes and raw files are loaded from.
#pragma once

#include "engine/SceneManager.h"

#include <memory>
#include <string>
#include <string_view>

namespace Assets {

// A scene load from a package; done once the scene has been loaded (or the load has failed).
class SceneHandle {
public:
    virtual ~SceneHandle() = default;
    virtual bool IsDone() const = 0;
    // Empty while loading and after success; the reason when the load failed.
    virtual std::string Error() const = 0;
};

class AssetPackage {
public:
    virtual ~AssetPackage() = default;
    virtual const std::string& Name() const = 0;
    // Starts loading the scene at `location`. With `suspendLoad` the loaded scene waits to be
    // activated; otherwise it activates as soon as it has loaded. Higher `priority` loads first.
    virtual std::shared_ptr<SceneHandle> LoadSceneAsync(std::string_view location, Engine::LoadSceneMode mode,
                                                       bool suspendLoad, unsigned priority) = 0;
};

}  // namespace Assets
