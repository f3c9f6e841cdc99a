// A character of the system is one UTF-16 code unit (char16_t) while text is UTF-8. These two
// functions cross between them for "a text of exactly one character".
#pragma once

#include <string>
#include <string_view>

namespace Runtime {

// True when `text` is well-formed UTF-8 holding exactly one code point that fits one UTF-16 unit
// (U+0000 to U+FFFF); `out` then holds it. Otherwise false and `out` is unchanged.
bool TryGetSingleChar(std::string_view text, char16_t& out) noexcept;

// Appends the UTF-8 form of `c`. Raises ArgumentError for a lone surrogate, which no UTF-8 text can
// hold.
void AppendChar(std::string& text, char16_t c);

}  // namespace Runtime
