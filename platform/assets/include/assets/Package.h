// A package of the manager: its files on the servers, its cache under the persistent data folder, the
// operations that bring the cache up to the servers' version, and the loads of its assets and scenes.
// Made by PackageManager::CreatePackage; use it on the loop's thread.
#pragma once

#include "assets/AssetPackage.h"
#include "assets/Manifest.h"
#include "assets/PackageDownloader.h"
#include "assets/PackageOperation.h"
#include "assets/PlaySettings.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Assets {

namespace Detail {
struct PackageState;
}

class Package final : public AssetPackage {
public:
    explicit Package(std::string name);
    ~Package() override;

    const std::string& Name() const override;

    // Starts the initialisation with the parameter set of a play mode: opens the cache (host and web with
    // the file cache; host keeps what an earlier boot saved) or the shipped folder (offline). Fails for
    // the editor simulation outside an editor, and when a cache folder cannot be made. Raises
    // Runtime::InvalidOperationError when the package was initialised already.
    std::shared_ptr<PackageOperation> InitialiseAsync(PlaySettings settings);

    // Asks the servers for the package's version file. `appendTimeTicks` adds the current time to the
    // address, so no cache on the way answers from memory. Fails when both addresses fail or stall for
    // `timeoutSeconds`. Raises Runtime::InvalidOperationError before a successful initialisation, or in
    // a mode without servers.
    std::shared_ptr<VersionOperation> RequestVersionAsync(bool appendTimeTicks, double timeoutSeconds);

    // Makes `version`'s manifest the package's own: from the cache when it holds it whole, else from the
    // servers (then kept in the cache). `saveVersion` records the version so the next boot starts from
    // it. Fails on an empty or unusable version text, a manifest that cannot be read or names files that
    // could leave the cache, or a stall of `timeoutSeconds`. Raises as RequestVersionAsync.
    std::shared_ptr<PackageOperation> UpdateManifestAsync(std::string version, bool saveVersion,
                                                          double timeoutSeconds);

    // A downloader for the bundles tagged `tag` that the cache lacks and the application does not ship.
    // Raises Runtime::InvalidOperationError before a manifest is there, Runtime::ArgumentError for
    // `maxConcurrent` or `tries` below 1 or a timeout that is not positive.
    std::shared_ptr<PackageDownloader> CreateTagDownloader(std::string_view tag, int maxConcurrent, int tries,
                                                           double timeoutSeconds);

    // The parameter set the initialisation was started with, or null before it was.
    const PlaySettings* Settings() const;
    // The manifest in use, or null before one is there.
    const Manifest* CurrentManifest() const;
    // The folder of this package's cache (host and web modes with the file cache).
    std::filesystem::path CacheFolder() const;
    // Whether the cache holds `bundle` whole: judged by its size and the CRC recorded when it entered,
    // without reading the file again.
    bool IsCached(const BundleInfo& bundle) const;

    std::shared_ptr<SceneHandle> LoadSceneAsync(std::string_view location, Engine::LoadSceneMode mode,
                                               bool suspendLoad, unsigned priority) override;
    std::shared_ptr<AssetHandle> LoadAssetAsync(std::string_view location, AssetType type,
                                                unsigned priority) override;
    std::shared_ptr<AssetHandle> LoadAllAssetsAsync(std::string_view location, AssetType type,
                                                    unsigned priority) override;
    std::shared_ptr<AssetHandle> LoadAsset(std::string_view location, AssetType type) override;
    std::shared_ptr<AssetHandle> LoadAllAssets(std::string_view location, AssetType type) override;

private:
    std::shared_ptr<Detail::PackageState> state_;
};

}  // namespace Assets
