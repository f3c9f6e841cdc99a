// The asset package steps of the boot chain: the package set-up, the version and manifest updates and
// the download of the bridge resources, with the services the package manager calls back.
#include "aot/AotConfig.h"
#include "aot/AotMgr.h"
#include "aot/AotMgrServices.h"
#include "aot/NaltDecryptionServices.h"
#include "aot/OperationOutcome.h"
#include "assets/PackageManager.h"
#include "engine/Log.h"
#include "runtime/Errors.h"
#include "runtime/MemoryStream.h"

#include <fmt/format.h>

#include <fstream>
#include <iterator>

namespace Aot {

std::string AotMgr::RemoteServices::MainAddress(const std::string& fileName) {
    return AotConfig::frontConfig.defaultHostServer.value_or("") + "/" + fileName;
}

std::string AotMgr::RemoteServices::FallbackAddress(const std::string& fileName) {
    return AotConfig::frontConfig.fallbackHostServer.value_or("") + "/" + fileName;
}

bool AotMgr::BuildinQueryServices::IsShipped(const std::string&, const std::string&, const std::string&) {
    return false;
}

namespace {

std::shared_ptr<Runtime::Stream> UnscrambledStream(const Assets::BundleFileInfo& file) {
    std::ifstream in(file.filePath, std::ios::binary);
    if (!in) throw Runtime::IOError("cannot open the bundle file " + file.filePath);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw Runtime::IOError("cannot read the bundle file " + file.filePath);
    return std::make_shared<Runtime::MemoryStream>(NaltDecryptionServices::Decrypt(bytes));
}

}  // namespace

std::shared_ptr<Assets::Bundle> AotMgr::DecryptionServices::Open(const Assets::BundleFileInfo& file,
                                                                 std::shared_ptr<Runtime::Stream>& stream) {
    stream = UnscrambledStream(file);
    return Assets::Bundle::FromStream(stream);
}

std::shared_ptr<Assets::BundleRequest> AotMgr::DecryptionServices::OpenAsync(const Assets::BundleFileInfo& file,
                                                                             std::shared_ptr<Runtime::Stream>& stream) {
    stream = UnscrambledStream(file);
    return Assets::BundleRequest::FromStream(stream);
}

Tasks::FireAndForget AotMgr::InitPackageStart() {
    Assets::PackageManager::Initialise();
    auto package = Assets::PackageManager::CreatePackage(AotConfig::PACKAGE_NAME);
    Assets::PackageManager::SetDefaultPackage(package);
    Assets::PlaySettings settings;
    switch (playMode) {
        case Assets::PlayMode::EditorSimulate:
            settings = Assets::EditorSimulationSettings{
                Assets::PackageManager::SimulateBuild("ScriptableBuildPipeline", AotConfig::PACKAGE_NAME)};
            break;
        case Assets::PlayMode::Offline:
            settings = Assets::OfflineSettings{};
            break;
        case Assets::PlayMode::Host:
            settings = Assets::HostSettings{std::make_shared<RemoteServices>(), std::make_shared<BuildinQueryServices>(),
                                            nullptr};
            break;
        case Assets::PlayMode::Web:
            settings = Assets::WebSettings{std::make_shared<RemoteServices>(), std::make_shared<BuildinQueryServices>(),
                                           nullptr};
            Assets::PackageManager::SetWebFileCache(false);
            break;
    }
    auto operation = package->InitialiseAsync(std::move(settings));
    if (!co_await WaitForSuccess(operation)) {
        QuitGame();
        co_return;
    }
    UpdatePackageVersionAsync(package);
}

Tasks::FireAndForget AotMgr::UpdatePackageVersionAsync(std::shared_ptr<Assets::Package> package) {
    auto operation = package->RequestVersionAsync(true, 60);
    if (co_await WaitForSuccess(operation)) {
        Engine::Log::Info("Updated package Version : " + operation->Version());
        UpdatePackageManifest(package, operation->Version());
    } else {
        Engine::Log::Info("UpdatePackageVersionAsync failed try again");
        UpdatePackageVersionAsync(package);
    }
}

Tasks::FireAndForget AotMgr::UpdatePackageManifest(std::shared_ptr<Assets::Package> package,
                                                   std::string packageVersion) {
    auto operation = package->UpdateManifestAsync(packageVersion, true, 60);
    if (co_await WaitForSuccess(operation)) {
        DownloadAot2HotRes(package);
    } else {
        Engine::Log::Info("UpdatePackageManifest failed try again");
        UpdatePackageManifest(package, packageVersion);
    }
}

Tasks::FireAndForget AotMgr::DownloadAot2HotRes(std::shared_ptr<Assets::Package> package) {
    auto downloader = package->CreateTagDownloader("Aot2Hot", 10, 3, 60);
    // The downloader lives in this step's frame, which ends with the launcher: no callback outlives it.
    downloader->SetErrorCallback([this](const std::string& fileName, const std::string& error) {
        OnDownloadError(fileName, error);
    });
    downloader->SetProgressCallback([this](std::int32_t totalCount, std::int32_t currentCount, std::int64_t totalBytes,
                                           std::int64_t currentBytes) {
        OnDownloadProgress(totalCount, currentCount, totalBytes, currentBytes);
    });
    if (downloader->TotalDownloadCount() == 0) {
        GotoAot2HotScene();
        co_return;
    }
    downloader->Begin();
    if (co_await WaitForSuccess(downloader)) {
        GotoAot2HotScene();
    } else {
        Engine::Log::Info("DownloadAot2HotRes failed try again");
        DownloadAot2HotRes(package);
    }
}

void AotMgr::OnDownloadError(const std::string& fileName, const std::string& error) {
    Engine::Log::Error("OnDownloadError:" + fileName + " > " + error);
}

void AotMgr::OnDownloadProgress(std::int32_t totalDownloadCount, std::int32_t currentDownloadCount,
                                std::int64_t totalDownloadBytes, std::int64_t currentDownloadBytes) {
    Engine::Log::Warning(fmt::format("正在下载({0}/{1}): {2}KB/{3}KB", currentDownloadCount, totalDownloadCount,
                                     currentDownloadBytes >> 10, totalDownloadBytes >> 10));
}

}  // namespace Aot
