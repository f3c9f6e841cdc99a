// How the text conversions cut a UTF-8 text into pieces at a set of separator characters (UTF-16
// code units, as the system counts characters). Pieces are views into the text, so cutting allocates
// nothing; empty pieces are dropped and the others are kept as they are, untrimmed.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tessel::detail {

// A set of separator characters prepared for scanning UTF-8 text: ASCII ones by a table, the others
// by their UTF-8 form, which can only match at the start of a character. A lone surrogate matches
// nothing, since no well-formed UTF-8 text holds one.
class SeparatorSet {
public:
    explicit SeparatorSet(std::u16string_view characters);

    // The length in bytes of the separator that starts at `at` (below the text's size), or 0.
    std::size_t MatchAt(std::string_view text, std::size_t at) const noexcept {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) return ascii[byte] ? 1 : 0;
        for (const std::string& form : wide)
            if (text.compare(at, form.size(), form) == 0) return form.size();
        return 0;
    }

    // The position and length of the first separator at or after `from`; the text's size and 0 when
    // there is none.
    std::pair<std::size_t, std::size_t> Find(std::string_view text, std::size_t from = 0) const noexcept {
        for (std::size_t at = from; at < text.size(); ++at)
            if (const std::size_t length = MatchAt(text, at)) return {at, length};
        return {text.size(), 0};
    }

private:
    std::array<bool, 128> ascii{};
    std::vector<std::string> wide;
};

// Calls `visit(piece)` for each non-empty piece of `text` between separators, in order.
template <class F>
void ForEachPiece(std::string_view text, const SeparatorSet& separators, F&& visit) {
    std::size_t start = 0;
    while (start < text.size()) {
        const auto [at, length] = separators.Find(text, start);
        if (at > start) visit(text.substr(start, at - start));
        start = at + length;
    }
}

// The number of pieces ForEachPiece visits.
std::size_t CountPieces(std::string_view text, const SeparatorSet& separators) noexcept;

// Stores the first pieces, as many as `out` holds, and returns how many there were.
std::size_t TakePieces(std::string_view text, const SeparatorSet& separators, std::span<std::string_view> out) noexcept;

// Removes the last character of a text that a formatter has joined: one whole UTF-8 sequence, so a
// non-ASCII separator is never cut in half (a byte that starts no well-formed sequence goes alone).
// Raises ArgumentOutOfRangeError for an empty text, which has no last character.
void RemoveLastChar(std::string& text);

}  // namespace Tessel::detail
