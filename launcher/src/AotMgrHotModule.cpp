#include "aot/AotMgr.h"

#include "ModulePublicKey.h"
#include "assets/PackageManager.h"
#include "aot/NaltDecryptionServices.h"
#include "engine/Log.h"
#include "runtime/ModuleLoader.h"
#include "signature/Signature.h"
#include "tasks/Awaiters.h"

#include <fmt/format.h>

namespace Aot {

namespace {

bool Loaded(const Assets::AssetHandle& handle) {
    return handle.Status() == Assets::LoadStatus::Succeeded && handle.GetAsset() != nullptr;
}

}  // namespace

const Runtime::Assembly& AotMgr::LoadHotModule(std::span<const std::uint8_t> stored,
                                               std::span<const std::uint8_t> signature) {
    // Loading an image runs its code with the client's rights, and the scrambling proves nothing: the
    // bytes as stored must carry the signature of the release key before anything else touches them.
    try {
        Signature::Verify(std::as_bytes(stored), std::as_bytes(signature), Detail::ModulePublicKeyPem());
    } catch (const Signature::SignatureError& error) {
        throw Signature::SignatureError(std::string("hot module ") + HotModuleLocation + " refused: " + error.what());
    }
    auto image = NaltDecryptionServices::Decrypt(stored);
    return Runtime::LoadModule(std::as_bytes(std::span<const std::uint8_t>(image)), "Aot2Hot.bytes");
}

Tasks::FireAndForget AotMgr::GotoAot2HotScene() {
    auto handle = Assets::PackageManager::LoadAssetAsync(HotModuleLocation, Assets::AssetType::Text, 0);
    bool loaded = false;
    try {
        co_await Tasks::Await(handle);
        loaded = Loaded(*handle);
    } catch (...) {
        loaded = false;
    }
    if (!loaded) {
        QuitGame();
        co_return;
    }

    // The signature is a second raw asset beside the module. Without it the module is refused like one
    // with a wrong signature: the chain ends here and the client stays up.
    const std::string signatureLocation = Signature::SignatureLocation(HotModuleLocation);
    auto signatureHandle = Assets::PackageManager::LoadAssetAsync(signatureLocation, Assets::AssetType::Text, 0);
    co_await Tasks::Await(signatureHandle);
    if (!Loaded(*signatureHandle))
        throw Signature::SignatureError(std::string("hot module ") + HotModuleLocation + " refused: its signature " +
                                        signatureLocation + " could not be loaded: " + signatureHandle->Error());

    const Runtime::Assembly& assembly = LoadHotModule(handle->GetAsset()->bytes, signatureHandle->GetAsset()->bytes);
    handle->Release();
    signatureHandle->Release();
    Engine::Log::Info(fmt::format("成功加载{0}热更程序集", assembly.FullName()));
    EndLogo();
}

}  // namespace Aot
