#include "assets/PackageManager.h"

#include "runtime/Errors.h"

#include <string>

namespace Assets {
namespace {
std::shared_ptr<AssetPackage>& Default() {
    static std::shared_ptr<AssetPackage> package;
    return package;
}
}  // namespace

void PackageManager::SetDefaultPackage(std::shared_ptr<AssetPackage> package) { Default() = std::move(package); }

std::shared_ptr<AssetPackage> PackageManager::DefaultPackage() { return Default(); }

std::shared_ptr<SceneHandle> PackageManager::LoadSceneAsync(std::string_view location, Engine::LoadSceneMode mode,
                                                            bool suspendLoad, unsigned priority) {
    auto package = Default();
    if (!package)
        throw Runtime::InvalidOperationError("no default asset package to load the scene '" +
                                             std::string(location) + "' from");
    return package->LoadSceneAsync(location, mode, suspendLoad, priority);
}

}  // namespace Assets
