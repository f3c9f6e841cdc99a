// Letter case and white space of the invariant culture, for the parts of a text format that are plain
// ASCII (signs, the words of a bool, member names, space around a number).
#pragma once

#include <string_view>

namespace Runtime {

constexpr bool IsAsciiWhite(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

constexpr char AsciiLower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

constexpr std::string_view TrimAsciiWhite(std::string_view text) {
    while (!text.empty() && IsAsciiWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsAsciiWhite(text.back())) text.remove_suffix(1);
    return text;
}

constexpr bool EqualsAsciiIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

}  // namespace Runtime
