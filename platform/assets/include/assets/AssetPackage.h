// A package of assets that scenes and assets are loaded from, and the handles of those loads.
#pragma once

#include "assets/Asset.h"
#include "engine/SceneManager.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Assets {

enum class LoadStatus { Loading, Succeeded, Failed, Released };

// A load of one asset, or of all assets of the bundle that holds a location; done once the assets are
// there or the load has failed. Release() lets go of the loaded assets.
class AssetHandle {
public:
    bool IsDone() const { return status_ != LoadStatus::Loading; }
    LoadStatus Status() const { return status_; }
    // Empty unless the load failed; then why.
    const std::string& Error() const { return error_; }
    // The asset asked for; null unless the load succeeded (and until it is released).
    std::shared_ptr<const Asset> GetAsset() const { return assets_.empty() ? nullptr : assets_.front(); }
    // Every asset the load brought, the one asked for first.
    const std::vector<std::shared_ptr<const Asset>>& AllAssets() const { return assets_; }
    void Release() {
        assets_.clear();
        status_ = LoadStatus::Released;
    }

    // For the package that runs the load.
    void Succeed(std::vector<std::shared_ptr<const Asset>> assets) {
        assets_ = std::move(assets);
        status_ = LoadStatus::Succeeded;
    }
    void Fail(std::string error) {
        error_ = std::move(error);
        status_ = LoadStatus::Failed;
    }

private:
    LoadStatus status_ = LoadStatus::Loading;
    std::string error_;
    std::vector<std::shared_ptr<const Asset>> assets_;
};

// A scene load from a package; done once the scene has been loaded (or the load has failed).
class SceneHandle {
public:
    virtual ~SceneHandle() = default;
    virtual bool IsDone() const = 0;
    // Empty while loading and after success; the reason when the load failed.
    virtual std::string Error() const = 0;
    // Lets a scene loaded with `suspendLoad` activate; does nothing otherwise.
    virtual void Activate() {}
};

class AssetPackage {
public:
    virtual ~AssetPackage() = default;
    virtual const std::string& Name() const = 0;
    // Starts loading the scene at `location`. With `suspendLoad` the loaded scene waits for Activate();
    // otherwise it activates as soon as it has loaded. Higher `priority` loads first.
    virtual std::shared_ptr<SceneHandle> LoadSceneAsync(std::string_view location, Engine::LoadSceneMode mode,
                                                       bool suspendLoad, unsigned priority) = 0;
    // Starts loading the asset at `location`, which must be of `type`; higher `priority` loads first.
    virtual std::shared_ptr<AssetHandle> LoadAssetAsync(std::string_view location, AssetType type,
                                                        unsigned priority) = 0;
    // Starts loading every asset of `type` in the bundle that holds `location`.
    virtual std::shared_ptr<AssetHandle> LoadAllAssetsAsync(std::string_view location, AssetType type,
                                                            unsigned priority) = 0;
    // The same loads, done before they return (the handle is done).
    virtual std::shared_ptr<AssetHandle> LoadAsset(std::string_view location, AssetType type) = 0;
    virtual std::shared_ptr<AssetHandle> LoadAllAssets(std::string_view location, AssetType type) = 0;
};

}  // namespace Assets
