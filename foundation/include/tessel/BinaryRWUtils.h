// 32-bit integers in the compact variable-length form of the binary data: 7 bits a byte, lowest
// first, bit 7 set on every byte but the last, 1 to 5 bytes. A signed value is coded as its two's-
// complement bits, so every negative value takes 5 bytes and either reader reads either writer.
#pragma once

#include "runtime/BinaryReader.h"
#include "runtime/BinaryWriter.h"

#include <cstdint>

namespace Tessel {

struct BinaryRWUtils {
    // Appends 1 to 5 bytes, one WriteByte each; errors of the writer propagate.
    static void WriteUIntV(Runtime::BinaryWriter& writer, std::uint32_t val);
    // The same bytes as WriteUIntV of the same 32 bits.
    static void WriteIntV(Runtime::BinaryWriter& writer, std::int32_t val);

    // Reads at most 5 bytes. Payload bits above bit 31 are dropped unchecked and longer forms of a
    // value are accepted. A fifth byte with bit 7 set raises Runtime::FormatError
    // "Format_Bad7BitInt32" with those five bytes consumed and the next one left; the end of the
    // stream inside the value raises the reader's EndOfStreamError with the bytes read consumed.
    static std::int32_t ReadIntV(Runtime::BinaryReader& reader);
    // The bits of ReadIntV, taken as unsigned.
    static std::uint32_t ReadUIntV(Runtime::BinaryReader& reader);
};

}  // namespace Tessel
