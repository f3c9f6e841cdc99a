// Writes little-endian fixed-size values, bytes and text in a chosen encoding to a stream. It gathers
// the bytes in a block and hands them to the stream when the block is full, on Flush and when it is
// destroyed, so that writing one byte is an inline step and not a call to the stream.
#pragma once

#include "runtime/Stream.h"
#include "runtime/TextEncoding.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace Runtime {

static_assert(std::endian::native == std::endian::little, "values are copied as they lie in memory");

class BinaryWriter {
public:
    // `stream` must outlive the writer, and be written only through it while it lives, since the
    // writer holds bytes back; the writer does not close it.
    explicit BinaryWriter(Stream& stream, TextEncoding encoding = TextEncoding::Utf8());
    // Hands what is gathered to the stream, also while an error unwinds, so that the bytes written
    // before it are kept. An error of the stream is lost here: call Flush() to learn of it.
    ~BinaryWriter();

    BinaryWriter(const BinaryWriter&) = delete;
    BinaryWriter& operator=(const BinaryWriter&) = delete;

    TextEncoding Encoding() const { return encoding; }

    void WriteByte(std::uint8_t value) {
        if (used == bufferSize) Flush();
        buffer[used++] = value;
    }
    void WriteInt8(std::int8_t value) { WriteByte(static_cast<std::uint8_t>(value)); }
    // true as 01, false as 00.
    void WriteBool(bool value) { WriteByte(value ? 1 : 0); }
    void WriteInt16(std::int16_t value) { WriteFixed(value); }
    void WriteUInt16(std::uint16_t value) { WriteFixed(value); }
    void WriteInt32(std::int32_t value) { WriteFixed(value); }
    void WriteUInt32(std::uint32_t value) { WriteFixed(value); }
    void WriteInt64(std::int64_t value) { WriteFixed(value); }
    void WriteUInt64(std::uint64_t value) { WriteFixed(value); }
    void WriteFloat(float value) { WriteFixed(std::bit_cast<std::uint32_t>(value)); }
    void WriteDouble(double value) { WriteFixed(std::bit_cast<std::uint64_t>(value)); }

    // Room for `count` bytes (at most 16 KiB) to be written in place at the pointer returned;
    // Commit(n) then keeps the first n of them. Errors of the stream propagate as from Flush.
    std::uint8_t* Reserve(std::size_t count) {
        if (bufferSize - used < count) Flush();
        return buffer.get() + used;
    }
    void Commit(std::size_t count) noexcept { used += count; }

    void WriteBytes(std::span<const std::uint8_t> bytes);
    // Encodes one UTF-16 unit. Raises ArgumentError for a surrogate unit; nothing is written then.
    void WriteChar(char16_t unit);
    // Writes the encoded bytes of `text`, with neither a length nor a byte-order mark; the
    // encoding's ByteCount(text) tells how many in advance.
    void WriteText(std::string_view text);

    // Hands every gathered byte to the stream. Errors of the stream propagate, and the gathered bytes
    // are kept for the next flush.
    void Flush();

private:
    static constexpr std::size_t bufferSize = 16 * 1024;

    template <class T>
    void WriteFixed(T value) {
        if (bufferSize - used < sizeof(T)) Flush();
        std::memcpy(buffer.get() + used, &value, sizeof(T));
        used += sizeof(T);
    }

    Stream& stream;
    TextEncoding encoding;
    std::unique_ptr<std::uint8_t[]> buffer;
    std::size_t used = 0;
    // Encoded text on its way into the buffer, kept to spare an allocation per text.
    std::vector<std::uint8_t> scratch;
};

}  // namespace Runtime
