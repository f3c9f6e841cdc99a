// Reads little-endian fixed-size values, bytes and text in a chosen encoding from a stream. It reads
// the stream ahead in blocks, so that taking one byte is an inline step and not a call to the stream.
//
// Reading past the end raises EndOfStreamError; the bytes of the cut-off value stay consumed. Errors
// of the stream itself propagate.
#pragma once

#include "runtime/Stream.h"
#include "runtime/TextEncoding.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>

namespace Runtime {

static_assert(std::endian::native == std::endian::little, "values are copied as they lie in memory");

class BinaryReader {
public:
    // `stream` must outlive the reader, and be read only through it while it lives, since the reader
    // has read ahead; the reader does not close it.
    explicit BinaryReader(Stream& stream, TextEncoding encoding = TextEncoding::Utf8());
    // Moves the stream back to just after the last byte taken, so that what the reader had read ahead
    // is still there for the stream's next user. A stream that fails to move back is left as it is.
    ~BinaryReader();

    BinaryReader(const BinaryReader&) = delete;
    BinaryReader& operator=(const BinaryReader&) = delete;

    TextEncoding Encoding() const { return encoding; }

    std::uint8_t ReadByte() {
        if (next == end) Require(1);
        return *next++;
    }
    std::int8_t ReadInt8() { return static_cast<std::int8_t>(ReadByte()); }
    // Any byte other than 00 is true.
    bool ReadBool() { return ReadByte() != 0; }
    std::int16_t ReadInt16() { return ReadFixed<std::int16_t>(); }
    std::uint16_t ReadUInt16() { return ReadFixed<std::uint16_t>(); }
    std::int32_t ReadInt32() { return ReadFixed<std::int32_t>(); }
    std::uint32_t ReadUInt32() { return ReadFixed<std::uint32_t>(); }
    std::int64_t ReadInt64() { return ReadFixed<std::int64_t>(); }
    std::uint64_t ReadUInt64() { return ReadFixed<std::uint64_t>(); }
    float ReadFloat() { return std::bit_cast<float>(ReadFixed<std::uint32_t>()); }
    double ReadDouble() { return std::bit_cast<double>(ReadFixed<std::uint64_t>()); }

    // The bytes read ahead and not taken yet, so that a decoder can look at several at once; Skip(n)
    // then takes n of them (at most Buffered().size()).
    std::span<const std::uint8_t> Buffered() const noexcept { return {next, end}; }
    void Skip(std::size_t count) noexcept { next += count; }

    // Fills all of `out`.
    void ReadBytes(std::span<std::uint8_t> out);
    // Decodes one character. Ill-formed bytes read as U+FFFD; raises FormatError for a character
    // beyond U+FFFF, which takes two UTF-16 units (its bytes stay consumed), and EndOfStreamError
    // when the stream ends inside the character.
    char16_t ReadChar();
    // Decodes the next `byteCount` bytes as text. A character cut off by the end of those bytes reads
    // as U+FFFD. The text grows with the bytes actually read, so a damaged count costs no memory of
    // its size before the end of the stream is found.
    std::string ReadText(std::size_t byteCount);

    // True when at least `byteCount` more bytes can be read: those read ahead, then what the stream
    // holds after its position. Lets a caller refuse a damaged count before it allocates for it.
    bool CanRead(std::uint64_t byteCount) const {
        return static_cast<std::uint64_t>(end - next) >= byteCount || StreamHolds(byteCount);
    }

private:
    static constexpr std::size_t bufferSize = 16 * 1024;

    template <class T>
    T ReadFixed() {
        if (static_cast<std::size_t>(end - next) < sizeof(T)) Require(sizeof(T));
        T value;
        std::memcpy(&value, next, sizeof(T));
        next += sizeof(T);
        return value;
    }

    // Makes at least `count` bytes (at most bufferSize) available after `next`, keeping the ones not
    // yet taken. Returns false when the stream ends first.
    bool Fill(std::size_t count);
    // Fill, or take what is left and raise EndOfStreamError.
    void Require(std::size_t count);
    bool StreamHolds(std::uint64_t byteCount) const;

    Stream& stream;
    TextEncoding encoding;
    std::unique_ptr<std::uint8_t[]> buffer;
    std::uint8_t* next;
    std::uint8_t* end;
};

}  // namespace Runtime
