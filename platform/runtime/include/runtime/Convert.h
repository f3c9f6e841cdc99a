// The general conversion: the platform's standard conversion of a boxed value to a target type, under
// a culture (the invariant one unless told otherwise). Errors are exceptions; nothing fails soft here.
#pragma once

#include "runtime/Culture.h"
#include "runtime/Object.h"

namespace Runtime {

// Converts `value` to `target`:
//   - a value of exactly the target type is returned as it is;
//   - the absent value stays absent for a type that can be absent and is an InvalidCastError for a
//     value type;
//   - between text, bool, char, the eight integers, float and double (an enumeration value counts as
//     its number, or as its member text towards text) the standard conversion applies: texts are read
//     by the number parses of runtime/NumberText.h (FormatError when unreadable, OverflowError when out
//     of range); a text becomes a bool only from "true" or "false" in any letter case, with white
//     space around; a char from a text of exactly one character; numbers are range-checked
//     (OverflowError), floating-point values rounded to the nearest integer, halves to even; bool and
//     char do not convert to each other or between char and floating point (InvalidCastError); bool
//     becomes the text "True" or "False";
//   - such a value passes unchanged to the root type (Object);
//   - everything else is an InvalidCastError: an enumeration target, and a value of any other type
//     that is not exactly the target (also when the target is its base type or an interface).
Object ChangeType(const Object& value, const Type& target, const Culture& culture = Culture::Invariant());

}  // namespace Runtime
