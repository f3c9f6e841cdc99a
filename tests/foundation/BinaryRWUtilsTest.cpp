/*
 * Checks a variable-length encoding of 32-bit integers: seven payload bits per byte, lowest group
 * first, with the high bit set while more bytes follow. Helpers write one value into a memory
 * stream and return its bytes, and the tests compare these with worked examples and read them
 * back. A marker byte after a value proves that a read took exactly the value's bytes. Other tests
 * cover overlong and cut-off input and values that lie across the block boundaries of reader and
 * writer.
 */
#include "tessel/BinaryRWUtils.h"

#include "runtime/Errors.h"
#include "runtime/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Runtime::BinaryReader;
using Runtime::BinaryWriter;
using Runtime::MemoryStream;
using Tessel::BinaryRWUtils;
using Bytes = std::vector<std::uint8_t>;

// Follows every value in a test stream, to show how many bytes a read took.
constexpr std::uint8_t sentinel = 0xA5;

Bytes WrittenUnsigned(std::uint32_t value) {
    MemoryStream stream;
    {
        // The inner scope ends the writer before the bytes are taken, so nothing it buffers is
        // left out.
        BinaryWriter writer(stream);
        BinaryRWUtils::WriteUIntV(writer, value);
    }
    return stream.Bytes();
}

Bytes WrittenSigned(std::int32_t value) {
    MemoryStream stream;
    {
        BinaryWriter writer(stream);
        BinaryRWUtils::WriteIntV(writer, value);
    }
    return stream.Bytes();
}

// Takes its argument by value, so the caller's row keeps its bytes without the marker.
Bytes WithSentinel(Bytes bytes) {
    bytes.push_back(sentinel);
    return bytes;
}

struct WorkedRow {
    // The lowest value is spelled -2147483647 - 1 in the table, because 2147483648 does not fit an
    // int before the minus is applied.
    std::int32_t value;
    Bytes bytes;
};

TEST(BinaryRWUtils, WorkedValuesAreTheSameBytesThroughEitherWriterAndReader) {
    // 300 is 2 * 128 + 44: the low group 0x2C gets the continuation bit and becomes 0xAC, then
    // 0x02 ends the value. Negative numbers go out as their 32-bit pattern and take five bytes,
    // the fifth holding the top four bits.
    const WorkedRow rows[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {300, {0xAC, 0x02}},
        {16384, {0x80, 0x80, 0x01}},
        {2147483647, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}},
        {-1, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
        {-2, {0xFE, 0xFF, 0xFF, 0xFF, 0x0F}},
        {-2147483647 - 1, {0x80, 0x80, 0x80, 0x80, 0x08}},
    };
    for (const WorkedRow& row : rows) {
        SCOPED_TRACE(row.value);
        // The conversion is modulo 2^32, so -1 becomes 0xFFFFFFFF and both writers must give the
        // same bytes.
        const auto bits = static_cast<std::uint32_t>(row.value);
        EXPECT_EQ(WrittenSigned(row.value), row.bytes);
        EXPECT_EQ(WrittenUnsigned(bits), row.bytes);

        MemoryStream stream(WithSentinel(row.bytes));
        BinaryReader reader(stream);
        EXPECT_EQ(BinaryRWUtils::ReadIntV(reader), row.value);
        EXPECT_EQ(reader.ReadByte(), sentinel);
        stream.SetPosition(0);
        // A new reader is used after the rewind because the first one may hold bytes it read
        // ahead.
        BinaryReader again(stream);
        EXPECT_EQ(BinaryRWUtils::ReadUIntV(again), bits);
        EXPECT_EQ(again.ReadByte(), sentinel);
    }
}

struct SizeRow {
    std::uint32_t value;
    std::size_t size;
};

TEST(BinaryRWUtils, SizeGrowsByOneByteEverySevenBits) {
    // The pairs straddle 2^7, 2^14, 2^21 and 2^28. Four bytes carry 28 bits, so the largest 32-bit
    // value needs a fifth.
    const SizeRow rows[] = {
        {127, 1},        {128, 2},        {16383, 2},      {16384, 3},      {2097151, 3},
        {2097152, 4},    {268435455, 4},  {268435456, 5},  {4294967295u, 5},
    };
    for (const SizeRow& row : rows) {
        SCOPED_TRACE(row.value);
        const Bytes bytes = WrittenUnsigned(row.value);
        EXPECT_EQ(bytes.size(), row.size);
        MemoryStream stream(bytes);
        BinaryReader reader(stream);
        EXPECT_EQ(BinaryRWUtils::ReadUIntV(reader), row.value);
    }
}

struct ReadRow {
    const char* name;
    Bytes bytes;
    std::int32_t value;
};

TEST(BinaryRWUtils, ReadingAcceptsFormsTheWriterNeverMakes) {
    // The fifth byte's payload starts at bit 28, so only its low four bits fit. 0x7F there still
    // gives 0xFFFFFFFF, or -1, while 0x10 would land on bit 32 and vanishes. Trailing zero groups
    // add nothing: 0x81 0x80 0x00 is 1.
    const ReadRow rows[] = {
        {"top payload bits of the fifth byte ignored", {0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, -1},
        {"only dropped bits in the fifth byte", {0x80, 0x80, 0x80, 0x80, 0x10}, 0},
        {"longer form of zero", {0x80, 0x00}, 0},
        {"longer form of one", {0x81, 0x80, 0x00}, 1},
    };
    for (const ReadRow& row : rows) {
        SCOPED_TRACE(row.name);
        MemoryStream stream(WithSentinel(row.bytes));
        BinaryReader reader(stream);
        EXPECT_EQ(BinaryRWUtils::ReadIntV(reader), row.value);
        EXPECT_EQ(reader.ReadByte(), sentinel);
    }
}

TEST(BinaryRWUtils, AFifthByteThatAsksForMoreIsAFormatErrorAfterFiveBytes) {
    // The fifth byte still has its high bit set, which no 32-bit value needs; the sixth must be
    // left unread.
    MemoryStream stream(Bytes{0x81, 0x80, 0x80, 0x80, 0x80, 0x00});
    {
        BinaryReader reader(stream);
        try {
            BinaryRWUtils::ReadIntV(reader);
            ADD_FAILURE() << "no error";
        } catch (const Runtime::FormatError& e) {
            EXPECT_STREQ(e.what(), "Format_Bad7BitInt32");
        }
    }
    // Looked at only after the reader's scope has ended, when the position counts the bytes
    // consumed, not those read ahead.
    EXPECT_EQ(stream.Position(), 5u);
    BinaryReader reader(stream);
    EXPECT_EQ(reader.ReadByte(), 0x00);
}

TEST(BinaryRWUtils, TheEndOfTheStreamInsideAValueIsTheReadersError) {
    // No byte at all, one byte asking for a second, and four asking for a fifth.
    for (const Bytes& bytes : {Bytes{}, Bytes{0x80}, Bytes{0xFF, 0xFF, 0xFF, 0xFF}}) {
        SCOPED_TRACE(bytes.size());
        MemoryStream stream(bytes);
        {
            BinaryReader reader(stream);
            EXPECT_THROW(BinaryRWUtils::ReadUIntV(reader), Runtime::EndOfStreamError);
        }
        EXPECT_EQ(stream.Position(), bytes.size());
    }
}

// The reader reads ahead in blocks of 16 KiB; a value reads the same whether its bytes lie well inside
// a block, at its last bytes or across the boundary to the next one.
TEST(BinaryRWUtils, AValueReadsTheSameWhereverItLiesInTheReadersBlock) {
    constexpr std::size_t block = 16 * 1024;
    const ReadRow rows[] = {
        {"one byte", {0x7F}, 127},
        {"two bytes", {0xAC, 0x02}, 300},
        {"three bytes", {0x80, 0x80, 0x01}, 16384},
        {"four bytes", {0xFF, 0xFF, 0xFF, 0x7F}, 268435455},
        {"five bytes", {0xFE, 0xFF, 0xFF, 0xFF, 0x0F}, -2},
        {"dropped bits in the fifth byte", {0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, -1},
        {"longer form of zero", {0x80, 0x00}, 0},
    };
    for (const ReadRow& row : rows) {
        // A five-byte value at block - 5 ends on the block's last byte, from block - 4 to block -
        // 1 it is split, and from block on it lies wholly in the next one.
        for (std::size_t before = block - 7; before <= block + 1; ++before) {
            SCOPED_TRACE(std::string(row.name) + " after " + std::to_string(before) + " bytes");
            // A zero byte is a complete value of 0, so reading that many values moves the reader
            // forward by exactly as many bytes.
            Bytes bytes(before, 0x00);
            bytes.insert(bytes.end(), row.bytes.begin(), row.bytes.end());
            bytes.insert(bytes.end(), 8, sentinel);
            MemoryStream stream(bytes);
            BinaryReader reader(stream);
            // An assertion, so a misread stops the test at once instead of being reported
            // thousands of times.
            for (std::size_t i = 0; i < before; ++i) ASSERT_EQ(BinaryRWUtils::ReadIntV(reader), 0);
            EXPECT_EQ(BinaryRWUtils::ReadIntV(reader), row.value);
            EXPECT_EQ(reader.ReadByte(), sentinel);
        }
    }
}

TEST(BinaryRWUtils, TheFormatErrorTakesFiveBytesAlsoWithMoreReadAhead) {
    // Five bytes of a bad value, then 0x00 and 0x05. The same reader goes on after the error and
    // must find both in place.
    Bytes bytes{0x81, 0x80, 0x80, 0x80, 0x80, 0x00, 0x05};
    bytes.insert(bytes.end(), 16, sentinel);
    MemoryStream stream(bytes);
    BinaryReader reader(stream);
    EXPECT_THROW(BinaryRWUtils::ReadIntV(reader), Runtime::FormatError);
    EXPECT_EQ(reader.ReadByte(), 0x00);
    EXPECT_EQ(BinaryRWUtils::ReadIntV(reader), 5);
}

// Values written one after the other cross the writer's block boundary at every byte of a value.
TEST(BinaryRWUtils, AStreamOfValuesAcrossTheWritersBlocksReadsBack) {
    std::vector<std::uint32_t> values;
    // Every seventh value is close to the maximum and takes five bytes; the shift by i % 32
    // spreads the others over the shorter sizes, so value starts do not line up with the blocks.
    for (std::uint32_t i = 0; i < 20000; ++i) values.push_back(i % 7 == 0 ? 0xFFFFFFFFu - i : (i * 2654435761u) >> (i % 32));
    MemoryStream stream;
    {
        BinaryWriter writer(stream);
        for (const std::uint32_t value : values) BinaryRWUtils::WriteUIntV(writer, value);
    }
    std::size_t expectedSize = 0;
    // Measures each value written alone, so a byte lost or doubled at a block boundary shows up in
    // the total.
    for (const std::uint32_t value : values) expectedSize += WrittenUnsigned(value).size();
    EXPECT_EQ(stream.Bytes().size(), expectedSize);
    stream.SetPosition(0);
    BinaryReader reader(stream);
    for (const std::uint32_t value : values) ASSERT_EQ(BinaryRWUtils::ReadUIntV(reader), value);
    // Nothing may be left after the last value.
    EXPECT_THROW(BinaryRWUtils::ReadUIntV(reader), Runtime::EndOfStreamError);
}

}  // namespace
