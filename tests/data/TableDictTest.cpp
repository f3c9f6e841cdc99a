/*
 * Tests finding table records by key, after the tables are loaded from small sheets of text or
 * from a binary stream. A load first reads all the records and then builds the index over them,
 * and many checks here concern what is left when one of those two steps fails. Tables with unique
 * keys give one record for a key, those with repeatable keys give a list, and both can fold
 * several parts into one key. The fixture registers the record types and sets the shared number of
 * heading lines, which must be put back after each test.
 */
#include "TableRecords.h"

#include "tessel/data/TableDict.h"
#include "tessel/data/TableDictRepeatable.h"

#include "engine/Log.h"
#include "runtime/Errors.h"
#include "runtime/Object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace TableTests;
using Tessel::Data::Table;
using Tessel::Data::TableDict;
using Tessel::Data::TableDictRepeatable;

class ItemDict : public TableDict<Item, std::int32_t> {};

// Makes GetRecords callable from the tests through the public using line.
class ItemGroups : public TableDictRepeatable<Item, std::int32_t> {
public:
    using TableDictRepeatable::GetRecords;
};

// The arguments after the record are the type of the folded key and then the types of its parts.
// The four Grade tables pair unique and repeatable keys with two and three parts.
class GradeDict : public TableDict<Grade, std::int64_t, std::int32_t, std::int32_t> {};
class GradeDict3 : public TableDict<Grade, std::int64_t, std::int32_t, std::int32_t, std::int32_t> {};
class GradeGroups : public TableDictRepeatable<Grade, std::int64_t, std::int32_t, std::int32_t> {};
class GradeGroups3 : public TableDictRepeatable<Grade, std::int64_t, std::int32_t, std::int32_t, std::int32_t> {};

// A key that cannot be computed.
class Broken : public Record, public Tessel::Data::IKey<std::int32_t>, public Tessel::Data::IKeyRepeatable<std::int32_t> {
public:
    std::int32_t id = 0;
    // One override serves both key interfaces. A negative id raises, which lets a sheet place the
    // failure at a chosen row.
    std::int32_t GetKey() const override {
        if (id < 0) throw Runtime::InvalidOperationError("no key for a negative id");
        return id;
    }
};
class BrokenDict : public TableDict<Broken, std::int32_t> {};

class TableDictTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterRecords();
        // Registers Broken once per process and in an assembly of its own, apart from the records
        // that RegisterRecords adds.
        static const bool registered = [] {
            auto& assembly = Runtime::RegisterAssembly("Tests.Tables.Keys");
            assembly.Class<Broken>("Tests.Tables.Broken")
                .Base<Record>()
                .Interface<Tessel::Data::IKey<std::int32_t>>()
                .Interface<Tessel::Data::IKeyRepeatable<std::int32_t>>()
                .Field("id", &Broken::id);
            return true;
        }();
        (void)registered;
    }
    // The sheets below have a single heading line. The setting is static and shared by all tables,
    // so TearDown sets it to 4 again for tests that run later.
    void SetUp() override { Table<>::Config::CsvHeaderCount = 1; }
    void TearDown() override { Table<>::Config::CsvHeaderCount = 4; }

    // Loading into a table that already has records replaces them, so calling this twice on one
    // table is how the tests reload.
    template <class T>
    static void Load(T& table, std::string_view sheet) {
        auto stream = Sheet(sheet);
        table.LoadCSV(stream);
    }
};

TEST_F(TableDictTest, RecordsAreSeenThroughTheirKeyInterfacesAndTheKeyBase) {
    using Tessel::Data::IKeyBase;
    auto item = std::make_shared<Item>();
    item->id = 7;
    const Runtime::Object boxedItem = Runtime::Box(item);
    EXPECT_EQ(Runtime::Unbox<std::shared_ptr<Tessel::Data::IKey<std::int32_t>>>(boxedItem)->GetKey(), 7);
    EXPECT_EQ(Runtime::Unbox<std::shared_ptr<Tessel::Data::IKeyRepeatable<std::int32_t>>>(boxedItem)->GetKey(), 7);
    EXPECT_EQ(Runtime::Unbox<std::shared_ptr<IKeyBase<std::int32_t>>>(boxedItem)->GetKey(), 7);

    auto grade = std::make_shared<Grade>();
    grade->id = 2;
    grade->lv = 3;
    const Runtime::Object boxedGrade = Runtime::Box(grade);
    const auto parts =
        Runtime::Unbox<std::shared_ptr<Tessel::Data::IKeyCombine<std::int64_t, std::int32_t, std::int32_t>>>(boxedGrade);
    // The first part is multiplied by 1000 and the second added: 4 * 1000 + 5 is 4005. In the same
    // way id 2 and lv 3 give the 2003 below.
    EXPECT_EQ(parts->CombineKey(4, 5), 4005);
    EXPECT_EQ(Runtime::Unbox<std::shared_ptr<IKeyBase<std::int64_t>>>(boxedGrade)->GetKey(), 2003);
    // Grade's key is a 64-bit number, and a key base of another number type is a different
    // interface, so the cast fails and does not convert.
    EXPECT_THROW(Runtime::Unbox<std::shared_ptr<IKeyBase<std::int32_t>>>(boxedGrade), Runtime::InvalidCastError);
}

TEST_F(TableDictTest, ARepeatedUniqueKeyKeepsTheFirstRecordAndLogsEachLaterOne) {
    // Must exist before the load, since the errors are logged while the index is built.
    Engine::ScopedLogCapture log;
    ItemDict table;
    Load(table, "id,name\n7,first\n3,other\n7,second\n7,third\n");
    ASSERT_NE(table.Get(7), nullptr);
    EXPECT_EQ(table.Get(7)->name, "first");
    EXPECT_EQ(table.Get(3)->name, "other");
    EXPECT_EQ(table.Count(), 4) << "every record stays loaded";
    const auto errors = log->Messages(Engine::LogLevel::Error);
    // Key 7 appears three times, so the second and third rows give one error each.
    ASSERT_EQ(errors.size(), 2u);
    // rfind with position 0 tests for a prefix: the line begins with the record type and the key.
    EXPECT_EQ(errors[0].rfind("Item 7 :", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("same key"), std::string::npos) << errors[0];
}

TEST_F(TableDictTest, MissingKeysFindNothing) {
    ItemDict unique;
    ItemGroups groups;
    Load(unique, "id\n1\n");
    Load(groups, "id\n1\n");
    EXPECT_EQ(unique.Get(2), nullptr);
    EXPECT_TRUE(groups.Get(2).empty());
    // Get returns a reference, and the addresses are equal, so a miss does not add a list for the
    // key asked for.
    EXPECT_EQ(&groups.Get(2), &groups.Get(5)) << "one empty list serves every missing key";
    EXPECT_EQ(groups.GetFirst(2), nullptr);
    std::vector<std::shared_ptr<Item>> found;
    groups.GetRecords(std::vector<std::int32_t>{2, 5}, found);
    EXPECT_TRUE(found.empty());
}

TEST_F(TableDictTest, RepeatableKeysListRecordsInLoadOrder) {
    ItemGroups table;
    Load(table, "id,name\n3,a\n9,b\n3,c\n4,d\n");
    ASSERT_EQ(table.Get(3).size(), 2u);
    EXPECT_EQ(table.Get(3)[1]->name, "c");
    EXPECT_EQ(table.GetFirst(3)->name, "a");

    std::vector<std::shared_ptr<Item>> found{table.GetFirst(4)};
    // Key 9 gives b, 8 gives nothing, 3 gives a and c, and 9 gives b again, all behind the d that
    // was there already.
    table.GetRecords(std::vector<std::int32_t>{9, 8, 3, 9}, found);
    std::string names;
    for (const auto& item : found) names += item->name;
    EXPECT_EQ(names, "dbacb") << "appended key by key, a key given twice twice, nothing emptied";
}

TEST_F(TableDictTest, FetchWalksTheKeysRecordsOnce) {
    ItemGroups table;
    Load(table, "id,name\n3,a\n9,b\n3,c\n");
    struct Row {
        std::vector<std::int32_t> keys;
        std::string names;
    };
    // The names expected for each list of keys. A repeated key is walked again, and keys without
    // records are passed over wherever they stand.
    const Row rows[] = {{{3, 9, 3}, "acbac"}, {{5, 9, 6}, "b"}, {{}, ""}, {{5}, ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.names);
        auto fetched = table.Fetch(row.keys);
        std::string names;
        for (const auto& item : fetched) names += item->name;
        EXPECT_EQ(names, row.names);
        // The sequence can be walked once; a caller that needs the records twice has to store them
        // or fetch again.
        std::string again;
        for (const auto& item : fetched) again += item->name;
        EXPECT_EQ(again, "") << "a second walk finds the walk finished";
    }

    // Lazy: a record loaded after the walk began is found when the walk reaches its key.
    auto lazy = table.Fetch({3, 9});
    auto it = lazy.begin();
    EXPECT_EQ((*it)->name, "a");
    // The walk stands on the first record of key 3. After the reload that key has just x, in the
    // place already visited, so the walk moves on to key 9 and finds y and z.
    Load(table, "id,name\n3,x\n9,y\n9,z\n");
    std::string rest;
    for (++it; it != lazy.end(); ++it) rest += (*it)->name;
    EXPECT_EQ(rest, "yz");
}

TEST_F(TableDictTest, ListsTakenBeforeAReloadShowTheReloadedRecords) {
    ItemGroups groups;
    Load(groups, "id,name\n1,a\n2,b\n");
    // References to the lists, not copies. The reload empties and refills the lists in place, so
    // these stay valid: key 1 then shows c and d, and key 2, now without records, an empty list.
    const auto& ones = groups.Get(1);
    const auto& twos = groups.Get(2);
    Load(groups, "id,name\n1,c\n1,d\n3,e\n");
    ASSERT_EQ(ones.size(), 2u);
    EXPECT_EQ(ones[0]->name, "c");
    EXPECT_TRUE(twos.empty());
    EXPECT_EQ(groups.GetFirst(3)->name, "e");

    ItemDict unique;
    Load(unique, "id,name\n1,a\n");
    Load(unique, "id,name\n1,b\n2,c\n");
    EXPECT_EQ(unique.Get(1)->name, "b");
    EXPECT_EQ(unique.Get(2)->name, "c");
}

TEST_F(TableDictTest, AFailedLoadLeavesRecordsButAnEmptyIndex) {
    ItemDict unique;
    ItemGroups groups;
    Load(unique, "id\n1\n");
    Load(groups, "id\n1\n");
    const auto& ones = groups.Get(1);
    // The quote inside the third row's unquoted text makes the load fail after two rows were read.
    const std::string broken = "id\n1\n2\n3,x\"y\n";
    EXPECT_ANY_THROW(Load(unique, broken));
    EXPECT_ANY_THROW(Load(groups, broken));
    EXPECT_EQ(unique.Count(), 2);
    EXPECT_EQ(groups.Count(), 2);
    // Key 1 is among the records kept, yet it is not found: the old index was dropped, and the new
    // one is built only after a complete read.
    EXPECT_EQ(unique.Get(1), nullptr);
    EXPECT_TRUE(groups.Get(1).empty());
    EXPECT_TRUE(ones.empty());

    // The stream ends after one whole record, so the table keeps that one in place of the two it
    // had, again with an empty index.
    Runtime::MemoryStream truncated(std::vector<std::uint8_t>{0x02, 0x01, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_ANY_THROW(unique.LoadBinary(truncated));
    EXPECT_EQ(unique.Count(), 1);
    EXPECT_EQ(unique.Get(1), nullptr);
}

TEST_F(TableDictTest, CombinedKeysFindRecordsByTheirParts) {
    // The first and third rows share the parts 1 and 2. The rows with grade 0 are found by two
    // parts, the last one by all three.
    const std::string sheet = "id,lv,grade,note\n1,2,0,one-two\n1,3,0,one-three\n1,2,0,again\n4,5,6,three-part\n";
    GradeDict pairs;
    Load(pairs, sheet);
    EXPECT_EQ(pairs.Get(1, 3)->note, "one-three");
    // The unique table keeps the first of the two rows with this key, while the repeatable one
    // below lists both.
    EXPECT_EQ(pairs.Get(1, 2)->note, "one-two");
    EXPECT_EQ(pairs.Get(2, 1), nullptr);

    GradeDict3 triples;
    Load(triples, sheet);
    EXPECT_EQ(triples.Get(4, 5, 6)->note, "three-part");
    EXPECT_EQ(triples.Get(4, 5, 7), nullptr);

    GradeGroups groups;
    Load(groups, sheet);
    EXPECT_EQ(groups.Get(1, 2).size(), 2u);
    EXPECT_EQ(groups.GetFirst(1, 2)->note, "one-two");
    EXPECT_TRUE(groups.Get(9, 9).empty());

    GradeGroups3 groups3;
    Load(groups3, sheet);
    EXPECT_EQ(groups3.GetFirst(4, 5, 6)->note, "three-part");
    EXPECT_EQ(groups3.GetFirst(1, 2, 0), nullptr) << "two parts fold to another key than three";
}

TEST_F(TableDictTest, AKeyThatCannotBeComputedEndsTheRebuild) {
    // All three rows are read before the keys are asked for, so the count is 3. Indexing then
    // stops at the row with -1, and the row with id 2 behind it cannot be found.
    BrokenDict table;
    EXPECT_THROW(Load(table, "id\n1\n-1\n2\n"), Runtime::InvalidOperationError)
        << "asking for the key anew for the log line raises again";
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(table.Get(1)->id, 1) << "the index holds the records before it";
    EXPECT_EQ(table.Get(2), nullptr);
}

TEST_F(TableDictTest, NullKeysAreLoggedByUniqueTablesAndFailRepeatableLoads) {
    // The key here is a pointer to a record, which is null in both rows loaded below.
    class LinkDict : public TableDict<Link, std::shared_ptr<Item>> {};
    class LinkGroups : public TableDictRepeatable<Link, std::shared_ptr<Item>> {};
    Engine::ScopedLogCapture log;
    LinkDict unique;
    Load(unique, "id\n1\n2\n");
    EXPECT_EQ(unique.Count(), 2);
    const auto errors = log->Messages(Engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    // The key's text is empty, which leaves two spaces between the type and the colon.
    EXPECT_EQ(errors[0].rfind("Link  :", 0), 0u) << errors[0];
    // Asking for a null key is an error and not a miss, unlike an unknown number, which gives
    // null.
    EXPECT_THROW(unique.Get(nullptr), Runtime::ArgumentError);

    LinkGroups groups;
    // The repeatable table does not log a null key and go on; the error ends the load and reaches
    // the caller.
    EXPECT_THROW(Load(groups, "id\n1\n2\n"), Runtime::ArgumentError);
    EXPECT_EQ(groups.Count(), 2) << "the records were read before the index failed";
    EXPECT_THROW(groups.Get(nullptr), Runtime::ArgumentError);
}

}  // namespace
