#include "runtime/NumberText.h"

#include "runtime/AsciiText.h"

#include <fast_float/fast_float.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace Runtime {

namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }


class Cursor {
public:
    explicit Cursor(std::string_view text_) : text(text_) {}

    bool AtEnd() const { return pos == text.size(); }
    char Peek() const { return AtEnd() ? '\0' : text[pos]; }
    void Advance() { ++pos; }
    std::size_t Position() const { return pos; }
    void Rewind(std::size_t to) { pos = to; }
    std::string_view Rest() const { return text.substr(pos); }

    bool Match(std::string_view mark) {
        if (mark.empty() || text.substr(pos, mark.size()) != mark) return false;
        pos += mark.size();
        return true;
    }
    void SkipWhite() {
        while (!AtEnd() && IsAsciiWhite(Peek())) Advance();
    }
    // Reads the culture's sign if there is one and tells whether it was the negative one.
    bool ReadSign(const Culture& culture) {
        if (Match(culture.negativeSign)) return true;
        Match(culture.positiveSign);
        return false;
    }

private:
    std::string_view text;
    std::size_t pos = 0;
};

// The magnitude of an integer-style text and its sign.
NumberParse ParseMagnitude(std::string_view text, const Culture& culture, bool& negative, std::uint64_t& magnitude) {
    Cursor cursor(text);
    cursor.SkipWhite();
    negative = cursor.ReadSign(culture);
    bool anyDigit = false;
    bool overflow = false;
    magnitude = 0;
    while (IsDigit(cursor.Peek())) {
        const auto digit = static_cast<std::uint64_t>(cursor.Peek() - '0');
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + digit;
        anyDigit = true;
        cursor.Advance();
    }
    cursor.SkipWhite();
    if (!anyDigit || !cursor.AtEnd()) return NumberParse::BadFormat;
    return overflow ? NumberParse::Overflow : NumberParse::Ok;
}

template <class I>
NumberParse ParseInteger(std::string_view text, const Culture& culture, I& out) {
    bool negative = false;
    std::uint64_t magnitude = 0;
    const NumberParse status = ParseMagnitude(text, culture, negative, magnitude);
    if (status != NumberParse::Ok) return status;
    if constexpr (std::is_signed_v<I>) {
        const auto maxMagnitude = static_cast<std::uint64_t>(std::numeric_limits<I>::max()) + (negative ? 1U : 0U);
        if (magnitude > maxMagnitude) return NumberParse::Overflow;
        // Two's complement wrap of the magnitude gives the value, also for the minimum.
        out = negative ? static_cast<I>(static_cast<std::int64_t>(0U - magnitude)) : static_cast<I>(magnitude);
    } else {
        if (negative && magnitude != 0) return NumberParse::Overflow;
        if (magnitude > std::numeric_limits<I>::max()) return NumberParse::Overflow;
        out = static_cast<I>(magnitude);
    }
    return NumberParse::Ok;
}

template <class F>
NumberParse ParseFloating(std::string_view text, const Culture& culture, F& out) {
    Cursor cursor(text);
    cursor.SkipWhite();
    const bool negative = cursor.ReadSign(culture);

    std::string digits;
    std::int64_t fractionDigits = 0;
    bool sawDecimal = false;
    for (;;) {
        if (IsDigit(cursor.Peek())) {
            digits += cursor.Peek();
            if (sawDecimal) ++fractionDigits;
            cursor.Advance();
        } else if (!sawDecimal && cursor.Match(culture.decimalMark)) {
            sawDecimal = true;
        } else if (!digits.empty() && !sawDecimal && cursor.Match(culture.groupMark)) {
        } else {
            break;
        }
    }

    if (digits.empty()) {
        // No digits: only the words for the special values are left.
        std::string_view rest = cursor.Rest();
        while (!rest.empty() && IsAsciiWhite(rest.back())) rest.remove_suffix(1);
        if (!sawDecimal && EqualsAsciiIgnoreCase(rest, "Infinity")) {
            out = negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
            return NumberParse::Ok;
        }
        if (!sawDecimal && EqualsAsciiIgnoreCase(rest, "NaN")) {
            out = std::numeric_limits<F>::quiet_NaN();
            return NumberParse::Ok;
        }
        return NumberParse::BadFormat;
    }

    std::int64_t exponent = 0;
    const std::size_t beforeExponent = cursor.Position();
    if (cursor.Peek() == 'e' || cursor.Peek() == 'E') {
        cursor.Advance();
        bool exponentNegative = false;
        if (cursor.Match("-") || cursor.Match(culture.negativeSign))
            exponentNegative = true;
        else if (!cursor.Match("+"))
            cursor.Match(culture.positiveSign);
        bool anyExponentDigit = false;
        while (IsDigit(cursor.Peek())) {
            // Far beyond every type's range already; clamping keeps the sum below from overflowing.
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (cursor.Peek() - '0');
            anyExponentDigit = true;
            cursor.Advance();
        }
        if (exponentNegative) exponent = -exponent;
        // An 'e' without digits is not an exponent; what is left then fails the end check.
        if (!anyExponentDigit) {
            cursor.Rewind(beforeExponent);
            exponent = 0;
        }
    }
    cursor.SkipWhite();
    if (!cursor.AtEnd()) return NumberParse::BadFormat;

    const std::int64_t scale = exponent - fractionDigits;
    std::string normalized = negative ? "-" : "";
    normalized += digits;
    normalized += 'e';
    normalized += std::to_string(scale);
    F value{};
    const auto [end, error] = std::from_chars(normalized.data(), normalized.data() + normalized.size(), value);
    if (error == std::errc::result_out_of_range) {
        const std::size_t leading = digits.find_first_not_of('0');
        const auto magnitude = static_cast<std::int64_t>(digits.size() - 1 - leading) + scale;
        if (magnitude > 0) return NumberParse::Overflow;
        out = negative ? -F{0} : F{0};
        return NumberParse::Ok;
    }
    if (error != std::errc{} || end != normalized.data() + normalized.size()) return NumberParse::BadFormat;
    out = value;
    return NumberParse::Ok;
}

std::string Localise(std::string text, const Culture& culture) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 0 && text[i] == '-')
            result += culture.negativeSign;
        else if (text[i] == '.')
            result += culture.decimalMark;
        else
            result += text[i];
    }
    return result;
}

template <class F>
std::string FormatFloating(F value, const Culture& culture) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? culture.negativeSign + "Infinity" : std::string("Infinity");
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)error;  // 64 characters hold every shortest float and double text
    return Localise(std::string(buffer, end), culture);
}

}  // namespace

namespace Detail {

namespace {

template <class F>
const char* ParsePlain(const char* first, const char* last, F& out) noexcept {
    // Correctly rounded, as the general parse is, so both give the same bits. A text beyond the range
    // is the general parse's overflow.
    const auto [stop, error] = fast_float::from_chars(first, last, out);
    if (error != std::errc{} || !std::isfinite(out)) return nullptr;
    return stop;
}

}  // namespace

const char* ParsePlainFloating(const char* first, const char* last, float& out) noexcept {
    return ParsePlain(first, last, out);
}
const char* ParsePlainFloating(const char* first, const char* last, double& out) noexcept {
    return ParsePlain(first, last, out);
}

}  // namespace Detail

NumberParse ParseNumber(std::string_view t, const Culture& c, std::int8_t& out) { return ParseInteger(t, c, out); }
NumberParse ParseNumber(std::string_view t, const Culture& c, std::uint8_t& out) { return ParseInteger(t, c, out); }
NumberParse ParseNumber(std::string_view t, const Culture& c, std::int16_t& out) { return ParseInteger(t, c, out); }
NumberParse ParseNumber(std::string_view t, const Culture& c, std::uint16_t& out) { return ParseInteger(t, c, out); }
NumberParse ParseNumber(std::string_view t, const Culture& c, std::int32_t& out) { return ParseInteger(t, c, out); }
NumberParse ParseNumber(std::string_view t, const Culture& c, std::uint32_t& out) { return ParseInteger(t, c, out); }
NumberParse ParseNumber(std::string_view t, const Culture& c, std::int64_t& out) { return ParseInteger(t, c, out); }
NumberParse ParseNumber(std::string_view t, const Culture& c, std::uint64_t& out) { return ParseInteger(t, c, out); }
NumberParse ParseNumber(std::string_view t, const Culture& c, float& out) { return ParseFloating(t, c, out); }
NumberParse ParseNumber(std::string_view t, const Culture& c, double& out) { return ParseFloating(t, c, out); }

std::string FormatNumber(std::int64_t value, const Culture& culture) {
    return Localise(std::to_string(value), culture);
}
std::string FormatNumber(std::uint64_t value, const Culture&) { return std::to_string(value); }
std::string FormatNumber(double value, const Culture& culture) { return FormatFloating(value, culture); }
std::string FormatNumber(float value, const Culture& culture) { return FormatFloating(value, culture); }

}  // namespace Runtime
