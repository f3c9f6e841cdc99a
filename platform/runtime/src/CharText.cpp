#include "runtime/CharText.h"

#include "runtime/Errors.h"

#include <cstdio>

namespace Runtime {

bool TryGetSingleChar(std::string_view text, char16_t& out) noexcept {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto continuation = [&](std::size_t i) { return (byte(i) & 0xC0U) == 0x80U; };
    if (text.size() == 1 && byte(0) < 0x80U) {
        out = static_cast<char16_t>(byte(0));
        return true;
    }
    if (text.size() == 2 && (byte(0) & 0xE0U) == 0xC0U && continuation(1)) {
        const unsigned value = ((byte(0) & 0x1FU) << 6) | (byte(1) & 0x3FU);
        if (value < 0x80U) return false;  // overlong
        out = static_cast<char16_t>(value);
        return true;
    }
    if (text.size() == 3 && (byte(0) & 0xF0U) == 0xE0U && continuation(1) && continuation(2)) {
        const unsigned value = ((byte(0) & 0x0FU) << 12) | ((byte(1) & 0x3FU) << 6) | (byte(2) & 0x3FU);
        if (value < 0x800U) return false;                     // overlong
        if (value >= 0xD800U && value <= 0xDFFFU) return false;  // surrogates are not UTF-8
        out = static_cast<char16_t>(value);
        return true;
    }
    return false;
}

void AppendChar(std::string& text, char16_t c) {
    const auto value = static_cast<unsigned>(c);
    if (value < 0x80U) {
        text += static_cast<char>(value);
    } else if (value < 0x800U) {
        text += static_cast<char>(0xC0U | (value >> 6));
        text += static_cast<char>(0x80U | (value & 0x3FU));
    } else if (value >= 0xD800U && value <= 0xDFFFU) {
        char code[8];
        std::snprintf(code, sizeof code, "%04X", value);
        throw ArgumentError(std::string("the lone surrogate U+") + code + " cannot be written as text");
    } else {
        text += static_cast<char>(0xE0U | (value >> 12));
        text += static_cast<char>(0x80U | ((value >> 6) & 0x3FU));
        text += static_cast<char>(0x80U | (value & 0x3FU));
    }
}

}  // namespace Runtime
