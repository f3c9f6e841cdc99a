/*
 * Narrows a view of UTF-8 text from both ends, decoding forward from the front and then stepping
 * back from the end, so the result still points into the caller's storage.
 */
#include "WhiteSpace.h"

#include "runtime/TextEncoding.h"

#include <cstdint>
#include <span>

namespace Tessel::Data::Detail {

namespace {

bool IsWhiteSpace(char32_t c) noexcept {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::span<const std::uint8_t> Bytes(std::string_view text) noexcept {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::string_view TrimWhiteSpace(std::string_view text) noexcept {
    const Runtime::TextEncoding utf8 = Runtime::TextEncoding::Utf8();
    while (!text.empty()) {
        const auto step = utf8.DecodeNext(Bytes(text), true);
        if (!IsWhiteSpace(step.codePoint)) break;
        text.remove_prefix(step.byteCount);
    }
    while (!text.empty()) {
        // Back to the lead byte of the last character.
        std::size_t start = text.size() - 1;
        // Continuation bytes look like 10xxxxxx: for 'a' followed by E3 80 80 (U+3000), start
        // moves from 3 to 1, where the lead byte E3 stops it.
        while (start > 0 && text.size() - start < Runtime::TextEncoding::maxBytesPerCodePoint &&
               (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        const auto step = utf8.DecodeNext(Bytes(text.substr(start)), true);
        // A decode that ends before the text does has not covered the tail as one character, so
        // trimming stops there.
        if (step.byteCount != text.size() - start || !IsWhiteSpace(step.codePoint)) break;
        text.remove_suffix(text.size() - start);
    }
    return text;
}

}  // namespace Tessel::Data::Detail
