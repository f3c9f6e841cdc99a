/*
 * Keeps one process-wide pair of functions that turn text into enum values and boxed objects, with
 * the standard conversions defined here in place until others are set.
 */
#include "runtime/TextParser.h"

#include "runtime/Convert.h"
#include "runtime/EnumText.h"

#include <string>

namespace Runtime {

namespace {

Object BoxedByGeneralConversion(std::optional<std::string_view> text, const Type& type) {
    return ChangeType(text ? Box(std::string(*text)) : Object(), type, Culture::Invariant());
}

std::uint64_t EnumByStandardParse(std::optional<std::string_view> text, const Type& enumType) {
    std::uint64_t value = 0;
    // Absent text fails like an unknown name, with empty quotes in the message.
    if (!text || !TryParseEnum(enumType, *text, false, value))
        throw FormatError("'" + std::string(text.value_or("")) + "' names no member of '" + enumType.FullName() + "'");
    return value;
}

TextConversion& Hooks() {
    static TextConversion hooks{&EnumByStandardParse, &BoxedByGeneralConversion};
    return hooks;
}

}  // namespace

const TextConversion& GetTextConversion() noexcept { return Hooks(); }

void SetTextConversion(const TextConversion& conversion) noexcept {
    // A null function selects its default, so users of the pair need no null check.
    Hooks() = {conversion.enumeration != nullptr ? conversion.enumeration : &EnumByStandardParse,
               conversion.boxed != nullptr ? conversion.boxed : &BoxedByGeneralConversion};
}

}  // namespace Runtime
