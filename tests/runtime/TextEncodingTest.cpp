#include "runtime/Errors.h"
#include "runtime/TextEncoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Runtime::TextEncoding;
using Bytes = std::vector<std::uint8_t>;

std::string Decode(TextEncoding encoding, const Bytes& bytes) {
    std::string text;
    EXPECT_EQ(encoding.DecodeSome(bytes, true, text), bytes.size());
    return text;
}

Bytes Encode(TextEncoding encoding, std::string_view text) {
    Bytes bytes;
    encoding.Encode(text, bytes);
    EXPECT_EQ(encoding.ByteCount(text), bytes.size());
    return bytes;
}

struct FormRow {
    const char* name;
    TextEncoding encoding;
    Bytes bytes;
    Bytes mark;
};

// A, e acute, a CJK character and a character beyond U+FFFF cover every sequence length of each form.
constexpr const char* sample = "A\u00E9\u4E2D\U0001F600";

TEST(TextEncoding, EveryFormEncodesAndDecodesEachSequenceLength) {
    const FormRow rows[] = {
        {"UTF-8", TextEncoding::Utf8(),
         {0x41, 0xC3, 0xA9, 0xE4, 0xB8, 0xAD, 0xF0, 0x9F, 0x98, 0x80}, {}},
        {"UTF-8 with mark", TextEncoding::Utf8WithByteOrderMark(),
         {0x41, 0xC3, 0xA9, 0xE4, 0xB8, 0xAD, 0xF0, 0x9F, 0x98, 0x80}, {0xEF, 0xBB, 0xBF}},
        {"UTF-16LE", TextEncoding::Utf16LittleEndian(),
         {0x41, 0x00, 0xE9, 0x00, 0x2D, 0x4E, 0x3D, 0xD8, 0x00, 0xDE}, {0xFF, 0xFE}},
        {"UTF-16BE", TextEncoding::Utf16BigEndian(),
         {0x00, 0x41, 0x00, 0xE9, 0x4E, 0x2D, 0xD8, 0x3D, 0xDE, 0x00}, {0xFE, 0xFF}},
        {"UTF-32LE", TextEncoding::Utf32LittleEndian(),
         {0x41, 0, 0, 0, 0xE9, 0, 0, 0, 0x2D, 0x4E, 0, 0, 0x00, 0xF6, 0x01, 0}, {0xFF, 0xFE, 0, 0}},
        {"UTF-32BE", TextEncoding::Utf32BigEndian(),
         {0, 0, 0, 0x41, 0, 0, 0, 0xE9, 0, 0, 0x4E, 0x2D, 0, 0x01, 0xF6, 0x00}, {0, 0, 0xFE, 0xFF}},
    };
    for (const FormRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Encode(row.encoding, sample), row.bytes);
        EXPECT_EQ(Decode(row.encoding, row.bytes), sample);
        EXPECT_EQ(Bytes(row.encoding.ByteOrderMark().begin(), row.encoding.ByteOrderMark().end()), row.mark);
    }
}

struct IllFormedRow {
    const char* name;
    TextEncoding encoding;
    Bytes bytes;
    const char* text;
};

TEST(TextEncoding, IllFormedBytesDecodeAsOneReplacementPerMaximalPart) {
    const IllFormedRow rows[] = {
        {"bad second byte", TextEncoding::Utf8(), {0xC3, 0x28}, "\uFFFD("},
        {"overlong two-byte form", TextEncoding::Utf8(), {0xC0, 0xAF}, "\uFFFD\uFFFD"},
        {"overlong three-byte form", TextEncoding::Utf8(), {0xE0, 0x80, 0xAF}, "\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", TextEncoding::Utf8(), {0xED, 0xA0, 0x80}, "\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", TextEncoding::Utf8(), {0xF4, 0x90, 0x80, 0x80}, "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"never a lead byte", TextEncoding::Utf8(), {0x61, 0xF5, 0x62}, "a\uFFFDb"},
        {"sequence cut by a letter", TextEncoding::Utf8(), {0xF0, 0x9F, 0x98, 0x41}, "\uFFFDA"},
        {"sequence cut by the end", TextEncoding::Utf8(), {0x41, 0xE4, 0xB8}, "A\uFFFD"},
        {"genuine replacement character", TextEncoding::Utf8(), {0xEF, 0xBF, 0xBD}, "\uFFFD"},
        {"lone low surrogate", TextEncoding::Utf16LittleEndian(), {0x00, 0xDC, 0x41, 0x00}, "\uFFFDA"},
        {"high surrogate before a letter", TextEncoding::Utf16LittleEndian(), {0x3D, 0xD8, 0x41, 0x00}, "\uFFFDA"},
        {"high surrogate at the end", TextEncoding::Utf16BigEndian(), {0x00, 0x41, 0xD8, 0x3D}, "A\uFFFD"},
        {"odd last byte", TextEncoding::Utf16LittleEndian(), {0x41, 0x00, 0x42}, "A\uFFFD"},
        {"beyond U+10FFFF", TextEncoding::Utf32LittleEndian(), {0x00, 0x00, 0x11, 0x00}, "\uFFFD"},
        {"surrogate value", TextEncoding::Utf32BigEndian(), {0x00, 0x00, 0xD8, 0x00}, "\uFFFD"},
        {"cut-off unit", TextEncoding::Utf32LittleEndian(), {0x41, 0, 0, 0, 0x42}, "A\uFFFD"},
    };
    for (const IllFormedRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Decode(row.encoding, row.bytes), row.text);
    }
}

TEST(TextEncoding, DecodingInPiecesKeepsACutOffSequenceForTheNextPiece) {
    const struct {
        const char* name;
        TextEncoding encoding;
        Bytes first;
        std::size_t used;
        Bytes rest;
        const char* text;
    } rows[] = {
        {"UTF-8", TextEncoding::Utf8(), {0x41, 0xE4, 0xB8}, 1, {0xE4, 0xB8, 0xAD}, "A\u4E2D"},
        {"UTF-16 surrogate pair", TextEncoding::Utf16LittleEndian(), {0x41, 0x00, 0x3D, 0xD8, 0x00}, 2,
         {0x3D, 0xD8, 0x00, 0xDE}, "A\U0001F600"},
        {"UTF-32", TextEncoding::Utf32BigEndian(), {0, 0, 0, 0x41, 0, 0}, 4, {0, 0, 0x4E, 0x2D}, "A\u4E2D"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string text;
        EXPECT_EQ(row.encoding.DecodeSome(row.first, false, text), row.used);
        EXPECT_EQ(row.encoding.DecodeSome(row.rest, false, text), row.rest.size());
        EXPECT_EQ(text, row.text);
    }
}

TEST(TextEncoding, IllFormedTextEncodesTheReplacementCharacter) {
    EXPECT_EQ(Encode(TextEncoding::Utf8(), "a\xFF" "b"), (Bytes{0x61, 0xEF, 0xBF, 0xBD, 0x62}));
    EXPECT_EQ(Encode(TextEncoding::Utf8(), "\xE4\xB8"), (Bytes{0xEF, 0xBF, 0xBD}));
    EXPECT_EQ(Encode(TextEncoding::Utf16LittleEndian(), "a\xFF" "b"), (Bytes{0x61, 0x00, 0xFD, 0xFF, 0x62, 0x00}));
}

TEST(TextEncoding, ACharIsEncodedAloneUnlessItIsASurrogate) {
    Bytes bytes;
    TextEncoding::Utf8().EncodeChar(u'\u4E2D', bytes);
    TextEncoding::Utf16BigEndian().EncodeChar(u'\u00E9', bytes);
    EXPECT_EQ(bytes, (Bytes{0xE4, 0xB8, 0xAD, 0x00, 0xE9}));
    for (const char16_t unit : {u'\xD800', u'\xDBFF', u'\xDC00', u'\xDFFF'}) {
        SCOPED_TRACE(static_cast<int>(unit));
        EXPECT_THROW(TextEncoding::Utf8().EncodeChar(unit, bytes), Runtime::ArgumentError);
    }
    EXPECT_EQ(bytes.size(), 5u);
}

}  // namespace
