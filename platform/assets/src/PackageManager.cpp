/*
 * Holds the static entry points for packages and loads, with their shared state in the
 * ManagerSystem of the current Engine::Player. Initialise has to come before CreatePackage, which
 * files each package under its name for GetPackage to find. The load calls don't look at those
 * names: they go to the default package, which is set separately. ManagerSystem::Update drives the
 * running steppers and sends what they throw to Write, which picks the logger given to Initialise
 * or else the engine's log.
 */
#include "assets/PackageManager.h"

#include "ManagerSystem.h"
#include "engine/Player.h"
#include "runtime/Errors.h"

#include <exception>
#include <string>

namespace Assets {
namespace Detail {

ManagerSystem& ManagerSystem::Current() { return Engine::Player::Current().GetSystem<ManagerSystem>(); }

double ManagerSystem::Now() { return Engine::Player::Current().Time().unscaledTime; }

// Steps the weakly held entries first, then the kept ones. An entry appended to weak_ while the
// kept ones run is first stepped by the next Update.
void ManagerSystem::Update(const Engine::FrameTime& time) {
    // A step may add others (a callback that starts a load): walk by index, so they join this frame.
    for (std::size_t i = 0; i < weak_.size(); ++i) {
        // The lock keeps the stepper alive for the whole step, even if the step drops the last
        // outside reference to it.
        auto stepper = weak_[i].lock();
        if (!stepper) continue;
        // Stays true when Step throws, so a failing stepper is reported once and dropped instead
        // of throwing again every frame.
        bool finished = true;
        try {
            finished = stepper->Step(time.unscaledTime);
        } catch (const std::exception& error) {
            PackageManager::Write(Engine::LogLevel::Exception, error.what());
        }
        // Only emptied here: erasing inside the loop would shift later entries under the index.
        // The sweep below removes it along with those whose owners let go.
        if (finished) weak_[i].reset();
    }
    std::erase_if(weak_, [](const auto& weak) { return weak.expired(); });
    for (std::size_t i = 0; i < kept_.size(); ++i) {
        // A copy, not a reference: a step that appends to kept_ may reallocate the vector.
        std::shared_ptr<Stepper> stepper = kept_[i];
        bool finished = true;
        try {
            finished = stepper->Step(time.unscaledTime);
        } catch (const std::exception& error) {
            PackageManager::Write(Engine::LogLevel::Exception, error.what());
        }
        if (finished) kept_[i] = nullptr;
    }
    std::erase(kept_, nullptr);
}

// A kept entry counts until Update has swept it out, a weak one only while somebody still owns its
// stepper.
bool ManagerSystem::IsBusy() const {
    if (!kept_.empty()) return true;
    for (const auto& weak : weak_)
        if (!weak.expired()) return true;
    return false;
}

}  // namespace Detail

using Detail::ManagerSystem;

// A second call replaces the logger and leaves the packages and the default package as they are.
void PackageManager::Initialise(Logger logger) {
    auto& system = ManagerSystem::Current();
    system.logger = std::move(logger);
    system.initialised = true;
}

// Asks through TryCurrent, so without a player the answer is false.
bool PackageManager::IsInitialised() {
    auto* player = Engine::Player::TryCurrent();
    return player != nullptr && player->GetSystem<ManagerSystem>().initialised;
}

std::shared_ptr<Package> PackageManager::CreatePackage(std::string_view name) {
    auto& system = ManagerSystem::Current();
    if (!system.initialised)
        throw Runtime::InvalidOperationError("the package manager is not initialised; cannot create package '" +
                                             std::string(name) + "'");
    CheckFileName(name, "package name");
    // A duplicate is refused before anything is built, so the package already registered under the
    // name stays in place.
    if (system.packages.contains(name))
        throw Runtime::InvalidOperationError("package '" + std::string(name) + "' exists already");
    auto package = std::make_shared<Package>(std::string(name));
    // The map shares ownership, so the package lives on when the caller drops the returned
    // pointer.
    system.packages.emplace(std::string(name), package);
    return package;
}

// Gives null for an unknown name, and does not require Initialise.
std::shared_ptr<Package> PackageManager::GetPackage(std::string_view name) {
    auto& system = ManagerSystem::Current();
    auto found = system.packages.find(name);
    return found == system.packages.end() ? nullptr : found->second;
}

// The package need not be one made by CreatePackage. Passing null clears the default, after which
// the load calls throw.
void PackageManager::SetDefaultPackage(std::shared_ptr<AssetPackage> package) {
    ManagerSystem::Current().defaultPackage = std::move(package);
}

std::shared_ptr<AssetPackage> PackageManager::DefaultPackage() { return ManagerSystem::Current().defaultPackage; }

void PackageManager::SetWebFileCache(bool enabled) { ManagerSystem::Current().webFileCache = enabled; }

bool PackageManager::WebFileCache() { return ManagerSystem::Current().webFileCache; }

namespace {
// Looked up anew for every load, so a changed default applies from the next call on. `what` and
// `location` serve only the error text.
AssetPackage& Default(std::string_view what, std::string_view location) {
    auto& package = ManagerSystem::Current().defaultPackage;
    if (!package)
        throw Runtime::InvalidOperationError("no default asset package to load the " + std::string(what) + " '" +
                                             std::string(location) + "' from");
    return *package;
}
}  // namespace

std::shared_ptr<SceneHandle> PackageManager::LoadSceneAsync(std::string_view location, Engine::LoadSceneMode mode,
                                                            bool suspendLoad, unsigned priority) {
    return Default("scene", location).LoadSceneAsync(location, mode, suspendLoad, priority);
}

std::shared_ptr<AssetHandle> PackageManager::LoadAssetAsync(std::string_view location, AssetType type,
                                                            unsigned priority) {
    return Default("asset", location).LoadAssetAsync(location, type, priority);
}

std::shared_ptr<AssetHandle> PackageManager::LoadAllAssetsAsync(std::string_view location, AssetType type,
                                                                unsigned priority) {
    return Default("assets", location).LoadAllAssetsAsync(location, type, priority);
}

std::shared_ptr<AssetHandle> PackageManager::LoadAsset(std::string_view location, AssetType type) {
    return Default("asset", location).LoadAsset(location, type);
}

std::shared_ptr<AssetHandle> PackageManager::LoadAllAssets(std::string_view location, AssetType type) {
    return Default("assets", location).LoadAllAssets(location, type);
}

// Always throws, so no caller ever receives a path from it.
std::filesystem::path PackageManager::SimulateBuild(std::string_view buildPipeline, std::string_view packageName) {
    throw Runtime::InvalidOperationError("the simulated build of package '" + std::string(packageName) + "' (" +
                                         std::string(buildPipeline) + ") runs only inside the editor");
}

// Usable at any time: with no player, or with an empty logger, the message goes to the engine's
// log. A message reaches one of the two, not both.
void PackageManager::Write(Engine::LogLevel level, std::string_view message) {
    auto* player = Engine::Player::TryCurrent();
    if (player != nullptr) {
        auto& system = player->GetSystem<ManagerSystem>();
        if (system.logger) {
            system.logger(level, message);
            return;
        }
    }
    Engine::Log::Write(level, message);
}

}  // namespace Assets
