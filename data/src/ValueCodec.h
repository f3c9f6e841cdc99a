// The bytes of each built-in value type, as code of its C++ type: the typed members of the binary
// form and the boxed built-in codecs both go through these.
#pragma once

#include "runtime/BinaryReader.h"
#include "runtime/BinaryWriter.h"
#include "runtime/Errors.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace Tessel::Data::Detail {

// The variable-length form of counts and ints: 7 bits a byte, lowest first, 1 to 5 bytes. Kept here,
// inline, because every int and every count of a record passes through it.
inline void WriteVarUInt(Runtime::BinaryWriter& writer, std::uint32_t value) {
    while (value >= 0x80) {
        writer.WriteByte(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    writer.WriteByte(static_cast<std::uint8_t>(value));
}

inline std::int32_t ReadVarInt(Runtime::BinaryReader& reader) {
    std::uint32_t result = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        const std::uint8_t byte = reader.ReadByte();
        result |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return static_cast<std::int32_t>(result);
    }
    throw Runtime::FormatError("Format_Bad7BitInt32");
}

// Raises IOError unless `count` items of at least `itemBytes` bytes each (more than none) can still
// be read.
inline void RequireItems(Runtime::BinaryReader& reader, std::int32_t count, std::size_t itemBytes) {
    if (!reader.CanRead(static_cast<std::uint64_t>(count) * itemBytes))
        throw Runtime::IOError("a list claims " + std::to_string(count) + " items, more than the bytes left can hold");
}

template <class V>
struct ValueCodec;

#define TESSEL_DATA_FIXED_CODEC(CppType, Bytes, WriteCall, ReadCall)                                      \
    template <>                                                                                         \
    struct ValueCodec<CppType> {                                                                        \
        static constexpr std::size_t minBytes = Bytes;                                                  \
        static void Write(Runtime::BinaryWriter& writer, CppType value) { writer.WriteCall(value); }   \
        static CppType Read(Runtime::BinaryReader& reader) { return reader.ReadCall(); }               \
    };

TESSEL_DATA_FIXED_CODEC(bool, 1, WriteBool, ReadBool)
TESSEL_DATA_FIXED_CODEC(char16_t, 1, WriteChar, ReadChar)
TESSEL_DATA_FIXED_CODEC(std::uint8_t, 1, WriteByte, ReadByte)
TESSEL_DATA_FIXED_CODEC(std::int8_t, 1, WriteInt8, ReadInt8)
TESSEL_DATA_FIXED_CODEC(std::int16_t, 2, WriteInt16, ReadInt16)
TESSEL_DATA_FIXED_CODEC(std::uint16_t, 2, WriteUInt16, ReadUInt16)
TESSEL_DATA_FIXED_CODEC(std::int64_t, 8, WriteInt64, ReadInt64)
TESSEL_DATA_FIXED_CODEC(std::uint64_t, 8, WriteUInt64, ReadUInt64)
TESSEL_DATA_FIXED_CODEC(float, 4, WriteFloat, ReadFloat)
TESSEL_DATA_FIXED_CODEC(double, 8, WriteDouble, ReadDouble)

#undef TESSEL_DATA_FIXED_CODEC

template <>
struct ValueCodec<std::int32_t> {
    static constexpr std::size_t minBytes = 1;
    static void Write(Runtime::BinaryWriter& writer, std::int32_t value) {
        WriteVarUInt(writer, static_cast<std::uint32_t>(value));
    }
    static std::int32_t Read(Runtime::BinaryReader& reader) { return ReadVarInt(reader); }
};

template <>
struct ValueCodec<std::uint32_t> {
    static constexpr std::size_t minBytes = 1;
    static void Write(Runtime::BinaryWriter& writer, std::uint32_t value) { WriteVarUInt(writer, value); }
    static std::uint32_t Read(Runtime::BinaryReader& reader) { return static_cast<std::uint32_t>(ReadVarInt(reader)); }
};

inline bool IsAscii(const char* text, std::size_t size) noexcept {
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + i, 8);
        if ((word & 0x8080808080808080ULL) != 0) return false;
    }
    for (; i < size; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0x80) != 0) return false;
    return true;
}

// The byte count in the stream's encoding, then the bytes. ASCII text in UTF-8 is its own bytes, so
// it skips the encoder, which would only copy it.
template <>
struct ValueCodec<std::string> {
    static constexpr std::size_t minBytes = 1;
    static void Write(Runtime::BinaryWriter& writer, const std::string& value) {
        if (writer.Encoding().GetForm() == Runtime::TextEncoding::Form::Utf8 && IsAscii(value.data(), value.size())) {
            WriteVarUInt(writer, static_cast<std::uint32_t>(value.size()));
            writer.WriteBytes({reinterpret_cast<const std::uint8_t*>(value.data()), value.size()});
            return;
        }
        WriteVarUInt(writer, static_cast<std::uint32_t>(writer.Encoding().ByteCount(value)));
        writer.WriteText(value);
    }
    static std::string Read(Runtime::BinaryReader& reader) {
        const std::int32_t length = ReadVarInt(reader);
        if (length < 0) throw Runtime::IOError("a text claims a negative length (" + std::to_string(length) + ")");
        if (length == 0) return {};
        const auto size = static_cast<std::size_t>(length);
        // The text is made at its full size only once the bytes are known to be there.
        if (reader.Encoding().GetForm() != Runtime::TextEncoding::Form::Utf8 || !reader.CanRead(size))
            return reader.ReadText(size);
        std::string text(size, '\0');
        const std::span<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(text.data()), size);
        reader.ReadBytes(bytes);
        if (IsAscii(text.data(), size)) return text;
        std::string decoded;
        reader.Encoding().DecodeSome(bytes, true, decoded);
        return decoded;
    }
};

}  // namespace Tessel::Data::Detail
