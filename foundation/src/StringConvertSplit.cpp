/*
 * Keeps separators as flags for ASCII and as UTF-8 strings for wider characters, counts or takes
 * the pieces of a text between them, and cuts the last character off a joined text.
 */
#include "tessel/StringConvertSplit.h"

#include "runtime/CharText.h"
#include "runtime/Errors.h"

namespace Tessel::detail {

namespace {

// Half of a surrogate pair has no UTF-8 form of its own, so the set leaves it out.
bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the UTF-8 sequence that `lead` starts, or 0 for a byte that starts none.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

}  // namespace

SeparatorSet::SeparatorSet(std::u16string_view characters) {
    for (const char16_t c : characters) {
        if (c < 0x80) {
            ascii[c] = true;
        } else if (!IsSurrogate(c)) {
            std::string form;
            Runtime::AppendChar(form, c);
            wide.push_back(std::move(form));
        }
    }
}

std::size_t CountPieces(std::string_view text, const SeparatorSet& separators) noexcept {
    std::size_t count = 0;
    ForEachPiece(text, separators, [&count](std::string_view) { ++count; });
    return count;
}

std::size_t TakePieces(std::string_view text, const SeparatorSet& separators, std::span<std::string_view> out) noexcept {
    std::size_t count = 0;
    std::size_t start = 0;
    while (start < text.size() && count < out.size()) {
        const auto [at, length] = separators.Find(text, start);
        // Neighbouring separators give no empty piece: "a,,b" split at commas fills two views.
        // They point into text and must not outlive it.
        if (at > start) out[count++] = text.substr(start, at - start);
        start = at + length;
    }
    return count;
}

void RemoveLastChar(std::string& text) {
    if (text.empty()) throw Runtime::ArgumentOutOfRangeError("a joined text with no character has no last character to remove");
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && IsContinuation(static_cast<unsigned char>(text[start]))) --start;
    // For "a" and a three-byte character, start steps back from 3 to 1 and the lead's length 3
    // matches, leaving "a". Bytes that form no whole sequence lose just the last one.
    const bool whole = SequenceLength(static_cast<unsigned char>(text[start])) == text.size() - start;
    text.resize(whole ? start : text.size() - 1);
}

}  // namespace Tessel::detail
