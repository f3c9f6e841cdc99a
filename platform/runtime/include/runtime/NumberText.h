// Reading and writing numbers as text under a culture. These are the standard number parses that every
// conversion of the system builds on; they never throw, so that callers choose between failing soft
// and raising FormatError or OverflowError.
#pragma once

#include "runtime/Culture.h"

#include <cstdint>
#include <string>
#include <string_view>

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

}  // namespace Runtime
