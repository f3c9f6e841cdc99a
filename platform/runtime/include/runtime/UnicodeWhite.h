// White space as Unicode counts it (the White_Space property: the ASCII controls tab to carriage
// return, space, U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000), for
// texts in UTF-8 that a person may have typed: an address in a file, the words of a bool, a member name.
#pragma once

#include <cstddef>
#include <string_view>

namespace Runtime {

namespace Detail {

constexpr unsigned char Byte(std::string_view text, std::size_t at) { return static_cast<unsigned char>(text[at]); }

// The length in bytes of the white space character that begins at `at`, or 0 when none does.
constexpr std::size_t UnicodeWhiteAt(std::string_view text, std::size_t at) {
    const std::size_t left = text.size() - at;
    const unsigned char lead = Byte(text, at);
    if (lead == ' ' || (lead >= '\t' && lead <= '\r')) return 1;
    if (lead == 0xC2 && left >= 2) {
        const unsigned char next = Byte(text, at + 1);
        return next == 0x85 || next == 0xA0 ? 2 : 0;
    }
    if (left < 3) return 0;
    const unsigned char second = Byte(text, at + 1), third = Byte(text, at + 2);
    if (lead == 0xE1) return second == 0x9A && third == 0x80 ? 3 : 0;  // U+1680
    if (lead == 0xE3) return second == 0x80 && third == 0x80 ? 3 : 0;  // U+3000
    if (lead != 0xE2) return 0;
    if (second == 0x80)  // U+2000 to U+200A, U+2028, U+2029, U+202F
        return (third >= 0x80 && third <= 0x8A) || third == 0xA8 || third == 0xA9 || third == 0xAF ? 3 : 0;
    return second == 0x81 && third == 0x9F ? 3 : 0;  // U+205F
}

}  // namespace Detail

// `text` without the white space at either end. Bytes that are no white space, damaged UTF-8 among
// them, stay.
constexpr std::string_view TrimUnicodeWhite(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = Detail::UnicodeWhiteAt(text, 0);
        if (length == 0) break;
        text.remove_prefix(length);
    }
    for (bool trimmed = true; trimmed && !text.empty();) {
        trimmed = false;
        // Every white space character is one to three bytes long, and a lead byte is never a
        // continuation byte, so a match that ends the text is a whole character.
        for (std::size_t length = 1; length <= 3 && length <= text.size(); ++length) {
            if (Detail::UnicodeWhiteAt(text, text.size() - length) == length) {
                text.remove_suffix(length);
                trimmed = true;
                break;
            }
        }
    }
    return text;
}

}  // namespace Runtime
