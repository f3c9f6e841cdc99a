// The standard text of an enumeration value and the standard enumeration parse, over the members a
// registration gave the enumeration. Values are the members' 64-bit values (runtime/Type.h).
#pragma once

#include "runtime/Type.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Runtime {

// The member's name; for a flags enumeration a value made of several members is their names in
// ascending value order joined by ", "; a value that no member (or combination) makes is its number.
std::string FormatEnum(const Type& enumType, std::uint64_t value);

// After white space is removed at both ends: a text that begins with a digit, '+' or '-' is an
// integer of the underlying width under the invariant culture, member or not; any other text is one
// member name, or several separated by commas (each trimmed) whose values are combined with bitwise
// OR. Names match exactly, or regardless of ASCII letter case when `ignoreCase` is set. False for an
// empty text, a name that is no member, or a number outside the underlying width; `value` is written
// only on success.
bool TryParseEnum(const Type& enumType, std::string_view text, bool ignoreCase, std::uint64_t& value);

}  // namespace Runtime
