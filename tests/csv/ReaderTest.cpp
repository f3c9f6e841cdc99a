#include "csv/BadDataError.h"
#include "csv/Reader.h"
#include "runtime/Culture.h"
#include "runtime/Errors.h"
#include "runtime/MemoryStream.h"
#include "runtime/TextEncoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Records = std::vector<std::vector<std::string>>;
using Runtime::TextEncoding;

struct Encoding {
    const char* name;
    TextEncoding encoding;
    bool withMark;
};

const Encoding encodings[] = {
    {"UTF-8", TextEncoding::Utf8(), false},
    {"UTF-8 with mark", TextEncoding::Utf8WithByteOrderMark(), true},
    {"UTF-16 LE", TextEncoding::Utf16LittleEndian(), true},
    {"UTF-16 BE", TextEncoding::Utf16BigEndian(), true},
    {"UTF-32 LE", TextEncoding::Utf32LittleEndian(), true},
    {"UTF-32 BE", TextEncoding::Utf32BigEndian(), true},
};

Bytes Encode(const Encoding& e, std::string_view text) {
    Bytes bytes;
    if (e.withMark) {
        const auto mark = e.encoding.ByteOrderMark();
        bytes.assign(mark.begin(), mark.end());
    }
    e.encoding.Encode(text, bytes);
    return bytes;
}

// Hands out its bytes a few at a time, as a pipe or a socket may, so that every cut of the input
// between two reads is tried.
class TrickleStream final : public Runtime::Stream {
public:
    explicit TrickleStream(Bytes bytes) : inner_(std::move(bytes)) {}
    std::size_t Read(std::span<std::uint8_t> buffer) override {
        const std::size_t most = 1 + (turn_++ % 7);
        return inner_.Read(buffer.first(std::min(buffer.size(), most)));
    }
    void Write(std::span<const std::uint8_t> bytes) override { inner_.Write(bytes); }
    std::uint64_t Position() const override { return inner_.Position(); }
    void SetPosition(std::uint64_t position) override { inner_.SetPosition(position); }
    std::uint64_t Length() const override { return inner_.Length(); }
    void Close() override { inner_.Close(); }

private:
    Runtime::MemoryStream inner_;
    std::size_t turn_ = 0;
};

Records ReadAll(Csv::Reader& reader) {
    Records records;
    while (reader.Read()) records.emplace_back(reader.Cells().begin(), reader.Cells().end());
    return records;
}

Records ReadAll(Runtime::Stream& stream, const std::string& delimiter = ",") {
    Csv::Reader reader(stream, delimiter);
    return ReadAll(reader);
}

struct DialectRow {
    const char* rule;
    std::string sheet;
    Records expected;
    std::string delimiter = ",";
};

const DialectRow dialectRows[] = {
    {"cells split at the delimiter", "a,b,c", {{"a", "b", "c"}}},
    {"LF, CR LF and a lone CR end records", "a\nb\r\nc\rd\n", {{"a"}, {"b"}, {"c"}, {"d"}}},
    {"blank lines are no records", "\n\r\n\ra\n\n\r\n\rb\n\n", {{"a"}, {"b"}}},
    {"nothing is trimmed; a line of spaces is a record", "  \n a , b \n", {{"  "}, {" a ", " b "}}},
    {"a trailing delimiter adds an empty cell; records differ in length", "a,\n,\nb,c,d",
     {{"a", ""}, {"", ""}, {"b", "c", "d"}}},
    {"a quoted cell holds delimiters, line ends and doubled quotes",
     "\"a,b\",\"x\r\ny\nz\rw\",\"a\"\"b\",\"\"\"\"\n", {{"a,b", "x\r\ny\nz\rw", "a\"b", "\""}}},
    {"text after the closing quote is appended", "\"ab\"cd,\"\"e,\"\",\"x\" \"y\"\n",
     {{"abcd", "e", "", "x \"y\""}}},
    {"the last record needs no line end, also when quoted", "a,\"b\"", {{"a", "b"}}},
    {"no comment lines", "#a,b\n#", {{"#a", "b"}, {"#"}}},
    {"text in any script", "名前,é😀\n\"中,文\"\n", {{"名前", "é😀"}, {"中,文"}}},
    {"a delimiter of several characters", "a::b:c::\n\"x::\"::y", {{"a", "b:c", ""}, {"x::", "y"}}, "::"},
    {"a delimiter outside ASCII", "甲；乙；\n", {{"甲", "乙", ""}}, "；"},
    {"an empty sheet has no records", "", {}},
    {"a sheet of blank lines has no records", "\r\n\r\n", {}},
};

TEST(CsvReader, ReadsEveryDialectRuleInEveryEncoding) {
    for (const Encoding& e : encodings) {
        for (const DialectRow& row : dialectRows) {
            SCOPED_TRACE(std::string(e.name) + ": " + row.rule);
            Runtime::MemoryStream whole(Encode(e, row.sheet));
            EXPECT_EQ(ReadAll(whole, row.delimiter), row.expected);
            TrickleStream trickle(Encode(e, row.sheet));
            EXPECT_EQ(ReadAll(trickle, row.delimiter), row.expected) << "read a few bytes at a time";
        }
    }
}

struct BadRow {
    const char* fault;
    std::string sheet;
    std::uint64_t line;
    std::uint64_t column;
};

const BadRow badRows[] = {
    {"a quote inside an unquoted cell", "x\"y", 1, 2},
    {"on a later line", "a,b\n\nc,d\"e", 3, 4},
    {"after a quoted line break", "\"q\r\nq\",x\"", 2, 5},
    {"the column counts characters", "中文x\"", 1, 4},
    {"a quoted cell never closed", "a,\"bc\nd", 1, 3},
};

TEST(CsvReader, BadQuotingNamesLineAndColumnInEveryEncoding) {
    for (const Encoding& e : encodings) {
        for (const BadRow& row : badRows) {
            SCOPED_TRACE(std::string(e.name) + ": " + row.fault);
            TrickleStream stream(Encode(e, row.sheet));
            Csv::Reader reader(stream, ",");
            try {
                while (reader.Read()) {
                }
                ADD_FAILURE() << "no error";
            } catch (const Csv::BadDataError& error) {
                EXPECT_EQ(error.Line(), row.line);
                EXPECT_EQ(error.Column(), row.column);
                EXPECT_NE(std::string(error.what()).find("line " + std::to_string(row.line)), std::string::npos);
            }
            EXPECT_THROW(reader.Read(), Runtime::InvalidOperationError) << "a failed reader stays failed";
        }
    }
}

struct MalformedRow {
    const char* encoding;
    Bytes bytes;
    Records expected;
};

TEST(CsvReader, MalformedBytesReadAsReplacementCharacters) {
    const std::string bad = "\xEF\xBF\xBD";
    const MalformedRow rows[] = {
        {"UTF-8", {'a', 0xFF, 'b', ',', 'c'}, {{"a" + bad + "b", "c"}}},
        {"UTF-8 cut at the end", {'a', ',', 0xE4, 0xB8}, {{"a", bad}}},
        {"UTF-8 mark then a bad byte", {0xEF, 0xBB, 0xBF, 0x80, ',', 'x'}, {{bad, "x"}}},
        {"UTF-16 LE lone low surrogate", {0xFF, 0xFE, 'a', 0, 0x00, 0xDC, ',', 0}, {{"a" + bad, ""}}},
        {"UTF-16 BE cut at the end", {0xFE, 0xFF, 0, 'a', 0}, {{"a" + bad}}},
        {"UTF-32 LE beyond U+10FFFF", {0xFF, 0xFE, 0, 0, 0, 0, 0x11, 0, 'b', 0, 0, 0}, {{bad + "b"}}},
        {"UTF-32 BE surrogate", {0, 0, 0xFE, 0xFF, 0, 0, 0xD8, 0x00}, {{bad}}},
    };
    for (const MalformedRow& row : rows) {
        SCOPED_TRACE(row.encoding);
        TrickleStream stream(row.bytes);
        EXPECT_EQ(ReadAll(stream), row.expected);
    }
}

// Writes records the way a spreadsheet exports them, with the line end and blank lines varying.
std::string WriteSheet(const Records& records, std::mt19937& random) {
    std::string sheet;
    const char* ends[] = {"\n", "\r\n", "\r"};
    for (const auto& record : records) {
        for (std::size_t i = 0; i < record.size(); ++i) {
            if (i > 0) sheet += ',';
            const std::string& cell = record[i];
            if (cell.find_first_of(",\"\r\n") == std::string::npos && !(record.size() == 1 && cell.empty())) {
                sheet += cell;
                continue;
            }
            sheet += '"';
            for (const char ch : cell) sheet += ch == '"' ? std::string("\"\"") : std::string(1, ch);
            sheet += '"';
        }
        sheet += ends[random() % 3];
        if (random() % 5 == 0) sheet += "\n";
    }
    return sheet;
}

TEST(CsvReader, RecordsCutByBlocksAndReadsComeBackWhole) {
    std::mt19937 random(7);
    const char* pieces[] = {"a", "bc", ",", "\"", "\r", "\n", "\r\n", " ", "中", "😀", "xyz0123456789"};
    Records records;
    for (int r = 0; r < 4000; ++r) {
        std::vector<std::string> record(1 + random() % 6);
        for (auto& cell : record)
            for (std::size_t n = random() % 8; n > 0; --n) cell += pieces[random() % std::size(pieces)];
        records.push_back(std::move(record));
    }
    // A cell several blocks long, mostly doubled quotes, makes the reader grow its text.
    records.insert(records.begin() + 100, {"head", std::string(300000, '"') + "tail", "next"});
    const std::string sheet = WriteSheet(records, random);

    for (const Encoding& e : {encodings[0], encodings[2], encodings[5]}) {
        SCOPED_TRACE(e.name);
        Runtime::MemoryStream whole(Encode(e, sheet));
        EXPECT_EQ(ReadAll(whole), records);
        TrickleStream trickle(Encode(e, sheet));
        EXPECT_EQ(ReadAll(trickle), records);
    }
}

TEST(CsvReader, LineIsWhereTheRecordStarts) {
    Runtime::MemoryStream stream(Encode(encodings[0], "a\n\n\"b\nc\"\r\nd"));
    Csv::Reader reader(stream, ",");
    std::vector<std::uint64_t> lines;
    while (reader.Read()) lines.push_back(reader.Line());
    EXPECT_EQ(lines, (std::vector<std::uint64_t>{1, 3, 5}));
}

TEST(CsvReader, DelimiterIsTheCurrentCulturesListSeparator) {
    const Runtime::Culture saved = Runtime::Culture::Current();
    Runtime::Culture culture;
    culture.decimalMark = ",";
    culture.groupMark = ".";
    culture.listSeparator = ";";
    Runtime::Culture::SetCurrent(culture);
    Runtime::MemoryStream stream(Encode(encodings[0], "1,5;2\n"));
    Csv::Reader reader(stream);
    Runtime::Culture::SetCurrent(saved);
    EXPECT_EQ(ReadAll(reader), (Records{{"1,5", "2"}}));

    Runtime::MemoryStream other;
    EXPECT_THROW(Csv::Reader(other, ""), Runtime::ArgumentError);
}

TEST(CsvReader, CloseClosesTheStreamAndEndsReading) {
    Runtime::MemoryStream stream(Encode(encodings[0], "a\nb\n"));
    Csv::Reader reader(stream, ",");
    ASSERT_TRUE(reader.Read());
    reader.Close();
    reader.Close();
    EXPECT_THROW(stream.Position(), Runtime::InvalidOperationError);
    EXPECT_THROW(reader.Read(), Runtime::InvalidOperationError);
    EXPECT_TRUE(reader.Cells().empty());
}

}  // namespace
