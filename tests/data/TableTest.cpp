/*
 * Loads small in-memory sheets and binary files through tables and checks the records, the number
 * of completed loads, the errors raised and the state of the stream. LoadCSV closes the stream it
 * is given, on failure too, while LoadBinary and SaveBinary leave it open for the caller. The
 * header count and the define column's name are static settings shared by all tables, so a test
 * sets them before it loads and the fixture puts them back afterwards. The fixture also registers
 * the record types before the first test, since tables find members by their registered names.
 */
#include "TableRecords.h"

#include "tessel/data/Table.h"

#include "csv/BadDataError.h"
#include "runtime/Array.h"
#include "runtime/Culture.h"
#include "runtime/Errors.h"
#include "runtime/MemoryStream.h"
#include "runtime/TextEncoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace TableTests;
using Tessel::Data::SerializeFieldAttribute;
using Tessel::Data::Table;
using Bytes = std::vector<std::uint8_t>;

class ItemTable : public Table<Item> {
public:
    // Counts completed loads over the table's whole life. A load that raises, or a sheet that ends
    // before its header records do, leaves it unchanged.
    int loads = 0;

    std::vector<std::int32_t> Ids() const {
        std::vector<std::int32_t> ids;
        for (const auto& item : RawData()) ids.push_back(item->id);
        return ids;
    }

protected:
    void OnLoaded() override { ++loads; }
};

// A record without a public parameterless constructor: the table cannot make one.
class Sealed : public Record {
public:
    explicit Sealed(int value_) : value(value_) {}
    std::int32_t value = 0;
};

class SealedTable : public Table<Sealed> {};

// A record whose second member has no binary form.
class Odd : public Record {
public:
    std::int32_t id = 0;
    // The saver reaches this member only after it has written id, so a save fails with part of the
    // record already in the stream.
    Runtime::Array<std::int32_t> values;
};

class OddTable : public Table<Odd> {};

// A record with nothing to serialize: its binary form takes no bytes.
class Blank : public Record {
public:
    // Registered without SerializeFieldAttribute: a column can name it, but the binary form leaves
    // it out.
    std::int32_t note = 0;
};

class BlankTable : public Table<Blank> {};

// Columns of every kind of member: one of the base, built-in types of several widths, a property.
class Ranked : public Record {
public:
    // Registered on Ranked and not again on Wide, so a level column in a Wide sheet shows that
    // members of a base bind too.
    std::int32_t level = 0;
};

class Wide : public Ranked {
public:
    std::string title;
    double ratio = 0;
    std::uint8_t small = 0;
    char16_t letter = u'-';
    bool flag = false;
    std::int64_t big = 0;
    // Reached only through the registered property Note, whose setter puts "set:" in front of the
    // value. That prefix proves the setter ran and the member was not written directly.
    std::string note;
};

class WideTable : public Table<Wide> {};

class TableTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterRecords();
        // GoogleTest runs the suite set-up again for each round when tests are repeated in one
        // process. The static keeps the types from being registered a second time.
        static const bool registered = [] {
            auto& assembly = Runtime::RegisterAssembly("Tests.Tables.Sealed");
            assembly.Class<Sealed>("Tests.Tables.Sealed").Base<Record>().Field("value", &Sealed::value);
            assembly.Class<Odd>("Tests.Tables.Odd")
                .Base<Record>()
                .Field("id", &Odd::id)
                .Attribute(SerializeFieldAttribute())
                .Field("values", &Odd::values)
                .Attribute(SerializeFieldAttribute());
            assembly.Class<Blank>("Tests.Tables.Blank").Base<Record>().Field("note", &Blank::note);
            assembly.Class<Ranked>("Tests.Tables.Ranked").Base<Record>().Field("level", &Ranked::level);
            assembly.Class<Wide>("Tests.Tables.Wide")
                .Base<Ranked>()
                .Field("title", &Wide::title)
                .Field("ratio", &Wide::ratio)
                .Field("small", &Wide::small)
                .Field("letter", &Wide::letter)
                .Field("flag", &Wide::flag)
                .Field("big", &Wide::big)
                .Property("Note", [](const Wide& w) { return w.note; }, [](Wide& w, std::string v) { w.note = "set:" + v; });
            return true;
        }();
        (void)registered;
    }
    void TearDown() override {
        // The settings outlive each test, so a value left behind would change how the next one
        // reads its sheet. GoogleTest calls TearDown even after a failed ASSERT, which lets a test
        // that sets nothing count on 4 header records.
        Table<>::Config::CsvHeaderCount = 4;
        Table<>::Config::CsvDefineField = "#tmpl";
    }
};

struct SheetRow {
    const char* behaviour;
    // The names row is included in this count: with 4 the fifth record is the first data row, with
    // 1 the second. A count of 0 acts like 1, as the names row is read in either case.
    std::int32_t headerCount;
    std::string sheet;
    std::vector<std::int32_t> ids;
    // Whether OnLoaded should have run. An empty ids list cannot tell a complete sheet without
    // data rows from one that ends inside its header.
    bool loaded;
};

TEST_F(TableTest, HeaderRowsAndTheDefineColumnChooseTheDataRows) {
    // A row is skipped when its cell at the define column begins with #. In the sheet with six
    // columns' worth of variants, "#off" and "#" drop ids 1 and 2, while an empty cell, "off#" and
    // " #x" keep 3, 4 and 5: the # has to be the very first character, and the leading space is
    // not trimmed away. Blank lines count neither as header records nor as data.
    const SheetRow rows[] = {
        {"names and two more records are all header", 4, "id,name\nint,string\nh2\n", {}, false},
        {"names and three header rows: complete, empty", 4, "id,name\nint,string\nh2\nh3\n", {}, true},
        {"rows after the four header records are data", 4, "id,name\nh1\nh2\nh3\n1,a\n2,b", {1, 2}, true},
        {"blank lines are not records", 4, "\n\r\nid,name\n\nh1\n\r\nh2\n\nh3\n\n1,a\n\n", {1}, true},
        {"one header record: data right after the names", 1, "id,name\n1,a\n2,b\n", {1, 2}, true},
        {"no header records: the same", 0, "id,name\n1,a\n", {1}, true},
        {"an empty sheet loads nothing and is no load", 4, "", {}, false},
        {"a sheet of blank lines neither", 1, "\n\n\r\n", {}, false},
        {"a define cell starting with # skips its row", 1, "#tmpl,id\n#off,1\n#,2\n,3\noff#,4\n #x,5\n", {3, 4, 5},
         true},
        {"a # in another column skips nothing", 1, "name,id,#tmpl\n#hash,6,\n", {6}, true},
        {"a row without a cell at the define column loads", 1, "id,name,#tmpl\n7,g\n", {7}, true},
        {"only the exact name marks the define column", 1, "id,#TMPL,#tmpl \n8,#off,#off\n", {8}, true},
        {"the define column's name binds like any other", 1, "#tmpl,#id\n,9\n#off,10\n", {9}, true},
    };
    for (const SheetRow& row : rows) {
        SCOPED_TRACE(row.behaviour);
        Table<>::Config::CsvHeaderCount = row.headerCount;
        // A new table for each row, so ids and loads start from nothing and one case cannot hide
        // the result of another.
        ItemTable table;
        auto stream = Sheet(row.sheet);
        table.LoadCSV(stream);
        EXPECT_EQ(table.Ids(), row.ids);
        EXPECT_EQ(table.loads, row.loaded ? 1 : 0);
        // Holds for the sheets that load nothing as well: closing does not depend on finding a
        // record.
        EXPECT_TRUE(IsClosed(stream));
    }
}

TEST_F(TableTest, CellsFillTheMembersTheirColumnsName) {
    Table<>::Config::CsvHeaderCount = 1;
    ItemTable table;
    // A # or @ in front of a column name is dropped when it is matched, so "#id" and "@name" fill
    // id and name. A column that matches no member, like "unknown", is passed over without an
    // error.
    auto stream = Sheet(
        "#id,@name,tags,weight,unknown\n"
        "1,\"a,\r\nb\",3;4,2.5,x\n"
        "2,\"a\"\"b\",,,\n"
        "3\n"
        "4,  spaced  ,\"5,6\"\n");
    table.LoadCSV(stream);
    // ASSERT ends the test here if the count is wrong; the indexing below would otherwise run past
    // the end of the vector.
    ASSERT_EQ(table.Count(), 4);
    const auto& items = table.RawData();
    // Inside quotes a delimiter and a line break are content, and the CR LF pair is kept as
    // written.
    EXPECT_EQ(items[0]->name, "a,\r\nb");
    EXPECT_EQ(items[0]->tags, (std::vector<std::int32_t>{3, 4}));
    EXPECT_EQ(items[0]->weight, 2.5);
    EXPECT_EQ(items[1]->name, "a\"b");
    // An empty cell makes an empty list, not a list with one zero in it.
    EXPECT_TRUE(items[1]->tags.empty());
    EXPECT_EQ(items[2]->name, "unset") << "a short row leaves the rest as constructed";
    EXPECT_EQ(items[3]->name, "  spaced  ");
    // List elements may be separated by a semicolon or a comma. The comma needs the quotes, or it
    // would end the cell.
    EXPECT_EQ(items[3]->tags, (std::vector<std::int32_t>{5, 6}));
}

TEST_F(TableTest, EveryKindOfMemberTakesItsCellsOnEveryRow) {
    Table<>::Config::CsvHeaderCount = 1;
    WideTable table;
    auto stream = Sheet(
        "level,title,ratio,small,letter,flag,big,Note\n"
        "7,t,0.5,200,x,true,-5,n\n"
        "8,a longer title than a short text holds,1,1,y,false,6000000000,m\n");
    table.LoadCSV(stream);
    ASSERT_EQ(table.Count(), 2);
    const Wide& first = *table.RawData()[0];
    const Wide& second = *table.RawData()[1];
    EXPECT_EQ(first.level, 7);
    EXPECT_EQ(first.title, "t");
    EXPECT_EQ(first.ratio, 0.5);
    // Above 127, so it comes out right only if the cell is read as an unsigned byte.
    EXPECT_EQ(first.small, 200);
    EXPECT_EQ(first.letter, u'x');
    EXPECT_TRUE(first.flag);
    EXPECT_EQ(first.big, -5);
    EXPECT_EQ(first.note, "set:n") << "a property's cell goes through its setter";
    EXPECT_EQ(second.level, 8);
    EXPECT_EQ(second.title, "a longer title than a short text holds");
    EXPECT_EQ(second.small, 1);
    EXPECT_EQ(second.letter, u'y');
    EXPECT_FALSE(second.flag);
    // Larger than 4294967295, the most that 32 unsigned bits hold, so a detour through a 32-bit
    // number would show.
    EXPECT_EQ(second.big, 6000000000);
    EXPECT_EQ(second.note, "set:m");

    // Scalar cells fail soft on every row: a text out of range gives the zero value.
    auto soft = Sheet("level,small\n1,2\n2,300\n");
    // This load replaces the table's records, so first and second must not be used from here on.
    table.LoadCSV(soft);
    ASSERT_EQ(table.Count(), 2);
    EXPECT_EQ(table.RawData()[0]->small, 2);
    // 300 is outside 0 to 255. The result is 0, not the 44 that cutting it down to eight bits
    // would give, and the row itself still loads.
    EXPECT_EQ(table.RawData()[1]->small, 0);
}

struct FailureRow {
    const char* fault;
    std::string sheet;
    // A predicate, because the expected type differs from row to row and a type cannot be stored
    // in a table of values.
    std::function<bool(const std::exception&)> isExpected;
    // The ids of the records completed before the fault, which stay in the table after the error.
    std::vector<std::int32_t> kept;
};

// Is<E> without arguments names a function that fits FailureRow::isExpected. The cast also accepts
// types derived from E, as a catch clause for E would.
template <class E>
bool Is(const std::exception& error) {
    return dynamic_cast<const E*>(&error) != nullptr;
}

TEST_F(TableTest, AFailedLoadRaisesKeepsWhatWasReadAndClosesTheStream) {
    Table<>::Config::CsvHeaderCount = 1;
    // The row at fault is not kept, even when its named cells were readable. In "2,abc," the cells
    // for id and name are in order, but the empty third cell has no column, so only id 1 stays and
    // the row with id 3 is never reached. A fault in the names row leaves no records at all.
    const FailureRow rows[] = {
        {"a names row ending in a delimiter", "id,name,\n1,a\n", Is<Runtime::IndexOutOfRangeError>, {}},
        {"an empty name inside the names row", "id,,name\n1,a\n", Is<Runtime::IndexOutOfRangeError>, {}},
        {"more cells than names, the extra one empty", "id,name\n1,a\n2,abc,\n3,c\n",
         Is<Runtime::IndexOutOfRangeError>, {1}},
        {"a quote inside an unquoted cell", "id,name\n1,a\n2,x\"y\n", Is<Csv::BadDataError>, {1}},
        {"a quoted cell never closed", "id,name\n1,\"a\n", Is<Csv::BadDataError>, {}},
    };
    for (const FailureRow& row : rows) {
        SCOPED_TRACE(row.fault);
        ItemTable table;
        auto stream = Sheet(row.sheet);
        try {
            table.LoadCSV(stream);
            // ADD_FAILURE records the failure and goes on, so the checks below and the remaining
            // rows still run. FAIL would return from the test.
            ADD_FAILURE() << "no error";
        } catch (const std::exception& error) {
            EXPECT_TRUE(row.isExpected(error)) << error.what();
        }
        EXPECT_EQ(table.Ids(), row.kept);
        // The hook stays silent after an error, even where some records were kept.
        EXPECT_EQ(table.loads, 0);
        EXPECT_TRUE(IsClosed(stream));
    }
}

TEST_F(TableTest, BadDataNamesLineAndColumn) {
    ItemTable table;
    // Sets no header count: the default of 4 covers the names row and the three h rows.
    auto stream = Sheet("id,name\nh\nh\nh\n1,a\n2,x\"y\n");
    try {
        table.LoadCSV(stream);
        FAIL() << "no error";
    } catch (const Csv::BadDataError& error) {
        EXPECT_EQ(error.Line(), 6u);
        EXPECT_EQ(error.Column(), 4u);
    }
}

TEST_F(TableTest, SheetsInEveryUnicodeFormLoadAlike) {
    Table<>::Config::CsvHeaderCount = 1;
    // The second name holds a delimiter between two characters outside ASCII, so quoting has to
    // work on decoded text and not just on plain ASCII.
    const std::string text = "id,name\n1,名前\n2,\"é,ü\"\n";
    const Runtime::TextEncoding encodings[] = {
        Runtime::TextEncoding::Utf8(),           Runtime::TextEncoding::Utf8WithByteOrderMark(),
        Runtime::TextEncoding::Utf16LittleEndian(), Runtime::TextEncoding::Utf16BigEndian(),
        Runtime::TextEncoding::Utf32LittleEndian(), Runtime::TextEncoding::Utf32BigEndian()};
    for (const auto& encoding : encodings) {
        SCOPED_TRACE(static_cast<int>(encoding.GetForm()));
        // The mark, where the form has one, has to stand in front of the text. LoadCSV is handed
        // only the stream, so the bytes themselves must tell it the encoding.
        Bytes bytes(encoding.ByteOrderMark().begin(), encoding.ByteOrderMark().end());
        encoding.Encode(text, bytes);
        ItemTable table;
        Runtime::MemoryStream stream(bytes);
        table.LoadCSV(stream);
        ASSERT_EQ(table.Count(), 2);
        EXPECT_EQ(table.RawData()[0]->name, "名前");
        EXPECT_EQ(table.RawData()[1]->name, "é,ü");
    }
}

TEST_F(TableTest, TheDelimiterIsTheCurrentCulturesListSeparator) {
    Table<>::Config::CsvHeaderCount = 1;
    const Runtime::Culture saved = Runtime::Culture::Current();
    Runtime::Culture culture;
    culture.decimalMark = ",";
    culture.groupMark = ".";
    // The comma becomes the decimal mark above, and only this setting decides where cells end.
    culture.listSeparator = ";";
    Runtime::Culture::SetCurrent(culture);
    ItemTable table;
    auto stream = Sheet("id;name\n1;a,b\n");
    table.LoadCSV(stream);
    // Put back before the first ASSERT, which could leave the test early. TearDown resets the
    // table settings but not the culture, and later sheets rely on a comma as the delimiter.
    Runtime::Culture::SetCurrent(saved);
    ASSERT_EQ(table.Count(), 1);
    // With the semicolon as delimiter a comma is ordinary text and needs no quotes.
    EXPECT_EQ(table.RawData()[0]->name, "a,b");
}

TEST_F(TableTest, ARecordTypeWithoutParameterlessConstructorFailsAtItsFirstDataRow) {
    Table<>::Config::CsvHeaderCount = 1;
    SealedTable table;
    // The table creates a record only for a row that gets past the define column. With its one row
    // skipped, this sheet loads without ever needing the constructor.
    auto skipped = Sheet("#tmpl,value\n#off,1\n");
    table.LoadCSV(skipped);
    EXPECT_EQ(table.Count(), 0);
    // The skipped row again, now followed by one that counts: its empty define cell lets it
    // through, and creating its record raises.
    auto loaded = Sheet("#tmpl,value\n#off,1\n,2\n");
    EXPECT_THROW(table.LoadCSV(loaded), Runtime::InvalidOperationError);
    EXPECT_TRUE(IsClosed(loaded));
}

// Leaves CsvHeaderCount at 1 for the rest of the calling test, so a sheet loaded after this one
// also needs just a names row.
void LoadItems(ItemTable& table) {
    Table<>::Config::CsvHeaderCount = 1;
    auto stream = Sheet("id,name,tags,weight\n1,a,1;2,0.5\n2,名,,-1\n");
    table.LoadCSV(stream);
}

TEST_F(TableTest, BinaryFilesRoundTripAndLeaveTheStreamOpen) {
    ItemTable source;
    Table<>::Config::CsvHeaderCount = 1;
    auto sheet = Sheet("id,name,tags,weight\n1,a,1;2,0.5\n2,名,,-1\n");
    source.LoadCSV(sheet);

    Runtime::MemoryStream file;
    source.SaveBinary(file);
    EXPECT_FALSE(IsClosed(file));
    // The stream is left at its end, not rewound, so further data can be written straight after
    // the table.
    EXPECT_EQ(file.Position(), file.Length());
    EXPECT_EQ(source.loads, 1) << "saving runs no hook";
    // Comparing the whole file guards the format itself. A change made to saver and loader alike
    // would still pass a round trip, but could no longer read files saved earlier.
    const Bytes expected{0x02, 0x01, 0x01, 'a', 0x02, 0x01, 0x02, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F,
                         0x02, 0x03, 0xE5, 0x90, 0x8D, 0x00, 0, 0, 0, 0, 0, 0, 0xF0, 0xBF};
    EXPECT_EQ(file.Bytes(), expected);

    Bytes withTail = file.Bytes();
    // One byte that belongs to no record. It shows that the loader stops by the count in the file
    // and not at the end of the stream, so a table can be followed by other data.
    withTail.push_back(0xAA);
    Runtime::MemoryStream read(withTail);
    ItemTable copy;
    copy.LoadBinary(read);
    EXPECT_FALSE(IsClosed(read));
    EXPECT_EQ(read.Position(), expected.size()) << "bytes after the last record are not read";
    EXPECT_EQ(copy.loads, 1);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.RawData()[1]->name, "名");
    EXPECT_EQ(copy.RawData()[0]->tags, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(copy.RawData()[1]->weight, -1.0);
}

struct BinaryRow {
    const char* file;
    Bytes bytes;
    std::vector<std::int32_t> ids;
    // Also decides which call the test makes: a row that is not loaded must raise.
    bool loaded;
};

TEST_F(TableTest, BinaryCountsAndDamagedFiles) {
    // A count of zero or below is a complete load without records, and the hook runs. A file that
    // ends early raises but keeps what was finished: of the three records announced, the one with
    // id 5 stays. A missing or overlong count raises before there is any record.
    const BinaryRow rows[] = {
        {"count 0", {0x00}, {}, true},
        {"count -1", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, {}, true},
        {"count 3 with one record", {0x03, 0x05, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}, {5}, false},
        {"no count at all", {}, {}, false},
        {"a count of six bytes", {0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, {}, false},
    };
    for (const BinaryRow& row : rows) {
        SCOPED_TRACE(row.file);
        ItemTable table;
        Runtime::MemoryStream stream(row.bytes);
        if (row.loaded) {
            table.LoadBinary(stream);
        } else {
            EXPECT_THROW(table.LoadBinary(stream), Runtime::Error);
        }
        EXPECT_EQ(table.Ids(), row.ids);
        EXPECT_EQ(table.loads, row.loaded ? 1 : 0);
        // The caller keeps the stream even when the load raised, the reverse of LoadCSV.
        EXPECT_FALSE(IsClosed(stream));
    }

    // A table that was never loaded can be saved; it gives the same file as the "count 0" row
    // above.
    ItemTable empty;
    Runtime::MemoryStream file;
    empty.SaveBinary(file);
    EXPECT_EQ(file.Bytes(), Bytes{0x00});
}

// Normally a false count is found out when the stream runs dry. Records without bytes never use
// the stream up, so a file of a few bytes could ask for billions of them; a limit of 1024 takes
// the place of the end of the file.
TEST_F(TableTest, RecordsThatTakeNoBytesAreCappedPerFile) {
    struct Row {
        const char* file;
        Bytes bytes;
        std::size_t count;  // records loaded; none with an error
        bool loaded;
    };
    const Row rows[] = {
        {"three", {0x03}, 3, true},
        {"the most a file holds", {0x80, 0x08}, 1024, true},
        {"one more", {0x81, 0x08}, 0, false},
        {"2^31 - 1", {0xFF, 0xFF, 0xFF, 0xFF, 0x07}, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        BlankTable table;
        Runtime::MemoryStream stream(row.bytes);
        if (row.loaded)
            table.LoadBinary(stream);
        else
            EXPECT_THROW(table.LoadBinary(stream), Runtime::IOError);
        // A refused count leaves the table empty: asking for 1025 does not load the first 1024.
        EXPECT_EQ(table.Count(), static_cast<std::int32_t>(row.count));
        EXPECT_FALSE(IsClosed(stream));
    }

    // The saver writes no file that the loader would refuse.
    Table<>::Config::CsvHeaderCount = 1;
    std::string sheet = "note\n";
    // One more than a binary file may hold. The limit does not apply to sheets, so the table
    // itself takes all 1025.
    for (int i = 0; i < 1025; ++i) sheet += "1\n";
    BlankTable many;
    auto csv = Sheet(sheet);
    many.LoadCSV(csv);
    ASSERT_EQ(many.Count(), 1025);
    Runtime::MemoryStream file;
    EXPECT_THROW(many.SaveBinary(file), Runtime::InvalidOperationError);
    // The refusal comes before the count is written, so the stream holds no partial file.
    EXPECT_TRUE(file.Bytes().empty());
}

TEST_F(TableTest, ASaveThatFailsKeepsTheBytesWrittenBeforeAndTheStreamOpen) {
    Table<>::Config::CsvHeaderCount = 1;
    OddTable table;
    // Names only id, so the load never touches the member that has no binary form and the trouble
    // starts with the save.
    auto sheet = Sheet("id\n5\n6\n");
    table.LoadCSV(sheet);
    Runtime::MemoryStream file;
    EXPECT_THROW(table.SaveBinary(file), Runtime::Error);
    // The saver takes nothing back after an error, so the caller is left with an incomplete file
    // to discard. The failure does not change the table, as the count below shows.
    EXPECT_EQ(file.Bytes(), (Bytes{0x02, 0x05})) << "the count and the first member reached the stream";
    EXPECT_FALSE(IsClosed(file));
    EXPECT_EQ(table.Count(), 2);
}

TEST_F(TableTest, EveryLoadReplacesTheRecordsThatRawDataShows) {
    ItemTable table;
    LoadItems(table);
    // A reference to the table's own list, not a snapshot. It stays usable across loads, but what
    // it shows changes with each of them.
    const auto& raw = table.RawData();
    EXPECT_EQ(raw.size(), 2u);
    auto second = Sheet("id\n7\n");
    table.LoadCSV(second);
    ASSERT_EQ(raw.size(), 1u) << "the view taken before the load shows its records";
    EXPECT_EQ(raw[0]->id, 7);
    // A file with a count of zero clears the table too; records are never added to those of an
    // earlier load.
    Runtime::MemoryStream binary(Bytes{0x00});
    table.LoadBinary(binary);
    EXPECT_TRUE(raw.empty());
    // One for each of the three loads, the empty one included.
    EXPECT_EQ(table.loads, 3);
}

TEST_F(TableTest, UntypedAccess) {
    ItemTable table;
    LoadItems(table);
    const Table<>& untyped = table;
    // The name is that of the record type, without its namespace and not that of the table class.
    EXPECT_EQ(untyped.GetName(), "Item");
    EXPECT_EQ(&untyped.GetRecordType(), &Runtime::TypeOf<Item>());
    EXPECT_FALSE(untyped.HasNestRecord());
    EXPECT_EQ(untyped.Count(), 2);
    const Runtime::Object record = untyped.GetRecordAt(1);
    EXPECT_EQ(Runtime::Unbox<std::shared_ptr<Item>>(record), table.RawData()[1]) << "the record itself, not a copy";
    // Valid indexes run from 0 to Count() - 1, so with two records 2 is the first one refused.
    EXPECT_THROW(untyped.GetRecordAt(2), Runtime::ArgumentOutOfRangeError);
    EXPECT_THROW(untyped.GetRecordAt(-1), Runtime::ArgumentOutOfRangeError);

    Runtime::MemoryStream out;
    EXPECT_THROW(table.SaveCSV(out), Runtime::NotImplementedError);
    EXPECT_EQ(out.Length(), 0u);
    EXPECT_EQ(table.Count(), 2);
    EXPECT_NO_THROW(Table<>::ClearStringPool());

    class NestTable : public Table<Nest> {};
    // The table is new and empty, so the answer comes from the record type and not from loaded
    // records.
    EXPECT_TRUE(NestTable().HasNestRecord());
}

}  // namespace
