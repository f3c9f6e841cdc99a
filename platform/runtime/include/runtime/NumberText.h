// Reading and writing numbers as text under a culture. These are the standard number parses that every
// conversion of the system builds on; they never throw, so that callers choose between failing soft
// and raising FormatError or OverflowError.
#pragma once

#include "runtime/Culture.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace Runtime {

enum class NumberParse { Ok, BadFormat, Overflow };

// Integer style: optional white space around, an optional leading sign (the culture's positive or
// negative sign), decimal digits. No group marks, decimal mark, exponent or hexadecimal. `out` is
// written only on Ok.
NumberParse ParseNumber(std::string_view text, const Culture& culture, std::int8_t& out);
NumberParse ParseNumber(std::string_view text, const Culture& culture, std::uint8_t& out);
NumberParse ParseNumber(std::string_view text, const Culture& culture, std::int16_t& out);
NumberParse ParseNumber(std::string_view text, const Culture& culture, std::uint16_t& out);
NumberParse ParseNumber(std::string_view text, const Culture& culture, std::int32_t& out);
NumberParse ParseNumber(std::string_view text, const Culture& culture, std::uint32_t& out);
NumberParse ParseNumber(std::string_view text, const Culture& culture, std::int64_t& out);
NumberParse ParseNumber(std::string_view text, const Culture& culture, std::uint64_t& out);

// Float style with group marks: optional white space around, an optional leading sign, digits with the
// culture's group marks allowed after the first digit of the integer part, an optional decimal mark
// and fraction, an optional exponent (e or E, optional sign, digits); or the words Infinity and NaN in
// any letter case after the sign. A finite text beyond the type's range is Overflow; one too small
// for it reads as zero.
NumberParse ParseNumber(std::string_view text, const Culture& culture, float& out);
NumberParse ParseNumber(std::string_view text, const Culture& culture, double& out);

// Decimal digits with the culture's negative sign.
std::string FormatNumber(std::int64_t value, const Culture& culture);
std::string FormatNumber(std::uint64_t value, const Culture& culture);
// The shortest text that reads back as the same value, with the culture's decimal mark and negative
// sign ("1.5", "1e+20", "Infinity", "NaN").
std::string FormatNumber(double value, const Culture& culture);
std::string FormatNumber(float value, const Culture& culture);

namespace Detail {

const char* ParsePlainFloating(const char* first, const char* last, float& out) noexcept;
const char* ParsePlainFloating(const char* first, const char* last, double& out) noexcept;

}  // namespace Detail

// The quick read of the common number text at the start of [first, last): an optional "-", decimal
// digits, and for floating point an optional fraction (also ".5") and exponent, in range (finite),
// under a current culture whose marks are those (see Culture::CurrentHasPlainMinus). Returns where the
// number ends, having written `out`; or null, with `out` unspecified, when the text does not start so.
// On the whole of a text, a read that ends at its end gives what ParseNumber gives under the current
// culture; every other text is ParseNumber's to read.
template <class N>
[[gnu::always_inline]] inline const char* ParsePlainNumber(const char* first, const char* last, N& out) noexcept {
    if constexpr (std::is_floating_point_v<N>) {
        // The reader takes no "+", white space or group mark; the words "inf" and "nan", which it
        // takes, give values that are not finite, and it refuses those.
        if (!Culture::CurrentHasPlainDecimals()) return nullptr;
        return Detail::ParsePlainFloating(first, last, out);
    } else {
        if (first == last) return nullptr;
        const char* const digits = *first == '-' ? first + 1 : first;
        if (digits != first && !Culture::CurrentHasPlainMinus()) return nullptr;
        // A leading "+", white space and a lone "-" go to ParseNumber.
        if (digits == last || static_cast<unsigned char>(*digits - '0') > 9) return nullptr;
        if constexpr (sizeof(N) <= 4) {
            // Up to 19 digits add up in 64 bits without overflow; a longer run is from_chars's.
            const char* p = digits;
            const char* const bound = last - p > 19 ? p + 19 : last;
            std::uint64_t magnitude = 0;
            for (; p != bound && static_cast<unsigned char>(*p - '0') <= 9; ++p)
                magnitude = magnitude * 10 + static_cast<unsigned char>(*p - '0');
            if (p != last && static_cast<unsigned char>(*p - '0') <= 9) {
                const auto [stop, error] = std::from_chars(first, last, out);
                return error == std::errc{} ? stop : nullptr;
            }
            if (digits != first) {
                // No sign for an unsigned type, as from_chars reads it.
                if constexpr (std::is_unsigned_v<N>) {
                    return nullptr;
                } else {
                    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<N>::max()) + 1) return nullptr;
                    out = static_cast<N>(-static_cast<std::int64_t>(magnitude));
                    return p;
                }
            }
            if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<N>::max())) return nullptr;
            out = static_cast<N>(magnitude);
            return p;
        } else {
            const auto [stop, error] = std::from_chars(first, last, out);
            return error == std::errc{} ? stop : nullptr;
        }
    }
}

// ParsePlainNumber over the whole of `text`.
template <class N>
bool TryParsePlainNumber(std::string_view text, N& out) noexcept {
    const char* const last = text.data() + text.size();
    return ParsePlainNumber(text.data(), last, out) == last;
}

}  // namespace Runtime
