#include "aot/AotMgr.h"

#include "ModulePublicKey.h"
#include "aot/NaltDecryptionServices.h"
#include "runtime/ModuleLoader.h"
#include "signature/Signature.h"

namespace Aot {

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

}  // namespace Aot
