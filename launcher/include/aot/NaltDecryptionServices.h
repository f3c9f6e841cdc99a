// The byte unscrambler of the hot module and of scrambled bundles. The same routine scrambles and
// unscrambles: each byte is XORed with the low 8 bits of (its index OR the length).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Aot {

class NaltDecryptionServices {
public:
    NaltDecryptionServices() = default;
    // A new array of the same length; the input is left unchanged.
    static std::vector<std::uint8_t> Decrypt(std::span<const std::uint8_t> bytes);
};

}  // namespace Aot
