#include "aot/NaltDecryptionServices.h"

namespace Aot {

std::vector<std::uint8_t> NaltDecryptionServices::Decrypt(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> out(bytes.begin(), bytes.end());
    const auto length = static_cast<std::uint32_t>(out.size());
    for (std::uint32_t i = 0; i < length; ++i) out[i] = static_cast<std::uint8_t>(out[i] ^ ((i | length) & 0xFFu));
    return out;
}

}  // namespace Aot
