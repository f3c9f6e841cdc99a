// 32-bit integers in the compact variable-length form of the binary data: 7 bits a byte, lowest
// first, bit 7 set on every byte but the last, 1 to 5 bytes. A signed value is coded as its two's-
// complement bits, so every negative value takes 5 bytes and either reader reads either writer.
#pragma once

#include "runtime/BinaryReader.h"
#include "runtime/BinaryWriter.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

namespace Tessel {

struct BinaryRWUtils {
    // Appends 1 to 5 bytes; errors of the writer propagate.
    static void WriteUIntV(Runtime::BinaryWriter& writer, std::uint32_t val) {
        // Tables are written value by value, so this is inline and writes straight into the writer's
        // block: one room check per value, and no branch on the length beyond the common one byte.
        std::uint8_t* const out = writer.Reserve(8);
        if (val < 0x80) [[likely]] {
            out[0] = static_cast<std::uint8_t>(val);
            writer.Commit(1);
            return;
        }
        const auto bits = static_cast<std::uint64_t>(val);
        std::uint64_t spread = (bits & 0x7F) | (bits & 0x3F80) << 1 | (bits & 0x1FC000) << 2 |
                               (bits & 0xFE00000) << 3 | (bits & 0xF0000000) << 4;
        const auto length = static_cast<std::size_t>((std::bit_width(val) + 6) / 7);
        spread |= 0x8080808080ULL & ((std::uint64_t{1} << (8 * (length - 1))) - 1);
        std::memcpy(out, &spread, sizeof spread);
        writer.Commit(length);
    }
    // The same bytes as WriteUIntV of the same 32 bits.
    static void WriteIntV(Runtime::BinaryWriter& writer, std::int32_t val) {
        WriteUIntV(writer, static_cast<std::uint32_t>(val));
    }

    // Reads at most 5 bytes. Payload bits above bit 31 are dropped unchecked and longer forms of a
    // value are accepted. A fifth byte with bit 7 set raises Runtime::FormatError
    // "Format_Bad7BitInt32" with those five bytes consumed and the next one left; the end of the
    // stream inside the value raises the reader's EndOfStreamError with the bytes read consumed.
    static std::int32_t ReadIntV(Runtime::BinaryReader& reader) { return static_cast<std::int32_t>(ReadUIntV(reader)); }
    // The bits of ReadIntV, taken as unsigned.
    static std::uint32_t ReadUIntV(Runtime::BinaryReader& reader) {
        const std::span<const std::uint8_t> ahead = reader.Buffered();
        // With eight bytes read ahead the value is taken in one load, with no check for the end of the
        // block per byte and no branch on its length.
        if (ahead.size() < 8) [[unlikely]]
            return ReadUIntVNearEnd(reader);
        const std::uint8_t* const p = ahead.data();
        if (p[0] < 0x80) [[likely]] {
            reader.Skip(1);
            return p[0];
        }
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        // Bit 7 clear marks the last byte; none among the first five is the malformed fifth byte.
        const std::uint64_t lasts = ~word & 0x8080808080ULL;
        if (lasts == 0) [[unlikely]] {
            reader.Skip(5);
            ThrowBad7BitInt32();
        }
        const int usedBits = std::countr_zero(lasts) + 1;
        word &= (std::uint64_t{1} << usedBits) - 1;
        // Payload bits 4-6 of a fifth byte fall above bit 31 and are dropped by the last mask.
        const auto result = static_cast<std::uint32_t>((word & 0x7F) | (word >> 1 & 0x3F80) | (word >> 2 & 0x1FC000) |
                                                       (word >> 3 & 0xFE00000) | (word >> 4 & 0xF0000000));
        reader.Skip(static_cast<std::size_t>(usedBits / 8));
        return result;
    }

private:
    // The byte-by-byte read, for the last bytes of the reader's block.
    static std::uint32_t ReadUIntVNearEnd(Runtime::BinaryReader& reader);
    [[noreturn]] static void ThrowBad7BitInt32();
};

}  // namespace Tessel
