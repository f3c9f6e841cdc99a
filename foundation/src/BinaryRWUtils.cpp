/*
 * Decodes an unsigned integer stored seven bits per byte, low bits first, raising FormatError when
 * a fifth byte still announces another.
 */
#include "tessel/BinaryRWUtils.h"

#include "runtime/Errors.h"

namespace Tessel {

std::uint32_t BinaryRWUtils::ReadUIntVNearEnd(Runtime::BinaryReader& reader) {
    std::uint32_t result = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        const std::uint8_t byte = reader.ReadByte();
        // Bytes 0xAC 0x02 give 0x2C + (2 << 7) = 300.
        result |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return result;
    }
    ThrowBad7BitInt32();
}

void BinaryRWUtils::ThrowBad7BitInt32() { throw Runtime::FormatError("Format_Bad7BitInt32"); }

}  // namespace Tessel
