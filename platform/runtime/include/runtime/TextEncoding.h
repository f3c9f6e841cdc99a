// How text (our UTF-8 std::string) becomes bytes in a chosen Unicode form and back. Decoding never
// fails: a malformed byte sequence becomes U+FFFD, one per maximal ill-formed part, so that damaged data
// still reads as text. Encoding a text that is itself malformed UTF-8 encodes U+FFFD in the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Runtime {

class TextEncoding {
public:
    enum class Form : std::uint8_t { Utf8, Utf16LittleEndian, Utf16BigEndian, Utf32LittleEndian, Utf32BigEndian };

    // One code point taken from the front of a byte range. `byteCount` 0 means the range ends inside a
    // sequence that more bytes could still complete.
    struct Decoded {
        char32_t codePoint;
        std::size_t byteCount;
    };

    static constexpr std::size_t maxBytesPerCodePoint = 4;

    // UTF-8 whose text files start with no byte-order mark.
    static constexpr TextEncoding Utf8() { return {Form::Utf8, false}; }
    // UTF-8 whose text files start with the mark EF BB BF.
    static constexpr TextEncoding Utf8WithByteOrderMark() { return {Form::Utf8, true}; }
    // The UTF-16 and UTF-32 forms, with their byte-order marks.
    static constexpr TextEncoding Utf16LittleEndian() { return {Form::Utf16LittleEndian, true}; }
    static constexpr TextEncoding Utf16BigEndian() { return {Form::Utf16BigEndian, true}; }
    static constexpr TextEncoding Utf32LittleEndian() { return {Form::Utf32LittleEndian, true}; }
    static constexpr TextEncoding Utf32BigEndian() { return {Form::Utf32BigEndian, true}; }

    constexpr Form GetForm() const { return form; }
    // The bytes a text file in this encoding starts with; empty for Utf8(). Binary readers and writers
    // neither write nor skip it.
    std::span<const std::uint8_t> ByteOrderMark() const;

    // The number of bytes Encode appends for `text`.
    std::size_t ByteCount(std::string_view text) const;
    // Appends `text` in this encoding, without a byte-order mark.
    void Encode(std::string_view text, std::vector<std::uint8_t>& out) const;
    // Appends one UTF-16 code unit. Raises ArgumentError for a surrogate unit, which is no character
    // on its own; nothing is appended then.
    void EncodeChar(char16_t unit, std::vector<std::uint8_t>& out) const;

    // Decodes the code point at the front of `bytes`, which must not be empty. When `final`, the range
    // is all there is, so a cut-off sequence decodes as U+FFFD instead of asking for more bytes.
    Decoded DecodeNext(std::span<const std::uint8_t> bytes, bool final) const;
    // Appends the UTF-8 text of `bytes` to `out` and returns the number of bytes used: all of them when
    // `final`, otherwise all but a cut-off sequence at the end, which the caller passes again in front
    // of the bytes that follow it.
    std::size_t DecodeSome(std::span<const std::uint8_t> bytes, bool final, std::string& out) const;

    friend constexpr bool operator==(TextEncoding, TextEncoding) = default;

private:
    constexpr TextEncoding(Form form_, bool withMark_) : form(form_), withMark(withMark_) {}

    Form form;
    bool withMark;
};

}  // namespace Runtime
