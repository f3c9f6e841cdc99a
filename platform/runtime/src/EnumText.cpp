#include "runtime/EnumText.h"

#include "runtime/AsciiText.h"
#include "runtime/Culture.h"
#include "runtime/Errors.h"
#include "runtime/NumberText.h"
#include "runtime/UnicodeWhite.h"

#include <algorithm>
#include <vector>

namespace Runtime {

namespace {




bool NamesMatch(std::string_view a, std::string_view b, bool ignoreCase) {
    if (a.size() != b.size()) return false;
    if (!ignoreCase) return a == b;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

const Type& Underlying(const Type& enumType) {
    if (!enumType.IsEnum()) throw ArgumentError("type '" + enumType.FullName() + "' is no enumeration");
    return *enumType.EnumUnderlyingType();
}

bool IsSigned(const Type& underlying) {
    switch (underlying.Kind()) {
        case TypeKind::Int8:
        case TypeKind::Int16:
        case TypeKind::Int32:
        case TypeKind::Int64:
            return true;
        default:
            return false;
    }
}

// The value's bits within the underlying width, for comparing flags.
std::uint64_t Mask(const Type& underlying) {
    switch (underlying.Kind()) {
        case TypeKind::Int8:
        case TypeKind::UInt8:
            return 0xFFU;
        case TypeKind::Int16:
        case TypeKind::UInt16:
            return 0xFFFFU;
        case TypeKind::Int32:
        case TypeKind::UInt32:
            return 0xFFFF'FFFFU;
        default:
            return ~std::uint64_t{0};
    }
}

std::string NumberText(const Type& underlying, std::uint64_t value) {
    return IsSigned(underlying) ? FormatNumber(static_cast<std::int64_t>(value), Culture::Invariant())
                                : FormatNumber(value & Mask(underlying), Culture::Invariant());
}

template <class I>
bool ParseWidth(std::string_view text, std::uint64_t& value) {
    I parsed{};
    if (ParseNumber(text, Culture::Invariant(), parsed) != NumberParse::Ok) return false;
    value = static_cast<std::uint64_t>(static_cast<std::int64_t>(parsed));
    return true;
}

bool ParseUnderlying(const Type& underlying, std::string_view text, std::uint64_t& value) {
    switch (underlying.Kind()) {
        case TypeKind::Int8: return ParseWidth<std::int8_t>(text, value);
        case TypeKind::UInt8: return ParseWidth<std::uint8_t>(text, value);
        case TypeKind::Int16: return ParseWidth<std::int16_t>(text, value);
        case TypeKind::UInt16: return ParseWidth<std::uint16_t>(text, value);
        case TypeKind::Int32: return ParseWidth<std::int32_t>(text, value);
        case TypeKind::UInt32: return ParseWidth<std::uint32_t>(text, value);
        case TypeKind::Int64: return ParseWidth<std::int64_t>(text, value);
        default: return ParseWidth<std::uint64_t>(text, value);
    }
}

}  // namespace

std::string FormatEnum(const Type& enumType, std::uint64_t value) {
    const Type& underlying = Underlying(enumType);
    const auto& members = enumType.EnumMembers();
    for (const EnumMember& member : members)
        if (member.value == value) return member.name;
    if (!enumType.IsFlags() || value == 0) return NumberText(underlying, value);

    // Largest members first, each taken when all its bits are still left over.
    const std::uint64_t mask = Mask(underlying);
    std::vector<const EnumMember*> byValue;
    for (const EnumMember& member : members)
        if ((member.value & mask) != 0) byValue.push_back(&member);
    std::stable_sort(byValue.begin(), byValue.end(),
                     [mask](const EnumMember* a, const EnumMember* b) { return (a->value & mask) > (b->value & mask); });
    std::uint64_t left = value & mask;
    std::vector<const EnumMember*> taken;
    for (const EnumMember* member : byValue) {
        const std::uint64_t bits = member->value & mask;
        if ((left & bits) == bits) {
            left &= ~bits;
            taken.push_back(member);
        }
    }
    if (left != 0) return NumberText(underlying, value);
    std::string text;
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
        if (!text.empty()) text += ", ";
        text += (*it)->name;
    }
    return text;
}

bool TryParseEnum(const Type& enumType, std::string_view text, bool ignoreCase, std::uint64_t& value) {
    const Type& underlying = Underlying(enumType);
    text = TrimUnicodeWhite(text);
    if (text.empty()) return false;
    if ((text.front() >= '0' && text.front() <= '9') || text.front() == '+' || text.front() == '-')
        return ParseUnderlying(underlying, text, value);

    std::uint64_t combined = 0;
    for (;;) {
        const auto comma = text.find(',');
        const std::string_view name = TrimUnicodeWhite(text.substr(0, comma));
        const auto& members = enumType.EnumMembers();
        const auto match = std::find_if(members.begin(), members.end(),
                                        [&](const EnumMember& member) { return NamesMatch(member.name, name, ignoreCase); });
        if (match == members.end()) return false;
        combined |= match->value;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    value = combined;
    return true;
}

}  // namespace Runtime
