// A default package for the panel tests that holds assets given as bytes, and counts the loads it
// handed out that were not released.
#pragma once

#include "assets/AssetPackage.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Only the synchronous single-asset load works. The other loads throw std::logic_error, so a panel
// that starts using one fails its test instead of getting an empty result.
class BytesPackage final : public Assets::AssetPackage {
public:
    // Keyed by location. The transparent std::less<> lets find() take a string_view without
    // building a std::string.
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> assets;

    const std::string& Name() const override { return name_; }
    // An unknown location gives a failed handle, not an exception. The handle is recorded before
    // the lookup, so a failed load also counts as unreleased until its caller releases it.
    std::shared_ptr<Assets::AssetHandle> LoadAsset(std::string_view location, Assets::AssetType type) override {
        auto handle = std::make_shared<Assets::AssetHandle>();
        handles_.push_back(handle);
        const auto it = assets.find(location);
        if (it == assets.end()) {
            handle->Fail("no asset at " + std::string(location));
        } else {
            auto asset = std::make_shared<Assets::Asset>();
            asset->location = it->first;
            asset->type = type;
            asset->bytes = it->second;
            handle->Succeed({asset});
        }
        return handle;
    }
    // Goes by each handle's status, not by its reference count: dropping the pointer without
    // releasing the handle still counts.
    std::size_t Unreleased() const {
        std::size_t count = 0;
        for (const auto& handle : handles_) count += handle->Status() != Assets::LoadStatus::Released ? 1 : 0;
        return count;
    }

    std::shared_ptr<Assets::SceneHandle> LoadSceneAsync(std::string_view, Engine::LoadSceneMode, bool, unsigned) override {
        throw std::logic_error("the panel tests load no scenes");
    }
    std::shared_ptr<Assets::AssetHandle> LoadAssetAsync(std::string_view, Assets::AssetType, unsigned) override {
        throw std::logic_error("the panel loads its font synchronously");
    }
    std::shared_ptr<Assets::AssetHandle> LoadAllAssetsAsync(std::string_view, Assets::AssetType, unsigned) override {
        throw std::logic_error("the panel loads one asset");
    }
    std::shared_ptr<Assets::AssetHandle> LoadAllAssets(std::string_view, Assets::AssetType) override {
        throw std::logic_error("the panel loads one asset");
    }

private:
    std::string name_ = "DefaultPackage";
    // Shares ownership, so a handle's status can still be read after the caller has let go of it.
    std::vector<std::shared_ptr<Assets::AssetHandle>> handles_;
};
