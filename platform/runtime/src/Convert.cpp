#include "runtime/Convert.h"

#include "runtime/AsciiText.h"
#include "runtime/CharText.h"
#include "runtime/EnumText.h"
#include "runtime/Errors.h"
#include "runtime/NumberText.h"
#include "runtime/UnicodeWhite.h"
#include "runtime/TypeOf.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace Runtime {

namespace {

// A convertible value taken out of its box.
struct Scalar {
    enum class Kind { Text, Bool, Char, Signed, Unsigned, Float, Double } kind;
    std::string_view text;
    bool boolean = false;
    char16_t character = 0;
    std::int64_t signedValue = 0;
    std::uint64_t unsignedValue = 0;
    double floating = 0;  // float values are held exactly as doubles
};

template <class T>
const T& Get(const Object& value) {
    return *static_cast<const T*>(value.Address());
}

Scalar Integer(TypeKind kind, std::uint64_t bits) {
    Scalar scalar{};
    switch (kind) {
        case TypeKind::Int8:
        case TypeKind::Int16:
        case TypeKind::Int32:
        case TypeKind::Int64:
            scalar.kind = Scalar::Kind::Signed;
            scalar.signedValue = static_cast<std::int64_t>(bits);
            break;
        default:
            scalar.kind = Scalar::Kind::Unsigned;
            scalar.unsignedValue = bits;
    }
    return scalar;
}

Scalar Read(const Object& value) {
    const Type& type = *value.GetType();
    Scalar scalar{};
    switch (type.Kind()) {
        case TypeKind::Text:
            scalar.kind = Scalar::Kind::Text;
            scalar.text = Get<std::string>(value);
            return scalar;
        case TypeKind::Bool:
            scalar.kind = Scalar::Kind::Bool;
            scalar.boolean = Get<bool>(value);
            return scalar;
        case TypeKind::Char:
            scalar.kind = Scalar::Kind::Char;
            scalar.character = Get<char16_t>(value);
            return scalar;
        case TypeKind::Int8: return Integer(type.Kind(), static_cast<std::uint64_t>(Get<std::int8_t>(value)));
        case TypeKind::Int16: return Integer(type.Kind(), static_cast<std::uint64_t>(Get<std::int16_t>(value)));
        case TypeKind::Int32: return Integer(type.Kind(), static_cast<std::uint64_t>(Get<std::int32_t>(value)));
        case TypeKind::Int64: return Integer(type.Kind(), static_cast<std::uint64_t>(Get<std::int64_t>(value)));
        case TypeKind::UInt8: return Integer(type.Kind(), Get<std::uint8_t>(value));
        case TypeKind::UInt16: return Integer(type.Kind(), Get<std::uint16_t>(value));
        case TypeKind::UInt32: return Integer(type.Kind(), Get<std::uint32_t>(value));
        case TypeKind::UInt64: return Integer(type.Kind(), Get<std::uint64_t>(value));
        case TypeKind::Float:
            scalar.kind = Scalar::Kind::Float;
            scalar.floating = Get<float>(value);
            return scalar;
        case TypeKind::Double:
            scalar.kind = Scalar::Kind::Double;
            scalar.floating = Get<double>(value);
            return scalar;
        default:  // an enumeration: its number
            return Integer(type.EnumUnderlyingType()->Kind(), type.Enum()->read(value.Address()));
    }
}

std::string Show(const Scalar& scalar) {
    const Culture& invariant = Culture::Invariant();
    switch (scalar.kind) {
        case Scalar::Kind::Text: return "'" + std::string(scalar.text) + "'";
        case Scalar::Kind::Bool: return scalar.boolean ? "True" : "False";
        case Scalar::Kind::Char: return "U+" + FormatNumber(static_cast<std::uint64_t>(scalar.character), invariant);
        case Scalar::Kind::Signed: return FormatNumber(scalar.signedValue, invariant);
        case Scalar::Kind::Unsigned: return FormatNumber(scalar.unsignedValue, invariant);
        default: return FormatNumber(scalar.floating, invariant);
    }
}

[[noreturn]] void ThrowCast(const Type& from, const Type& to) {
    throw InvalidCastError("cannot convert a value of type '" + from.FullName() + "' to '" + to.FullName() + "'");
}
[[noreturn]] void ThrowOverflow(const Scalar& scalar, const Type& to) {
    throw OverflowError("the value " + Show(scalar) + " is outside the range of '" + to.FullName() + "'");
}
[[noreturn]] void ThrowFormat(const Scalar& scalar, const Type& to, const char* expected) {
    throw FormatError("the text " + Show(scalar) + " is not " + expected + " for '" + to.FullName() + "'");
}



template <class I>
I ToInteger(const Scalar& scalar, const Type& target, const Culture& culture) {
    using Limits = std::numeric_limits<I>;
    switch (scalar.kind) {
        case Scalar::Kind::Text: {
            I value{};
            switch (ParseNumber(scalar.text, culture, value)) {
                case NumberParse::Ok: return value;
                case NumberParse::Overflow: ThrowOverflow(scalar, target);
                default: ThrowFormat(scalar, target, "an integer");
            }
        }
        case Scalar::Kind::Bool: return static_cast<I>(scalar.boolean ? 1 : 0);
        case Scalar::Kind::Char:
            if (static_cast<std::uint64_t>(scalar.character) > static_cast<std::uint64_t>(Limits::max()))
                ThrowOverflow(scalar, target);
            return static_cast<I>(scalar.character);
        case Scalar::Kind::Signed:
            if constexpr (Limits::is_signed) {
                if (scalar.signedValue < static_cast<std::int64_t>(Limits::min()) ||
                    scalar.signedValue > static_cast<std::int64_t>(Limits::max()))
                    ThrowOverflow(scalar, target);
            } else {
                if (scalar.signedValue < 0 || static_cast<std::uint64_t>(scalar.signedValue) > Limits::max())
                    ThrowOverflow(scalar, target);
            }
            return static_cast<I>(scalar.signedValue);
        case Scalar::Kind::Unsigned:
            if (scalar.unsignedValue > static_cast<std::uint64_t>(Limits::max())) ThrowOverflow(scalar, target);
            return static_cast<I>(scalar.unsignedValue);
        default: {
            // To the nearest integer, halves to even (the default rounding mode), then range-checked.
            const double rounded = std::nearbyint(scalar.floating);
            if (std::isnan(rounded) || rounded < static_cast<double>(Limits::min()) ||
                rounded >= static_cast<double>(Limits::max()) + 1.0)
                ThrowOverflow(scalar, target);
            return static_cast<I>(rounded);
        }
    }
}

template <class F>
F ToFloating(const Scalar& scalar, const Type& source, const Type& target, const Culture& culture) {
    switch (scalar.kind) {
        case Scalar::Kind::Text: {
            F value{};
            switch (ParseNumber(scalar.text, culture, value)) {
                case NumberParse::Ok: return value;
                case NumberParse::Overflow: ThrowOverflow(scalar, target);
                default: ThrowFormat(scalar, target, "a number");
            }
        }
        case Scalar::Kind::Bool: return scalar.boolean ? F{1} : F{0};
        case Scalar::Kind::Char: ThrowCast(source, target);
        case Scalar::Kind::Signed: return static_cast<F>(scalar.signedValue);
        case Scalar::Kind::Unsigned: return static_cast<F>(scalar.unsignedValue);
        default: return static_cast<F>(scalar.floating);
    }
}

bool ToBool(const Scalar& scalar, const Type& source, const Type& target) {
    switch (scalar.kind) {
        case Scalar::Kind::Text: {
            const std::string_view text = TrimUnicodeWhite(scalar.text);
            if (EqualsAsciiIgnoreCase(text, "true")) return true;
            if (EqualsAsciiIgnoreCase(text, "false")) return false;
            ThrowFormat(scalar, target, "True or False");
        }
        case Scalar::Kind::Bool: return scalar.boolean;
        case Scalar::Kind::Char: ThrowCast(source, target);
        case Scalar::Kind::Signed: return scalar.signedValue != 0;
        case Scalar::Kind::Unsigned: return scalar.unsignedValue != 0;
        default: return scalar.floating != 0;  // NaN is not zero, so it is true
    }
}

char16_t ToChar(const Scalar& scalar, const Type& source, const Type& target) {
    switch (scalar.kind) {
        case Scalar::Kind::Text: {
            char16_t c = 0;
            if (!TryGetSingleChar(scalar.text, c)) ThrowFormat(scalar, target, "exactly one character");
            return c;
        }
        case Scalar::Kind::Char: return scalar.character;
        case Scalar::Kind::Signed:
            if (scalar.signedValue < 0 || scalar.signedValue > 0xFFFF) ThrowOverflow(scalar, target);
            return static_cast<char16_t>(scalar.signedValue);
        case Scalar::Kind::Unsigned:
            if (scalar.unsignedValue > 0xFFFF) ThrowOverflow(scalar, target);
            return static_cast<char16_t>(scalar.unsignedValue);
        default: ThrowCast(source, target);  // bool, float, double
    }
}

std::string ToText(const Scalar& scalar, const Object& value, const Culture& culture) {
    const Type& source = *value.GetType();
    if (source.IsEnum()) return FormatEnum(source, source.Enum()->read(value.Address()));
    switch (scalar.kind) {
        case Scalar::Kind::Text: return std::string(scalar.text);
        case Scalar::Kind::Bool: return scalar.boolean ? "True" : "False";
        case Scalar::Kind::Char: {
            std::string text;
            AppendChar(text, scalar.character);
            return text;
        }
        case Scalar::Kind::Signed: return FormatNumber(scalar.signedValue, culture);
        case Scalar::Kind::Unsigned: return FormatNumber(scalar.unsignedValue, culture);
        case Scalar::Kind::Float: return FormatNumber(static_cast<float>(scalar.floating), culture);
        default: return FormatNumber(scalar.floating, culture);
    }
}

}  // namespace

Object ChangeType(const Object& value, const Type& target, const Culture& culture) {
    if (!value) {
        if (target.IsValueType())
            throw InvalidCastError("the absent value cannot be converted to the value type '" + target.FullName() + "'");
        return {};
    }
    const Type& source = *value.GetType();
    if (&source == &target) return value;
    if (!source.IsConvertible()) ThrowCast(source, target);
    if (target.Kind() == TypeKind::Object) return value;

    const Scalar scalar = Read(value);
    switch (target.Kind()) {
        case TypeKind::Text: return Box(ToText(scalar, value, culture));
        case TypeKind::Bool: return Box(ToBool(scalar, source, target));
        case TypeKind::Char: return Box(ToChar(scalar, source, target));
        case TypeKind::Int8: return Box(ToInteger<std::int8_t>(scalar, target, culture));
        case TypeKind::UInt8: return Box(ToInteger<std::uint8_t>(scalar, target, culture));
        case TypeKind::Int16: return Box(ToInteger<std::int16_t>(scalar, target, culture));
        case TypeKind::UInt16: return Box(ToInteger<std::uint16_t>(scalar, target, culture));
        case TypeKind::Int32: return Box(ToInteger<std::int32_t>(scalar, target, culture));
        case TypeKind::UInt32: return Box(ToInteger<std::uint32_t>(scalar, target, culture));
        case TypeKind::Int64: return Box(ToInteger<std::int64_t>(scalar, target, culture));
        case TypeKind::UInt64: return Box(ToInteger<std::uint64_t>(scalar, target, culture));
        case TypeKind::Float: return Box(ToFloating<float>(scalar, source, target, culture));
        case TypeKind::Double: return Box(ToFloating<double>(scalar, source, target, culture));
        default: ThrowCast(source, target);  // enumerations, containers, records
    }
}

}  // namespace Runtime
