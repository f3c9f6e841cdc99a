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
#include <string>

namespace Aot {

class AotMgr final : public Engine::Behaviour {
public:
    // Scene data: the logo whose scale is animated. Required.
    Engine::RectTransform* logo = nullptr;

    // Where the bridge scene lies in the default package (without the scene-file extension).
    static constexpr const char* BridgeSceneLocation = "Assets/Res/Aot2Hot/Scene/Aot2Hot";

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
    // The next step of the chain, the hot module load, is not part of this build: the chain stops here,
    // with a log line.
    void GotoAot2HotScene();
    Tasks::FireAndForget EndLogo();
    void QuitGame();

    std::string frontUrl;
    Assets::PlayMode playMode = Assets::PlayMode::EditorSimulate;
    bool isLogoEnd = false;
};

}  // namespace Aot
