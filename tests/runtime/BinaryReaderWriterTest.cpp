#include "runtime/BinaryReader.h"
#include "runtime/BinaryWriter.h"
#include "runtime/Errors.h"
#include "runtime/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Runtime::BinaryReader;
using Runtime::BinaryWriter;
using Runtime::MemoryStream;
using Runtime::TextEncoding;
using Bytes = std::vector<std::uint8_t>;

// Hands out one byte per read, the way a slow device may, so that every value straddles reads; it can
// also be told to fail its next writes.
class TrickleStream final : public Runtime::Stream {
public:
    explicit TrickleStream(Bytes bytes = {}) : inner(std::move(bytes)) {}

    std::size_t Read(std::span<std::uint8_t> buffer) override { return inner.Read(buffer.first(buffer.empty() ? 0 : 1)); }
    void Write(std::span<const std::uint8_t> bytes) override {
        if (failingWrites > 0) {
            --failingWrites;
            throw Runtime::IOError("device full");
        }
        inner.Write(bytes);
    }
    std::uint64_t Position() const override { return inner.Position(); }
    void SetPosition(std::uint64_t position) override { inner.SetPosition(position); }
    std::uint64_t Length() const override { return inner.Length(); }
    void Close() override { inner.Close(); }

    const Bytes& Content() const { return inner.Bytes(); }

    int failingWrites = 0;

private:
    MemoryStream inner;
};

Bytes Written(const std::function<void(BinaryWriter&)>& write, TextEncoding encoding = TextEncoding::Utf8()) {
    MemoryStream stream;
    {
        BinaryWriter writer(stream, encoding);
        write(writer);
    }
    return stream.Bytes();
}

struct FixedRow {
    const char* name;
    std::function<void(BinaryWriter&)> write;
    Bytes bytes;
    std::function<bool(BinaryReader&)> readsBack;
};

TEST(BinaryReaderWriter, FixedSizeValuesAreLittleEndianAndReadBack) {
    const FixedRow rows[] = {
        {"byte", [](BinaryWriter& w) { w.WriteByte(0xAB); }, {0xAB}, [](BinaryReader& r) { return r.ReadByte() == 0xAB; }},
        {"int8", [](BinaryWriter& w) { w.WriteInt8(-2); }, {0xFE}, [](BinaryReader& r) { return r.ReadInt8() == -2; }},
        {"bool", [](BinaryWriter& w) { w.WriteBool(true); w.WriteBool(false); }, {0x01, 0x00},
         [](BinaryReader& r) { return r.ReadBool() && !r.ReadBool(); }},
        {"int16", [](BinaryWriter& w) { w.WriteInt16(-2); }, {0xFE, 0xFF}, [](BinaryReader& r) { return r.ReadInt16() == -2; }},
        {"uint16", [](BinaryWriter& w) { w.WriteUInt16(0xABCD); }, {0xCD, 0xAB},
         [](BinaryReader& r) { return r.ReadUInt16() == 0xABCD; }},
        {"int32", [](BinaryWriter& w) { w.WriteInt32(-2); }, {0xFE, 0xFF, 0xFF, 0xFF},
         [](BinaryReader& r) { return r.ReadInt32() == -2; }},
        {"uint32", [](BinaryWriter& w) { w.WriteUInt32(0x01020304); }, {0x04, 0x03, 0x02, 0x01},
         [](BinaryReader& r) { return r.ReadUInt32() == 0x01020304; }},
        {"int64", [](BinaryWriter& w) { w.WriteInt64(std::numeric_limits<std::int64_t>::min()); },
         {0, 0, 0, 0, 0, 0, 0, 0x80},
         [](BinaryReader& r) { return r.ReadInt64() == std::numeric_limits<std::int64_t>::min(); }},
        {"uint64", [](BinaryWriter& w) { w.WriteUInt64(0x0102030405060708); }, {8, 7, 6, 5, 4, 3, 2, 1},
         [](BinaryReader& r) { return r.ReadUInt64() == 0x0102030405060708; }},
        {"float", [](BinaryWriter& w) { w.WriteFloat(1.0f); }, {0x00, 0x00, 0x80, 0x3F},
         [](BinaryReader& r) { return r.ReadFloat() == 1.0f; }},
        {"double", [](BinaryWriter& w) { w.WriteDouble(1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F},
         [](BinaryReader& r) { return r.ReadDouble() == 1.0; }},
        {"bytes", [](BinaryWriter& w) { w.WriteBytes(Bytes{1, 2, 3}); }, {1, 2, 3}, [](BinaryReader& r) {
             Bytes out(3);
             r.ReadBytes(out);
             return out == Bytes{1, 2, 3};
         }},
    };
    for (const FixedRow& row : rows) {
        SCOPED_TRACE(row.name);
        const Bytes bytes = Written(row.write);
        EXPECT_EQ(bytes, row.bytes);
        TrickleStream stream(bytes);
        BinaryReader reader(stream);
        EXPECT_TRUE(row.readsBack(reader));
        EXPECT_THROW(reader.ReadByte(), Runtime::EndOfStreamError);
    }
}

TEST(BinaryReaderWriter, AnyByteButZeroReadsAsTrue) {
    MemoryStream stream(Bytes{0x00, 0x01, 0x02, 0xFF});
    BinaryReader reader(stream);
    EXPECT_FALSE(reader.ReadBool());
    EXPECT_TRUE(reader.ReadBool());
    EXPECT_TRUE(reader.ReadBool());
    EXPECT_TRUE(reader.ReadBool());
}

struct CutRow {
    const char* name;
    Bytes bytes;
    std::function<void(BinaryReader&)> read;
};

TEST(BinaryReaderWriter, AValueCutByTheEndRaisesEndOfStreamAndConsumesWhatWasThere) {
    const CutRow rows[] = {
        {"byte", {}, [](BinaryReader& r) { r.ReadByte(); }},
        {"int32", {1, 2, 3}, [](BinaryReader& r) { r.ReadInt32(); }},
        {"double", {1, 2, 3, 4, 5, 6, 7}, [](BinaryReader& r) { r.ReadDouble(); }},
        {"bytes", {1, 2, 3}, [](BinaryReader& r) { Bytes out(4); r.ReadBytes(out); }},
        {"text", {'a', 'b'}, [](BinaryReader& r) { r.ReadText(3); }},
        {"char cut inside", {0xE4, 0xB8}, [](BinaryReader& r) { r.ReadChar(); }},
    };
    for (const CutRow& row : rows) {
        SCOPED_TRACE(row.name);
        MemoryStream stream(row.bytes);
        {
            BinaryReader reader(stream);
            EXPECT_THROW(row.read(reader), Runtime::EndOfStreamError);
        }
        EXPECT_EQ(stream.Position(), row.bytes.size());
    }
}

// Far more than one block of the reader and the writer, mixed so that values straddle block ends.
void WriteMixed(BinaryWriter& writer, int count) {
    for (int i = 0; i < count; ++i) {
        writer.WriteByte(static_cast<std::uint8_t>(i));
        writer.WriteInt32(i * 7919);
        writer.WriteDouble(i / 4.0);
        writer.WriteText("\u4E2D" + std::to_string(i));
        writer.WriteInt16(static_cast<std::int16_t>(-i));
    }
}

void ReadMixed(BinaryReader& reader, int count) {
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(reader.ReadByte(), static_cast<std::uint8_t>(i));
        ASSERT_EQ(reader.ReadInt32(), i * 7919);
        ASSERT_EQ(reader.ReadDouble(), i / 4.0);
        const std::string text = "\u4E2D" + std::to_string(i);
        ASSERT_EQ(reader.ReadText(text.size()), text);
        ASSERT_EQ(reader.ReadInt16(), static_cast<std::int16_t>(-i));
    }
}

TEST(BinaryReaderWriter, ValuesStraddlingBlocksAndReadsComeBackWhole) {
    const int count = 5000;
    const Bytes bytes = Written([&](BinaryWriter& w) { WriteMixed(w, count); });
    {
        MemoryStream stream(bytes);
        BinaryReader reader(stream);
        ReadMixed(reader, count);
    }
    TrickleStream trickle(bytes);
    BinaryReader reader(trickle);
    ReadMixed(reader, count);
    EXPECT_THROW(reader.ReadByte(), Runtime::EndOfStreamError);
}

TEST(BinaryReaderWriter, LargeByteBlocksPassAroundTheBuffers) {
    Bytes block(100'000);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 31);
    const Bytes bytes = Written([&](BinaryWriter& w) {
        w.WriteByte(0xEE);
        w.WriteBytes(block);
        w.WriteByte(0xFF);
    });
    ASSERT_EQ(bytes.size(), block.size() + 2);
    MemoryStream stream(bytes);
    BinaryReader reader(stream);
    EXPECT_EQ(reader.ReadByte(), 0xEE);
    Bytes out(block.size());
    reader.ReadBytes(out);
    EXPECT_EQ(out, block);
    EXPECT_EQ(reader.ReadByte(), 0xFF);
}

TEST(BinaryReaderWriter, AFinishedReaderLeavesTheStreamJustAfterWhatItTook) {
    MemoryStream stream(Bytes(100, 0x11));
    {
        BinaryReader reader(stream);
        reader.ReadInt16();
        reader.ReadByte();
    }
    EXPECT_EQ(stream.Position(), 3u);
    BinaryReader next(stream);
    EXPECT_EQ(next.ReadByte(), 0x11);
}

TEST(BinaryReaderWriter, TheWriterHandsItsBytesOverOnFlushAndWhenDestroyedByAnError) {
    MemoryStream stream;
    try {
        BinaryWriter writer(stream);
        writer.WriteInt16(7);
        EXPECT_EQ(stream.Length(), 0u);
        writer.Flush();
        EXPECT_EQ(stream.Length(), 2u);
        writer.WriteByte(9);
        throw std::runtime_error("record cannot be written");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(stream.Bytes(), (Bytes{7, 0, 9}));
}

TEST(BinaryReaderWriter, AFailedFlushKeepsTheBytesForTheNextOne) {
    TrickleStream stream;
    BinaryWriter writer(stream);
    writer.WriteInt16(0x0102);
    stream.failingWrites = 1;
    EXPECT_THROW(writer.Flush(), Runtime::IOError);
    writer.Flush();
    EXPECT_EQ(stream.Content(), (Bytes{0x02, 0x01}));
}

struct CharRow {
    char16_t unit;
    Bytes bytes;
};

TEST(BinaryReaderWriter, CharsTakeOneToThreeBytesInUtf8) {
    const CharRow rows[] = {{u'A', {0x41}}, {u'\u00E9', {0xC3, 0xA9}}, {u'\u4E2D', {0xE4, 0xB8, 0xAD}}};
    for (const CharRow& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.unit));
        const Bytes bytes = Written([&](BinaryWriter& w) { w.WriteChar(row.unit); });
        EXPECT_EQ(bytes, row.bytes);
        TrickleStream stream(bytes);
        BinaryReader reader(stream);
        EXPECT_EQ(reader.ReadChar(), row.unit);
    }
}

TEST(BinaryReaderWriter, ALoneSurrogateCharIsRefusedAndWritesNothing) {
    const Bytes bytes = Written([](BinaryWriter& w) {
        EXPECT_THROW(w.WriteChar(u'\xD800'), Runtime::ArgumentError);
        w.WriteChar(u'x');
    });
    EXPECT_EQ(bytes, Bytes{'x'});
}

TEST(BinaryReaderWriter, ReadCharReplacesBadBytesAndRefusesTwoUnitCharacters) {
    MemoryStream stream(Bytes{0xC3, 0x41, 0xF0, 0x9F, 0x98, 0x80, 0x42});
    BinaryReader reader(stream);
    EXPECT_EQ(reader.ReadChar(), u'\uFFFD');
    EXPECT_EQ(reader.ReadChar(), u'A');
    EXPECT_THROW(reader.ReadChar(), Runtime::FormatError);
    EXPECT_EQ(reader.ReadChar(), u'B');
}

struct TextRow {
    const char* name;
    TextEncoding encoding;
};

TEST(BinaryReaderWriter, TextReadsBackInEveryEncodingFromItsByteCount) {
    const TextRow rows[] = {
        {"UTF-8", TextEncoding::Utf8()},
        {"UTF-16LE", TextEncoding::Utf16LittleEndian()},
        {"UTF-16BE", TextEncoding::Utf16BigEndian()},
        {"UTF-32LE", TextEncoding::Utf32LittleEndian()},
    };
    const std::string text = "ab\u00E9\u4E2D\U0001F600";
    for (const TextRow& row : rows) {
        SCOPED_TRACE(row.name);
        const Bytes bytes = Written(
            [&](BinaryWriter& w) {
                w.WriteText(text);
                w.WriteText("");
                w.WriteChar(u'!');
            },
            row.encoding);
        ASSERT_EQ(bytes.size(), row.encoding.ByteCount(text) + row.encoding.ByteCount("!"));
        TrickleStream stream(bytes);
        BinaryReader reader(stream, row.encoding);
        EXPECT_EQ(reader.ReadText(row.encoding.ByteCount(text)), text);
        EXPECT_EQ(reader.ReadText(0), "");
        EXPECT_EQ(reader.ReadChar(), u'!');
    }
}

TEST(BinaryReaderWriter, ACharacterCutByTheTextsByteCountReadsAsReplacement) {
    MemoryStream stream(Bytes{0x61, 0xE4, 0xB8, 0x41});
    BinaryReader reader(stream);
    EXPECT_EQ(reader.ReadText(3), "a\uFFFD");
    EXPECT_EQ(reader.ReadByte(), 0x41);
}

}  // namespace
