// The asset package manager of the current player: its packages by name, the default package that loads
// naming no package use, and its settings. All of it belongs to the player, so a new player starts with
// none of it.
#pragma once

#include "assets/AssetPackage.h"
#include "assets/Package.h"
#include "engine/Log.h"

#include <functional>
#include <memory>
#include <string_view>

namespace Assets {

class PackageManager {
public:
    using Logger = std::function<void(Engine::LogLevel level, std::string_view message)>;

    // Sets the manager up; without a logger it writes to the engine's log. Calling it again replaces the
    // logger only.
    static void Initialise(Logger logger = {});
    static bool IsInitialised();
    // Creates the package `name`. Raises Runtime::InvalidOperationError before Initialise or when the
    // name is taken, Runtime::FormatError when the name could not be a folder name.
    static std::shared_ptr<Package> CreatePackage(std::string_view name);
    // The package `name`, or null.
    static std::shared_ptr<Package> GetPackage(std::string_view name);

    static void SetDefaultPackage(std::shared_ptr<AssetPackage> package);
    // The default package, or null before one is set.
    static std::shared_ptr<AssetPackage> DefaultPackage();

    // Whether web-mode packages keep their downloads in files (on by default); switch it off before
    // their initialisation.
    static void SetWebFileCache(bool enabled);
    static bool WebFileCache();

    // Loads from the default package. Each raises Runtime::InvalidOperationError when no default package
    // is set.
    static std::shared_ptr<SceneHandle> LoadSceneAsync(std::string_view location, Engine::LoadSceneMode mode,
                                                       bool suspendLoad, unsigned priority);
    static std::shared_ptr<AssetHandle> LoadAssetAsync(std::string_view location, AssetType type, unsigned priority);
    static std::shared_ptr<AssetHandle> LoadAllAssetsAsync(std::string_view location, AssetType type,
                                                           unsigned priority);
    static std::shared_ptr<AssetHandle> LoadAsset(std::string_view location, AssetType type);
    static std::shared_ptr<AssetHandle> LoadAllAssets(std::string_view location, AssetType type);

    // The editor's routine that makes a simulated manifest from a build pipeline. Raises
    // Runtime::InvalidOperationError: this engine never runs as an editor.
    static std::filesystem::path SimulateBuild(std::string_view buildPipeline, std::string_view packageName);

    // The manager's logger (the engine's log unless another was given).
    static void Write(Engine::LogLevel level, std::string_view message);
};

}  // namespace Assets
