/*
 * Converts between UTF-8 text and bytes in UTF-8, UTF-16 or UTF-32, the latter two in either byte
 * order. A decoder takes one step at the front of a span and reports a code point with the bytes
 * it used; zero bytes used means the sequence is cut off and more input may complete it. Encoding
 * walks the text with the UTF-8 decoder and appends in the target form, while decoding picks the
 * decoder by form and appends UTF-8. Ill-formed parts travel as an internal marker and become
 * U+FFFD on the way out.
 */
#include "runtime/TextEncoding.h"

#include "runtime/Errors.h"

#include <fmt/format.h>

#include <array>

namespace Runtime {

namespace {

using Form = TextEncoding::Form;
using Decoded = TextEncoding::Decoded;

// Takes three bytes in UTF-8 (EF BF BD), so replacing a single bad byte makes the text longer.
constexpr char32_t replacement = 0xFFFD;
// Marks an ill-formed part inside this file, so that a genuine U+FFFD in the input is told apart.
constexpr char32_t illFormed = 0xFFFFFFFF;

bool IsSurrogate(char32_t value) { return value >= 0xD800 && value <= 0xDFFF; }

std::span<const std::uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Ill-formed input yields the longest prefix that could start a well-formed sequence (at least one
// byte), the usual rule of Unicode decoders, so one bad byte costs one replacement and no more.
Decoded DecodeUtf8(std::span<const std::uint8_t> bytes, bool final) {
    // Read without a check, so `bytes` must hold at least one byte.
    const std::uint8_t lead = bytes[0];
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t value = 0;
    // The range allowed for the next continuation byte. Some leads narrow it for the second byte
    // alone, which spares a check of the finished value. For example, E0 80 stops at the 80,
    // because E0 needs at least A0 there, and yields an ill-formed part of one byte.
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    // C0 and C1 could only begin overlong forms of ASCII, so they end in the ill-formed branch, as
    // do stray continuation bytes and F5 to FF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
        if (lead == 0xE0) low = 0xA0;   // overlong below U+0800
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
        if (lead == 0xF0) low = 0x90;   // overlong below U+10000
        if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
    } else {
        return {illFormed, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        // The input ends inside a sequence that is good so far. If more may follow, nothing is
        // consumed; otherwise the whole prefix is one ill-formed part, so E2 82 gives {illFormed,
        // 2}.
        if (i == bytes.size()) return final ? Decoded{illFormed, i} : Decoded{0, 0};
        const std::uint8_t next = bytes[i];
        // The offending byte is not counted, since it may start a character itself: in E2 41 the
        // E2 is ill-formed and the 41 is decoded next as "A".
        if (next < low || next > high) return {illFormed, i};
        low = 0x80;
        high = 0xBF;
        value = (value << 6) | (next & 0x3Fu);
    }
    return {value, length};
}

// Built byte by byte, so neither the alignment of `p` nor the byte order of the host matters.
char32_t Unit16(const std::uint8_t* p, bool little) {
    return little ? char32_t{p[0]} | char32_t{p[1]} << 8 : char32_t{p[0]} << 8 | char32_t{p[1]};
}

Decoded DecodeUtf16(std::span<const std::uint8_t> bytes, bool final, bool little) {
    if (bytes.size() < 2) return final ? Decoded{illFormed, bytes.size()} : Decoded{0, 0};
    const char32_t unit = Unit16(bytes.data(), little);
    if (!IsSurrogate(unit)) return {unit, 2};
    // A low half with no high half before it.
    if (unit >= 0xDC00) return {illFormed, 2};
    if (bytes.size() < 4) return final ? Decoded{illFormed, 2} : Decoded{0, 0};
    const char32_t second = Unit16(bytes.data() + 2, little);
    // Only the high half is consumed; the unit after it may be a character or begin a proper pair.
    if (second < 0xDC00 || second > 0xDFFF) return {illFormed, 2};
    // Each half carries ten bits of the offset from 0x10000: D83D DE00 gives 0x10000 + (0x3D <<
    // 10) + 0x200 = 0x1F600.
    return {0x10000 + ((unit - 0xD800) << 10) + (second - 0xDC00), 4};
}

Decoded DecodeUtf32(std::span<const std::uint8_t> bytes, bool final, bool little) {
    if (bytes.size() < 4) return final ? Decoded{illFormed, bytes.size()} : Decoded{0, 0};
    const std::uint8_t* p = bytes.data();
    const char32_t value = little ? char32_t{p[0]} | char32_t{p[1]} << 8 | char32_t{p[2]} << 16 | char32_t{p[3]} << 24
                                  : char32_t{p[3]} | char32_t{p[2]} << 8 | char32_t{p[1]} << 16 | char32_t{p[0]} << 24;
    // The upper limit also keeps a decoded value from being mistaken for `illFormed`.
    if (value > 0x10FFFF || IsSurrogate(value)) return {illFormed, 4};
    return {value, 4};
}

Decoded DecodeRaw(Form form, std::span<const std::uint8_t> bytes, bool final) {
    switch (form) {
        case Form::Utf8: return DecodeUtf8(bytes, final);
        case Form::Utf16LittleEndian: return DecodeUtf16(bytes, final, true);
        case Form::Utf16BigEndian: return DecodeUtf16(bytes, final, false);
        case Form::Utf32LittleEndian: return DecodeUtf32(bytes, final, true);
        case Form::Utf32BigEndian: return DecodeUtf32(bytes, final, false);
    }
    // Consumes a byte even when no case matches, so that the loop in DecodeSome still advances.
    return {illFormed, 1};
}

// Must agree with AppendCodePoint, because ByteCount adds up these lengths to foretell what Encode
// appends.
std::size_t EncodedLength(Form form, char32_t value) {
    switch (form) {
        case Form::Utf8: return value < 0x80 ? 1 : value < 0x800 ? 2 : value < 0x10000 ? 3 : 4;
        case Form::Utf16LittleEndian:
        case Form::Utf16BigEndian: return value < 0x10000 ? 2 : 4;
        case Form::Utf32LittleEndian:
        case Form::Utf32BigEndian: return 4;
    }
    return 0;
}

// A template because decoding appends to a string and encoding to a byte vector. `value` must be a
// code point, not the marker, which would take the four-byte branch. U+20AC splits into 2, 02 and
// 2C (4, 6 and 6 bits) and becomes E2 82 AC.
template <class Out>
void AppendUtf8(char32_t value, Out& out) {
    using Byte = typename Out::value_type;
    const auto put = [&out](char32_t byte) { out.push_back(static_cast<Byte>(byte)); };
    if (value < 0x80) {
        put(value);
    } else if (value < 0x800) {
        put(0xC0 | value >> 6);
        put(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        put(0xE0 | value >> 12);
        put(0x80 | (value >> 6 & 0x3F));
        put(0x80 | (value & 0x3F));
    } else {
        put(0xF0 | value >> 18);
        put(0x80 | (value >> 12 & 0x3F));
        put(0x80 | (value >> 6 & 0x3F));
        put(0x80 | (value & 0x3F));
    }
}

void AppendUnit(char32_t unit, bool little, std::vector<std::uint8_t>& out) {
    const auto lowByte = static_cast<std::uint8_t>(unit & 0xFF);
    const auto highByte = static_cast<std::uint8_t>(unit >> 8);
    out.push_back(little ? lowByte : highByte);
    out.push_back(little ? highByte : lowByte);
}

void AppendCodePoint(Form form, char32_t value, std::vector<std::uint8_t>& out) {
    switch (form) {
        case Form::Utf8: AppendUtf8(value, out); return;
        case Form::Utf16LittleEndian:
        case Form::Utf16BigEndian: {
            const bool little = form == Form::Utf16LittleEndian;
            if (value < 0x10000) {
                AppendUnit(value, little, out);
            } else {
                // The reverse of the pair arithmetic in DecodeUtf16: U+1F600 leaves 0xF600, whose
                // upper bits 0x3D give D83D and whose low ten bits 0x200 give DE00.
                AppendUnit(0xD800 + ((value - 0x10000) >> 10), little, out);
                AppendUnit(0xDC00 + ((value - 0x10000) & 0x3FF), little, out);
            }
            return;
        }
        case Form::Utf32LittleEndian:
        case Form::Utf32BigEndian:
            for (int i = 0; i < 4; ++i) {
                const int shift = form == Form::Utf32LittleEndian ? 8 * i : 8 * (3 - i);
                out.push_back(static_cast<std::uint8_t>(value >> shift & 0xFF));
            }
            return;
    }
}

// Calls `visit(codePoint)` for every code point of UTF-8 `text`, U+FFFD for each ill-formed part.
template <class F>
void ForEachCodePoint(std::string_view text, F visit) {
    const std::span<const std::uint8_t> bytes = BytesOf(text);
    for (std::size_t i = 0; i < bytes.size();) {
        // With `final` true a step consumes at least one byte, which is what ends this loop.
        const Decoded step = DecodeUtf8(bytes.subspan(i), true);
        visit(step.codePoint == illFormed ? replacement : step.codePoint);
        i += step.byteCount;
    }
}

constexpr std::array<std::uint8_t, 3> utf8Mark{0xEF, 0xBB, 0xBF};
// The UTF-32 little-endian mark begins with the same two bytes, so code that recognises marks has
// to try the longer one first.
constexpr std::array<std::uint8_t, 2> utf16LittleMark{0xFF, 0xFE};
constexpr std::array<std::uint8_t, 2> utf16BigMark{0xFE, 0xFF};
constexpr std::array<std::uint8_t, 4> utf32LittleMark{0xFF, 0xFE, 0x00, 0x00};
constexpr std::array<std::uint8_t, 4> utf32BigMark{0x00, 0x00, 0xFE, 0xFF};

}  // namespace

// The span refers to constants of static lifetime and so may outlive this object.
std::span<const std::uint8_t> TextEncoding::ByteOrderMark() const {
    if (!withMark) return {};
    switch (form) {
        case Form::Utf8: return utf8Mark;
        case Form::Utf16LittleEndian: return utf16LittleMark;
        case Form::Utf16BigEndian: return utf16BigMark;
        case Form::Utf32LittleEndian: return utf32LittleMark;
        case Form::Utf32BigEndian: return utf32BigMark;
    }
    return {};
}

// Counts no byte order mark, just as Encode writes none.
std::size_t TextEncoding::ByteCount(std::string_view text) const {
    std::size_t count = 0;
    ForEachCodePoint(text, [&](char32_t value) { count += EncodedLength(form, value); });
    return count;
}

void TextEncoding::Encode(std::string_view text, std::vector<std::uint8_t>& out) const {
    if (form != Form::Utf8) {
        ForEachCodePoint(text, [&](char32_t value) { AppendCodePoint(form, value, out); });
        return;
    }
    // Well-formed runs are copied as they are; the common case is one copy of the whole text.
    const std::span<const std::uint8_t> bytes = BytesOf(text);
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        const Decoded step = DecodeUtf8(bytes.subspan(i), true);
        if (step.codePoint == illFormed) {
            // Copies the good run before the bad part, puts U+FFFD in its place and starts a new
            // run behind it: 61 FF 62 becomes 61 EF BF BD 62.
            out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(runStart),
                       bytes.begin() + static_cast<std::ptrdiff_t>(i));
            AppendUtf8(replacement, out);
            runStart = i + step.byteCount;
        }
        i += step.byteCount;
    }
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(runStart), bytes.end());
}

void TextEncoding::EncodeChar(char16_t unit, std::vector<std::uint8_t>& out) const {
    // Checked before anything is appended, so `out` is unchanged when this throws.
    if (IsSurrogate(unit)) {
        throw ArgumentError(fmt::format("the UTF-16 unit U+{:04X} is half of a surrogate pair and no character "
                                        "on its own",
                                        static_cast<unsigned>(unit)));
    }
    AppendCodePoint(form, unit, out);
}

// `bytes` must not be empty. A byte count of 0 means that the sequence is incomplete and `final`
// was false; the code point is then meaningless.
TextEncoding::Decoded TextEncoding::DecodeNext(std::span<const std::uint8_t> bytes, bool final) const {
    const Decoded step = DecodeRaw(form, bytes, final);
    return {step.codePoint == illFormed ? replacement : step.codePoint, step.byteCount};
}

// Returns how many bytes were consumed. The caller has to pass the rest again, in front of the
// bytes that follow. A byte order mark is not skipped but decoded like other input, to U+FEFF.
std::size_t TextEncoding::DecodeSome(std::span<const std::uint8_t> bytes, bool final, std::string& out) const {
    std::size_t runStart = 0;  // start of the well-formed UTF-8 not yet copied to `out`
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (form == Form::Utf8 && bytes[i] < 0x80) {
            ++i;
            continue;
        }
        const Decoded step = DecodeRaw(form, bytes.subspan(i), final);
        // A cut-off sequence, possible only while `final` is false.
        if (step.byteCount == 0) break;
        if (form == Form::Utf8) {
            if (step.codePoint == illFormed) {
                out.append(reinterpret_cast<const char*>(bytes.data() + runStart), i - runStart);
                AppendUtf8(replacement, out);
                runStart = i + step.byteCount;
            }
        } else {
            AppendUtf8(step.codePoint == illFormed ? replacement : step.codePoint, out);
        }
        i += step.byteCount;
    }
    // Stops at `i` rather than at the end of `bytes`, so a cut-off tail is not copied now and
    // again with the next call.
    if (form == Form::Utf8) out.append(reinterpret_cast<const char*>(bytes.data() + runStart), i - runStart);
    return i;
}

}  // namespace Runtime
