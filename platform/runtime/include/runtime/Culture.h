// The number and list symbols that text conversions read and write. The invariant culture is fixed;
// the current culture starts as the invariant one and is what the framework's culture-following
// conversions and the table sheets use.
#pragma once

#include <string>

namespace Runtime {

struct Culture {
    std::string decimalMark = ".";
    std::string groupMark = ",";
    std::string positiveSign = "+";
    std::string negativeSign = "-";
    // Separates cells of a sheet and items of a list written for people.
    std::string listSeparator = ",";

    static const Culture& Invariant();

    // The process's current culture. Set it on the main thread before conversions run on other
    // threads: nothing locks it.
    static const Culture& Current();
    // Raises ArgumentError when a mark or sign is empty, or when the decimal and group marks are the
    // same text, since numbers could then not be read back.
    static void SetCurrent(const Culture& culture);

    // Whether the current culture's negative sign is "-", and whether its decimal mark is "." with a
    // group mark that cannot start an exponent: the forms std::from_chars reads. SetCurrent keeps
    // them, so that number parses check them inline rather than comparing the culture's texts.
    static bool CurrentHasPlainMinus() noexcept { return plainMinus_; }
    static bool CurrentHasPlainDecimals() noexcept { return plainDecimals_; }

private:
    static inline bool plainMinus_ = true;
    static inline bool plainDecimals_ = true;
};

}  // namespace Runtime
