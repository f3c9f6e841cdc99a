#include "runtime/Culture.h"

#include "runtime/Errors.h"

namespace Runtime {

namespace {

Culture& CurrentSlot() {
    static Culture current;
    return current;
}

}  // namespace

const Culture& Culture::Invariant() {
    static const Culture invariant;
    return invariant;
}

const Culture& Culture::Current() { return CurrentSlot(); }

void Culture::SetCurrent(const Culture& culture) {
    if (culture.decimalMark.empty() || culture.groupMark.empty() || culture.positiveSign.empty() ||
        culture.negativeSign.empty() || culture.listSeparator.empty())
        throw ArgumentError("a culture needs every mark, sign and separator");
    if (culture.decimalMark == culture.groupMark)
        throw ArgumentError("a culture's decimal mark and group mark must differ, both are '" +
                            culture.decimalMark + "'");
    CurrentSlot() = culture;
    plainMinus_ = culture.negativeSign == "-";
    const char groupStart = culture.groupMark.front();
    plainDecimals_ = plainMinus_ && culture.decimalMark == "." && groupStart != 'e' && groupStart != 'E';
}

}  // namespace Runtime
