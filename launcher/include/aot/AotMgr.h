// The launcher component of the first scene. Its creation starts the logo and the boot chain; each
// boot step starts the next one when it has finished, and the last one switches to the bridge scene,
// which unloads the first scene and the launcher with it.
#pragma once

#include "assets/Package.h"
#include "assets/PlayMode.h"
#include "engine/Behaviour.h"
#include "engine/RectTransform.h"
#include "tasks/FireAndForget.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace Runtime {
class Assembly;
}

namespace Aot {

class AotMgr final : public Engine::Behaviour {
public:
    // Scene data: the logo whose scale is animated. Required.
    Engine::RectTransform* logo = nullptr;

    // Where the bridge scene lies in the default package (without the scene-file extension).
    static constexpr const char* BridgeSceneLocation = "Assets/Res/Aot2Hot/Scene/Aot2Hot";
    // The hot-update module in the default package: a raw asset of scrambled bytes, with its detached
    // signature beside it (the location with ".sig" appended).
    static constexpr const char* HotModuleLocation = "Assets/Res/Aot2Hot/Raw/Aot2Hot.bytes";

    // Checks `stored` (the module asset as stored) against its `signature` and the public key built into
    // the client, then unscrambles it and loads it from memory. Raises Signature::SignatureError, saying
    // which check failed, when the signature does not hold: nothing of the image has run then.
    // Runtime::BadImageFormatError when the image is no loadable module.
    static const Runtime::Assembly& LoadHotModule(std::span<const std::uint8_t> stored,
                                                  std::span<const std::uint8_t> signature);

    // The services the package steps give the asset package manager (aot/AotMgrServices.h).
    class RemoteServices;
    class BuildinQueryServices;
    class DecryptionServices;

protected:
    void OnCreate() override;

private:
    friend class AotMgrProbe;  // lets tests drive single steps

    void StartLogo();
    Tasks::FireAndForget InitConfigStart(int tryTime);
    // The asset package steps (AotMgrPackage.cpp): initialisation, version, manifest, bridge download.
    Tasks::FireAndForget InitPackageStart();
    Tasks::FireAndForget UpdatePackageVersionAsync(std::shared_ptr<Assets::Package> package);
    Tasks::FireAndForget UpdatePackageManifest(std::shared_ptr<Assets::Package> package, std::string packageVersion);
    Tasks::FireAndForget DownloadAot2HotRes(std::shared_ptr<Assets::Package> package);
    void OnDownloadError(const std::string& fileName, const std::string& error);
    void OnDownloadProgress(std::int32_t totalDownloadCount, std::int32_t currentDownloadCount,
                            std::int64_t totalDownloadBytes, std::int64_t currentDownloadBytes);
    // The hot module load (AotMgrHotModule.cpp).
    Tasks::FireAndForget GotoAot2HotScene();
    Tasks::FireAndForget EndLogo();
    void QuitGame();

    std::string frontUrl;
    Assets::PlayMode playMode = Assets::PlayMode::EditorSimulate;
    bool isLogoEnd = false;
};

}  // namespace Aot
