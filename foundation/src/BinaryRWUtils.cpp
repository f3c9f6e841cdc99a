#include "tessel/BinaryRWUtils.h"

#include "runtime/Errors.h"

namespace Tessel {

void BinaryRWUtils::WriteUIntV(Runtime::BinaryWriter& writer, std::uint32_t val) {
    while (val >= 0x80) {
        writer.WriteByte(static_cast<std::uint8_t>(val | 0x80));
        val >>= 7;
    }
    writer.WriteByte(static_cast<std::uint8_t>(val));
}

void BinaryRWUtils::WriteIntV(Runtime::BinaryWriter& writer, std::int32_t val) {
    WriteUIntV(writer, static_cast<std::uint32_t>(val));
}

std::int32_t BinaryRWUtils::ReadIntV(Runtime::BinaryReader& reader) {
    return static_cast<std::int32_t>(ReadUIntV(reader));
}

std::uint32_t BinaryRWUtils::ReadUIntV(Runtime::BinaryReader& reader) {
    std::uint32_t result = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        const std::uint8_t byte = reader.ReadByte();
        result |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return result;
    }
    throw Runtime::FormatError("Format_Bad7BitInt32");
}

}  // namespace Tessel
