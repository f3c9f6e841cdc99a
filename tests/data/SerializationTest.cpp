/*
 * Checks the binary form of records by comparing exact bytes, reading them back and provoking
 * errors on both sides. The record classes at the top describe their members to the runtime's type
 * registry, and the fixture registers them once before the first test. Two small helpers run a
 * callback against an in-memory stream, so a test hands over a lambda that calls Serialization and
 * gets bytes or a value back. Types drive the work: the same call handles numbers, text,
 * enumerations, lists and records according to the Type it is given. The table of codecs is shared
 * by the whole process, so the test that registers its own does so inside a scope that restores
 * it.
 */
#include "tessel/data/Attributes.h"
#include "tessel/data/Keys.h"
#include "tessel/data/Record.h"
#include "tessel/data/Serialization.h"

#include "runtime/Array.h"
#include "runtime/Assembly.h"
#include "runtime/BinaryReader.h"
#include "runtime/BinaryWriter.h"
#include "runtime/Errors.h"
#include "runtime/MemoryStream.h"
#include "tessel/BinaryRWUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Runtime::Access;
using Runtime::BinaryReader;
using Runtime::BinaryWriter;
using Runtime::Box;
using Runtime::Object;
using Runtime::TypeOf;
using Runtime::Unbox;
using Tessel::Data::Record;
using Tessel::Data::Serialization;
using Tessel::Data::SerializeFieldAttribute;

// Gear, SmallGear and WideGear differ in their underlying size to show that the size does not
// reach the bytes: the value 2 of each is written as the single byte 0x02, in the form of a 32-bit
// number.
enum class Gear : std::int32_t { Sword = 1, Shield = 2 };
enum class SmallGear : std::uint8_t { A = 2 };
// Huge is 2^40, which does not fit in 32 bits, so writing it raises OverflowError although the
// enumeration itself can hold it.
enum class WideGear : std::int64_t { A = 2, Huge = std::int64_t{1} << 40 };

// The worked example of the binary form: a property, then the fields.
class Sample : public Record {
public:
    // The members are declared and registered in an order that differs from the written one, which
    // lets the expected bytes show that order.
    std::int32_t id = 0;
    std::vector<std::int16_t> tags;
    std::string GetName() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    // Not registered as a field. The bytes reach it through the Name property, that is through
    // GetName and SetName.
    std::string name;

    // Registers id before Name, yet the name comes first in the bytes because properties go ahead
    // of fields. Among the fields the order of registration holds: id, then tags. Attribute
    // applies to the member registered just before it.
    static void Register(Runtime::Assembly& assembly) {
        assembly.Class<Sample>("Tests.Sample")
            .Base<Record>()
            .Field("id", &Sample::id)
            .Attribute(SerializeFieldAttribute())
            .Property("Name", &Sample::GetName, &Sample::SetName)
            .Attribute(SerializeFieldAttribute())
            .Field("tags", &Sample::tags)
            .Attribute(SerializeFieldAttribute());
    }
};

// The smallest Inner takes two bytes, one for x and one for the length of an empty label. The
// tests on list counts rely on that minimum.
class Inner : public Record {
public:
    std::int32_t x = 0;
    std::string label;
    static void Register(Runtime::Assembly& assembly) {
        assembly.Class<Inner>("Tests.Inner")
            .Base<Record>()
            .Field("x", &Inner::x)
            .Attribute(SerializeFieldAttribute())
            .Field("label", &Inner::label)
            .Attribute(SerializeFieldAttribute());
    }
    // Compares contents, because a record that was read back is a new object and its pointer
    // differs from the one written.
    friend bool operator==(const Inner& a, const Inner& b) { return a.x == b.x && a.label == b.label; }
};

class Outer : public Record {
public:
    // Created with the record, so a default Outer can be written as it is. Setting it to null
    // makes writing raise NullReferenceError.
    std::shared_ptr<Inner> inner = std::make_shared<Inner>();
    std::int32_t y = 0;
    std::vector<std::shared_ptr<Inner>> items;
    std::vector<Gear> gears;
    std::vector<std::string> names;
    // Starts as Sword, and the round trip writes Shield, so a gear that was not read would show.
    Gear gear = Gear::Sword;
    // Filled by the constructor: reading empties it first.
    std::vector<std::int32_t> preset{9, 9};
    double weight = 0;
    char16_t letter = u'a';
    // Written as eight fixed bytes, unlike the 32-bit members, whose length depends on the value.
    std::int64_t big = 0;

    // The order of these calls is the order of the bytes, so inner comes first and big last.
    // Moving a line changes the form and breaks the check on the first four bytes in the
    // round-trip test.
    static void Register(Runtime::Assembly& assembly) {
        assembly.Class<Outer>("Tests.Outer")
            .Base<Record>()
            .Field("inner", &Outer::inner)
            .Attribute(SerializeFieldAttribute())
            .Field("y", &Outer::y)
            .Attribute(SerializeFieldAttribute())
            .Field("items", &Outer::items)
            .Attribute(SerializeFieldAttribute())
            .Field("gears", &Outer::gears)
            .Attribute(SerializeFieldAttribute())
            .Field("names", &Outer::names)
            .Attribute(SerializeFieldAttribute())
            .Field("gear", &Outer::gear)
            .Attribute(SerializeFieldAttribute())
            .Field("preset", &Outer::preset)
            .Attribute(SerializeFieldAttribute())
            .Field("weight", &Outer::weight)
            .Attribute(SerializeFieldAttribute())
            .Field("letter", &Outer::letter)
            .Attribute(SerializeFieldAttribute())
            .Field("big", &Outer::big)
            .Attribute(SerializeFieldAttribute());
    }
};

// Keyed, so the base part of Derived does not start at its address.
class Keyed : public Tessel::Data::IKey<std::int32_t>, public Inner {
public:
    // Returns the inherited x, so a call on a record that was read back also shows that x landed
    // in the right part of the object.
    std::int32_t GetKey() const override { return x; }
};

class Derived : public Keyed {
public:
    std::int16_t z = 0;
    // Registers Keyed together with Derived, since Derived names it as its base. The chain
    // Derived, Keyed, Inner, Record is what leads the serializer to the inherited x and label;
    // Inner itself is registered by the fixture before this runs.
    static void Register(Runtime::Assembly& assembly) {
        assembly.Class<Keyed>("Tests.Keyed").Base<Inner>().Interface<Tessel::Data::IKey<std::int32_t>>();
        assembly.Class<Derived>("Tests.Derived")
            .Base<Keyed>()
            .Field("z", &Derived::z)
            .Attribute(SerializeFieldAttribute())
            .Field("_hidden", &Derived::_hidden, Access::Private)
            .Attribute(SerializeFieldAttribute());
    }

private:
    // Private and without an accessor, but registered with the attribute, so it is written all the
    // same. Its default is the 0x5A expected right after the two bytes of z.
    std::uint8_t _hidden = 0x5A;
};

// Holds a fixed-length array, a type with no codec. Writing a WithArray therefore fails with an
// error that names int32[], not the record.
class WithArray : public Record {
public:
    Runtime::Array<std::int32_t> values;
    static void Register(Runtime::Assembly& assembly) {
        assembly.Class<WithArray>("Tests.WithArray")
            .Base<Record>()
            .Field("values", &WithArray::values)
            .Attribute(SerializeFieldAttribute());
    }
};

// Has no members and so takes no bytes. A list of these can claim a huge count in a few bytes,
// which is why such lists need a limit of their own.
class Empty : public Record {
public:
    static void Register(Runtime::Assembly& assembly) { assembly.Class<Empty>("Tests.Empty").Base<Record>(); }
};

// A record that holds records of its own type.
class Node : public Record {
public:
    // A node can hold itself or a long chain of nodes, so both writing and reading have to stop at
    // some depth.
    std::vector<std::shared_ptr<Node>> children;
    std::vector<std::shared_ptr<Empty>> marks;
    static void Register(Runtime::Assembly& assembly) {
        assembly.Class<Node>("Tests.Node")
            .Base<Record>()
            .Field("children", &Node::children)
            .Attribute(SerializeFieldAttribute())
            .Field("marks", &Node::marks)
            .Attribute(SerializeFieldAttribute());
    }
};

// Has a registered field with the serialize attribute but does not derive from Record. The
// attribute alone is not enough: both directions refuse this type.
class NotARecord {
public:
    std::int32_t x = 0;
    static void Register(Runtime::Assembly& assembly) {
        assembly.Class<NotARecord>("Tests.NotARecord").Field("x", &NotARecord::x).Attribute(SerializeFieldAttribute());
    }
};

// Runs the callback on a fresh stream and returns a copy of what was written. The inner block
// destroys the writer before the bytes are taken, so nothing it might still hold is missed. An
// error from the callback passes through, which the EXPECT_THROW checks depend on.
Bytes Write(const std::function<void(BinaryWriter&)>& write) {
    Runtime::MemoryStream stream;
    {
        BinaryWriter writer(stream);
        write(writer);
    }
    return stream.Bytes();
}

// Reads from `bytes` and reports how many of them were used.
template <class F>
auto Read(const Bytes& bytes, F read, std::uint64_t* used = nullptr) {
    // The stream gets its own copy of the bytes, so the caller's vector stays as it was and can be
    // compared or read again.
    Runtime::MemoryStream stream{Bytes(bytes)};
    // The lambda is called at once, so the reader is gone before the position is taken below. Its
    // result is stored, so the callback has to return a value; callbacks that have none return 0.
    auto result = [&] {
        BinaryReader reader(stream);
        return read(reader);
    }();
    // Reached only when the read succeeded. If the callback raises, the caller's number keeps its
    // earlier value.
    if (used != nullptr) *used = stream.Position();
    return result;
}

class SerializationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The static is initialised once per process, so setting up the suite again, as
        // --gtest_repeat does, registers nothing twice. InitData runs first because the test types
        // build on the library's own Record and attribute.
        static const bool registered = [] {
            Tessel::Data::InitData();
            auto& assembly = Runtime::RegisterAssembly("Tests.DataBinary");
            assembly.Enum<Gear>("Tests.Gear").Member("Sword", Gear::Sword).Member("Shield", Gear::Shield);
            assembly.Enum<SmallGear>("Tests.SmallGear").Member("A", SmallGear::A);
            assembly.Enum<WideGear>("Tests.WideGear").Member("A", WideGear::A).Member("Huge", WideGear::Huge);
            Sample::Register(assembly);
            Inner::Register(assembly);
            Outer::Register(assembly);
            // Comes after Inner, the type that the bases of Derived lead to.
            Derived::Register(assembly);
            WithArray::Register(assembly);
            Empty::Register(assembly);
            Node::Register(assembly);
            NotARecord::Register(assembly);
            return true;
        }();
        (void)registered;
    }
};

// One line of the table: the boxed value also supplies the type to write and read it with, so the
// two cannot disagree.
struct ValueRow {
    const char* label;
    Object value;
    Bytes bytes;
};

TEST_F(SerializationTest, ValuesHaveTheBytesOfTheirTypeAndReadBack) {
    // The 32-bit numbers go out in groups of seven bits, lowest first, with 0x80 set while more
    // follow: 300 is 2 * 128 + 44, so 0x2C with the flag gives 0xAC, then 0x02. A negative int is
    // taken as its unsigned pattern, so -1 needs five bytes, the last holding the four bits left
    // over. The 16-bit and 64-bit numbers have a fixed size, low byte first. Characters are UTF-8,
    // and a text starts with its length in bytes, which is 3 for two characters when one of them
    // takes two.
    const ValueRow rows[] = {
        {"int -1", Box<std::int32_t>(-1), {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
        {"int 0", Box<std::int32_t>(0), {0x00}},
        {"uint 300", Box<std::uint32_t>(300), {0xAC, 0x02}},
        {"uint max", Box<std::uint32_t>(0xFFFFFFFF), {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
        {"bool true", Box<bool>(true), {0x01}},
        {"bool false", Box<bool>(false), {0x00}},
        {"char A", Box<char16_t>(u'A'), {0x41}},
        {"char U+00E9", Box<char16_t>(u'\u00e9'), {0xC3, 0xA9}},
        {"char U+4E2D", Box<char16_t>(u'\u4e2d'), {0xE4, 0xB8, 0xAD}},
        {"byte", Box<std::uint8_t>(0xFE), {0xFE}},
        {"sbyte", Box<std::int8_t>(-2), {0xFE}},
        {"short -2", Box<std::int16_t>(-2), {0xFE, 0xFF}},
        {"ushort", Box<std::uint16_t>(0x1234), {0x34, 0x12}},
        {"long -2", Box<std::int64_t>(-2), {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"ulong", Box<std::uint64_t>(1), {0x01, 0, 0, 0, 0, 0, 0, 0}},
        {"float 1", Box<float>(1.0F), {0x00, 0x00, 0x80, 0x3F}},
        {"double 1", Box<double>(1.0), {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"empty string", Box<std::string>(""), {0x00}},
        {"string", Box<std::string>("h\u00e9"), {0x03, 0x68, 0xC3, 0xA9}},
        {"enum 2", Box(Gear::Shield), {0x02}},
        {"byte enum 2", Box(SmallGear::A), {0x02}},
        {"long enum 2", Box(WideGear::A), {0x02}},
        {"enum -1", Box(static_cast<Gear>(-1)), {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
        {"list", Box(std::vector<std::int16_t>{1, -1}), {0x02, 0x01, 0x00, 0xFF, 0xFF}},
        {"empty list", Box(std::vector<std::string>{}), {0x00}},
        {"list of records", Box(std::vector<std::shared_ptr<Inner>>{std::make_shared<Inner>()}), {0x01, 0x00, 0x00}},
    };
    for (const ValueRow& row : rows) {
        // Names the row in a failure message, since all rows share the same assertions.
        SCOPED_TRACE(row.label);
        const Runtime::Type& type = *row.value.GetType();
        EXPECT_EQ(Write([&](BinaryWriter& w) { Serialization::WriteObject(w, row.value, type); }), row.bytes);
        std::uint64_t used = 0;
        const Object back = Read(row.bytes, [&](BinaryReader& r) { return Serialization::ReadObject(r, type); }, &used);
        // The value has to use up its bytes exactly. A reader that stopped early or ran on would
        // shift whatever follows it in a record.
        EXPECT_EQ(used, row.bytes.size());
        // Types are compared by address, as each has one Type object. This is an ASSERT because
        // the next line writes the value as that type.
        ASSERT_EQ(back.GetType(), &type);
        // Writing the value again compares it with the original through its bytes, so one check
        // serves all the rows, including lists of record pointers.
        EXPECT_EQ(Write([&](BinaryWriter& w) { Serialization::WriteObject(w, back, type); }), row.bytes);
    }
}

TEST_F(SerializationTest, ReadingAcceptsWhatWritingNeverMakes) {
    // The writer makes 0x00 or 0x01 for a bool, but the reader takes the nonzero 0x02 as true.
    EXPECT_TRUE(Unbox<bool>(Read({0x02}, [](BinaryReader& r) { return Serialization::ReadObject(r, TypeOf<bool>()); })));
    // Every 32-bit number is an enumeration value, named or not.
    EXPECT_EQ(Unbox<Gear>(Read({0x07}, [](BinaryReader& r) { return Serialization::ReadObject(r, TypeOf<Gear>()); })),
              static_cast<Gear>(7));
    // A longer form of a small number, and a negative list count that reads no items.
    EXPECT_EQ(Unbox<std::int32_t>(Read({0x81, 0x00}, [](BinaryReader& r) {
                  return Serialization::ReadObject(r, TypeOf<std::int32_t>());
              })),
              1);
    // These five bytes are the count -1.
    const Object list = Read({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, [](BinaryReader& r) {
        return Serialization::ReadObject(r, TypeOf<std::vector<std::int32_t>>());
    });
    EXPECT_TRUE(Unbox<std::vector<std::int32_t>>(list).empty());
}

TEST_F(SerializationTest, MissingAndEmptyListsAreBothCountZeroAndReadAsEmptyLists) {
    const auto& element = TypeOf<std::int32_t>();
    // A null Object stands for a missing list. The form does not tell it from an empty one, so a
    // list that was missing comes back empty.
    EXPECT_EQ(Write([&](BinaryWriter& w) { Serialization::WriteList(w, Object(), element); }), Bytes{0x00});
    EXPECT_EQ(Write([&](BinaryWriter& w) { Serialization::WriteList(w, Box(std::vector<std::int32_t>{}), element); }),
              Bytes{0x00});

    // Starts as null, so ReadList has to create the list itself and takes its type from the
    // element type.
    Object missing;
    Read({0x00}, [&](BinaryReader& r) {
        Serialization::ReadList(r, missing, element);
        return 0;
    });
    ASSERT_EQ(missing.GetType(), &TypeOf<std::vector<std::int32_t>>());
    EXPECT_TRUE(Unbox<std::vector<std::int32_t>>(missing).empty());

    // A list given is cleared and refilled; a fixed-length one is replaced.
    Object given = Box(std::vector<std::int32_t>{5, 6});
    // Kept to tell refilling from replacing: after the read the same vector must hold 7 where it
    // held 5 and 6. Code that keeps a pointer to the list goes on seeing its content.
    void* const address = given.Address();
    Read({0x01, 0x07}, [&](BinaryReader& r) {
        Serialization::ReadList(r, given, element);
        return 0;
    });
    EXPECT_EQ(given.Address(), address);
    EXPECT_EQ(Unbox<std::vector<std::int32_t>>(given), std::vector<std::int32_t>{7});
    // An array cannot be cleared and refilled to another length, so the Object passed in ends up
    // holding a vector, and its type changes.
    Object fixed = Box(Runtime::Array<std::int32_t>{1});
    Read({0x01, 0x07}, [&](BinaryReader& r) {
        Serialization::ReadList(r, fixed, element);
        return 0;
    });
    EXPECT_EQ(fixed.GetType(), &TypeOf<std::vector<std::int32_t>>());
}

TEST_F(SerializationTest, TheWorkedExampleRecord) {
    auto sample = std::make_shared<Sample>();
    sample->SetName("ab");
    sample->id = 5;
    sample->tags = {1, -1};
    const Bytes bytes = Write([&](BinaryWriter& w) { Serialization::WriteRecord(w, sample); });
    // Length 2 and the letters a and b, then id 5, then the count 2 and the two items as 16-bit
    // numbers, low byte first: nine bytes in all. There are no member names or type marks between
    // them, so reader and writer must agree on the order.
    EXPECT_EQ(bytes, (Bytes{0x02, 0x61, 0x62, 0x05, 0x02, 0x01, 0x00, 0xFF, 0xFF}));

    const auto back = Read(bytes, [](BinaryReader& r) { return Serialization::ReadRecord<Sample>(r); });
    EXPECT_EQ(back->GetName(), "ab");
    EXPECT_EQ(back->id, 5);
    EXPECT_EQ(back->tags, (std::vector<std::int16_t>{1, -1}));
}

TEST_F(SerializationTest, NestedRecordsAndListsRoundTrip) {
    auto outer = std::make_shared<Outer>();
    outer->inner->x = 3;
    outer->inner->label = "in";
    outer->y = -4;
    // The items get labels of length 0, 1 and 2, so they differ in size and a reader that lost its
    // place would show it.
    for (int i = 0; i < 3; ++i) {
        auto item = std::make_shared<Inner>();
        item->x = i;
        item->label = std::string(static_cast<std::size_t>(i), 'z');
        outer->items.push_back(item);
    }
    outer->gears = {Gear::Shield, Gear::Sword};
    // Covers a text of no bytes, one with three bytes to a character and a plain one.
    outer->names = {"", "\u4e2d\u6587", "x"};
    outer->gear = Gear::Shield;
    // Differs from the two nines of the constructor. If reading only appended, the result would be
    // 9, 9, 1.
    outer->preset = {1};
    outer->weight = 2.5;
    outer->letter = u'\u00e9';
    // The value is -2^40, beyond 32 bits, so a cut to a smaller number would be seen.
    outer->big = -(std::int64_t{1} << 40);

    const Bytes bytes = Write([&](BinaryWriter& w) { Serialization::WriteRecord(w, outer); });
    // The nested record comes first, inline: x, then its label.
    EXPECT_EQ((Bytes(bytes.begin(), bytes.begin() + 4)), (Bytes{0x03, 0x02, 'i', 'n'}));
    std::uint64_t used = 0;
    const auto back = Read(bytes, [](BinaryReader& r) { return Serialization::ReadRecord<Outer>(r); }, &used);
    // Shows that the last member ended where the bytes end.
    EXPECT_EQ(used, bytes.size());
    EXPECT_EQ(*back->inner, *outer->inner);
    EXPECT_EQ(back->y, -4);
    // An ASSERT, because the loop below indexes the items.
    ASSERT_EQ(back->items.size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(*back->items[i], *outer->items[i]);
    EXPECT_EQ(back->gears, outer->gears);
    EXPECT_EQ(back->names, outer->names);
    EXPECT_EQ(back->gear, Gear::Shield);
    EXPECT_EQ(back->preset, std::vector<std::int32_t>{1});
    EXPECT_EQ(back->weight, 2.5);
    EXPECT_EQ(back->letter, u'\u00e9');
    EXPECT_EQ(back->big, outer->big);

    // A record the constructor filled is emptied before its items are read.
    outer->preset.clear();
    // Now the list has the count 0. Reading it must still remove the nines, so a count of zero
    // cannot be treated as nothing to do.
    const Bytes noPreset = Write([&](BinaryWriter& w) { Serialization::WriteRecord(w, outer); });
    EXPECT_TRUE(Read(noPreset, [](BinaryReader& r) { return Serialization::ReadRecord<Outer>(r); })->preset.empty());
}

TEST_F(SerializationTest, InheritedMembersFollowTheOwnOnesAndReachTheirPartOfTheRecord) {
    auto derived = std::make_shared<Derived>();
    derived->z = -2;
    derived->x = 3;
    derived->label = "a";
    // Own z and the own private field, then the base's x and label.
    const Bytes bytes = Write([&](BinaryWriter& w) { Serialization::WriteRecord(w, derived); });
    // z is -2 in two bytes, 0xFE 0xFF, then 0x5A for the private field, 0x03 for x, and 0x01 with
    // the letter for the label. Keyed adds no bytes, having no registered members.
    EXPECT_EQ(bytes, (Bytes{0xFE, 0xFF, 0x5A, 0x03, 0x01, 'a'}));
    // Seen through its base, the record still writes as what it is.
    const std::shared_ptr<Inner> asBase = derived;
    // The pointer is to Inner, but the object's own type decides. Writing by the pointer's type
    // would give just the last three bytes.
    EXPECT_EQ(Write([&](BinaryWriter& w) { Serialization::WriteRecord(w, asBase); }), bytes);

    const auto back = Read(bytes, [](BinaryReader& r) { return Serialization::ReadRecord<Derived>(r); });
    EXPECT_EQ(back->z, -2);
    EXPECT_EQ(back->x, 3);
    EXPECT_EQ(back->label, "a");
    // Goes through the virtual call of the key interface, which sits ahead of Inner in the object.
    // A member written at the wrong offset would be likely to damage it or give another number.
    EXPECT_EQ(back->GetKey(), 3);
}

TEST_F(SerializationTest, WritingFailsForValuesTheFormCannotHold) {
    const auto missingInner = std::make_shared<Outer>();
    missingInner->inner = nullptr;
    // The nested record has no mark for being absent, so a null one is an error, while a null list
    // is written as count 0.
    EXPECT_THROW(Write([&](BinaryWriter& w) { Serialization::WriteRecord(w, missingInner); }), Runtime::NullReferenceError);
    EXPECT_THROW(Write([&](BinaryWriter& w) { Serialization::WriteRecord(w, Object()); }), Runtime::NullReferenceError);
    EXPECT_THROW(Write([&](BinaryWriter& w) { Serialization::WriteObject(w, Object(), TypeOf<std::int32_t>()); }),
                 Runtime::NullReferenceError);
    // The value 1 would fit in an int, but the boxed type has to match the type asked for; nothing
    // is converted.
    EXPECT_THROW(Write([&](BinaryWriter& w) { Serialization::WriteObject(w, Box<std::int64_t>(1), TypeOf<std::int32_t>()); }),
                 Runtime::InvalidCastError);
    // A null text raises ArgumentError, where a null int above raises NullReferenceError. Callers
    // that catch one of them do not get the other.
    EXPECT_THROW(Write([&](BinaryWriter& w) { Serialization::WriteObject(w, Object(), TypeOf<std::string>()); }),
                 Runtime::ArgumentError);
    // 0xD800 is half of a surrogate pair and has no UTF-8 form by itself.
    EXPECT_THROW(Write([&](BinaryWriter& w) { Serialization::WriteObject(w, Box<char16_t>(0xD800), TypeOf<char16_t>()); }),
                 Runtime::ArgumentError);
    EXPECT_THROW(Write([&](BinaryWriter& w) { Serialization::WriteObject(w, Box(WideGear::Huge), TypeOf<WideGear>()); }),
                 Runtime::OverflowError);

    // A record that holds itself would nest without end.
    auto loop = std::make_shared<Node>();
    loop->children.push_back(loop);
    EXPECT_THROW(Write([&](BinaryWriter& w) { Serialization::WriteRecord(w, loop); }), Runtime::InvalidOperationError);
    // The node owns itself through a shared_ptr. Emptying the list breaks that cycle, so the node
    // can be freed when the test ends.
    loop->children.clear();

    // Returns the text of the error, or a fixed phrase when nothing was raised, so a missing error
    // shows up as a plain mismatch of strings.
    const auto message = [](const std::function<void(BinaryWriter&)>& write) {
        try {
            Write(write);
        } catch (const Runtime::Error& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    // The message names the type of the member that failed, in the runtime's spelling, which is
    // int32[] for the array.
    EXPECT_EQ(message([](BinaryWriter& w) { Serialization::WriteRecord(w, std::make_shared<WithArray>()); }),
              "Serialization.WriteObject(int32[]) writeFunc not found");
    EXPECT_EQ(message([](BinaryWriter& w) {
                  Serialization::WriteObject(w, Box(std::map<std::int32_t, std::int32_t>{}),
                                             TypeOf<std::map<std::int32_t, std::int32_t>>());
              }),
              "Serialization.WriteObject(map<int32,int32>) writeFunc not found");
    // The type appears by its short name, without the Tests prefix used at registration.
    EXPECT_EQ(message([](BinaryWriter& w) {
                  Serialization::WriteObject(w, Box(std::make_shared<NotARecord>()), TypeOf<NotARecord>());
              }),
              "Serialization.WriteObject(NotARecord) writeFunc not found");
    const Bytes any{0x00};
    try {
        Read(any, [](BinaryReader& r) { return Serialization::ReadObject(r, TypeOf<Runtime::Array<std::int32_t>>()); });
        // Reached only if no error was raised; without it the test would pass in that case.
        ADD_FAILURE() << "no error";
    } catch (const Runtime::Error& error) {
        EXPECT_STREQ(error.what(), "Serialization.ReadObject(int32[]) readFunc not found");
    }
}

TEST_F(SerializationTest, ReadingFailsOnDamagedBytesAndOnTypesItCannotMake) {
    struct Case {
        const char* label;
        Bytes bytes;
        const Runtime::Type* type;
        // Holds the whole assertion, because EXPECT_THROW needs the error class at compile time
        // and a table row cannot store a class.
        std::function<void(const std::function<void()>&)> expect;
    };
    // Builds that assertion for one error class. The pointer passed in is null and is never
    // followed; its type alone lets the compiler deduce E.
    const auto raises = []<class E>(E*) {
        return [](const std::function<void()>& call) { EXPECT_THROW(call(), E); };
    };
    // The kind of damage decides the error. A number whose last byte still promises another ends
    // the stream, while one that runs past five bytes is a format error. In the short list row, an
    // empty name and id 0 are followed by a count of three 16-bit items, six bytes, of which two
    // are there. In the nesting row each 0x01 is a count of one child, so every byte opens a
    // further level until the depth limit stops it.
    const Case cases[] = {
        {"end inside an int", {0x80}, &TypeOf<std::int32_t>(), raises(static_cast<Runtime::EndOfStreamError*>(nullptr))},
        {"six-byte int", {0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, &TypeOf<std::int32_t>(),
         raises(static_cast<Runtime::FormatError*>(nullptr))},
        {"negative text length", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, &TypeOf<std::string>(),
         raises(static_cast<Runtime::IOError*>(nullptr))},
        {"text longer than the bytes", {0x05, 'a'}, &TypeOf<std::string>(),
         raises(static_cast<Runtime::EndOfStreamError*>(nullptr))},
        {"typed list count beyond the bytes", {0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x01}, &TypeOf<Sample>(),
         raises(static_cast<Runtime::EndOfStreamError*>(nullptr))},
        {"record list count beyond the bytes", {0xFF, 0xFF, 0xFF, 0xFF, 0x07}, &TypeOf<std::vector<std::shared_ptr<Empty>>>(),
         raises(static_cast<Runtime::IOError*>(nullptr))},
        {"short list beyond the bytes", {0x00, 0x00, 0x03, 0x01, 0x00}, &TypeOf<Sample>(),
         raises(static_cast<Runtime::IOError*>(nullptr))},
        {"nesting without end", Bytes(200, 0x01), &TypeOf<Node>(),
         raises(static_cast<Runtime::InvalidOperationError*>(nullptr))},
        {"abstract record", {0x00}, &TypeOf<Record>(), raises(static_cast<Runtime::InvalidOperationError*>(nullptr))},
        {"not a record", {0x00}, &TypeOf<NotARecord>(), raises(static_cast<Runtime::Error*>(nullptr))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // ReadObject takes the type at run time, so a single call covers all the rows.
        c.expect([&] { Read(c.bytes, [&](BinaryReader& r) { return Serialization::ReadObject(r, *c.type); }); });
    }
    // Types it cannot make fail before a byte is read.
    for (const Runtime::Type* type : {&TypeOf<Record>(), &TypeOf<NotARecord>()}) {
        SCOPED_TRACE(type->Name());
        // The stream is made here and not by the Read helper, which reports no position when the
        // call raises.
        Runtime::MemoryStream stream{Bytes{0x00}};
        {
            BinaryReader reader(stream);
            EXPECT_ANY_THROW(Serialization::ReadRecord(reader, *type));
        }
        // The type is refused before the stream moves, so the caller could still read the same
        // bytes as something else.
        EXPECT_EQ(stream.Position(), 0U);
    }
}

TEST_F(SerializationTest, ACountBeyondTheBytesIsRefusedBeforeAnythingIsMade) {
    // Starts from a null list, so ReadList creates one of the element type, and passes on the
    // number of bytes used.
    const auto readList = [](const Bytes& bytes, const Runtime::Type& element, std::uint64_t* used = nullptr) {
        Object list;
        Read(
            bytes,
            [&](BinaryReader& r) {
                Serialization::ReadList(r, list, element);
                return 0;
            },
            used);
        return list;
    };
    // Three doubles need 24 bytes, a record of an int and a text at least two each.
    EXPECT_THROW(readList({0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23},
                          TypeOf<double>()),
                 Runtime::IOError);
    // Five bytes follow the count where three records need at least six.
    EXPECT_THROW(readList({0x03, 0x01, 0x00, 0x02, 0x00, 0x03}, TypeOf<Inner>()), Runtime::IOError);
    // One byte more and the same count is accepted: x is 1, 2 and 3, each followed by an empty
    // label.
    EXPECT_EQ(Unbox<std::vector<std::shared_ptr<Inner>>>(readList({0x03, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00}, TypeOf<Inner>()))
                  .size(),
              3U);

    // Records without members take no bytes: a few read with nothing after them, a count of
    // 2^31 - 1 is refused, and the writer will not write a list the reader would refuse.
    std::uint64_t used = 0;
    EXPECT_EQ(Unbox<std::vector<std::shared_ptr<Empty>>>(readList({0x03}, TypeOf<Empty>(), &used)).size(), 3U);
    // Just the count was read; the three records took nothing.
    EXPECT_EQ(used, 1U);
    EXPECT_THROW(readList({0xFF, 0xFF, 0xFF, 0xFF, 0x07}, TypeOf<Empty>()), Runtime::IOError);
    // The vector starts as 5000 null pointers, so the loop gives each slot a record. The count
    // alone must then be what the writer refuses.
    std::vector<std::shared_ptr<Empty>> many(5000);
    for (auto& item : many) item = std::make_shared<Empty>();
    EXPECT_THROW(Write([&](BinaryWriter& w) { Serialization::WriteList(w, Box(many), TypeOf<Empty>()); }),
                 Runtime::InvalidOperationError);
}

TEST_F(SerializationTest, ARegisteredCodecWinsOverBoundMembersAndFixedRulesButNotListCounts) {
    auto outer = std::make_shared<Outer>();
    outer->y = 1;
    // Bind Outer's members first, so that the codec below must unbind them.
    const Bytes before = Write([&](BinaryWriter& w) { Serialization::WriteRecord(w, outer); });

    {
        // Whatever is registered up to the closing brace is undone there, also when an assertion
        // or error leaves the block early.
        const Serialization::CodecScope scope;  // back to the built-in codecs for the other tests
        // Writes an int in four fixed bytes, which no int in the built-in form of the values used
        // here takes, so the size shows which codec ran.
        const auto fixedInt = [](BinaryWriter& w, const Object& obj) { w.WriteInt32(Unbox<std::int32_t>(obj)); };
        const auto readFixedInt = [](BinaryReader& r) { return Box<std::int32_t>(r.ReadInt32()); };
        Serialization::Register<std::int32_t>(fixedInt, readFixedInt);
        const Bytes after = Write([&](BinaryWriter& w) { Serialization::WriteRecord(w, outer); });

        // Enumerations are written through the codec for int, so replacing that one changes them
        // too: 2 becomes four bytes.
        EXPECT_EQ(Write([](BinaryWriter& w) { Serialization::WriteObject(w, Box(Gear::Shield), TypeOf<Gear>()); }),
                  (Bytes{0x02, 0x00, 0x00, 0x00}));
        // The item 7 uses the new codec, but the count in front stays one byte. Counts belong to
        // the list rule and do not go through the table.
        EXPECT_EQ(Write([](BinaryWriter& w) {
                      Serialization::WriteObject(w, Box(std::vector<std::int32_t>{7}), TypeOf<std::vector<std::int32_t>>());
                  }),
                  (Bytes{0x01, 0x07, 0x00, 0x00, 0x00}));
        // inner.x, y, the gear and the preset item each grow to four bytes.
        EXPECT_EQ(after.size(), before.size() + 4 * 3 + 3 * 1);
        const auto back = Read(after, [](BinaryReader& r) { return Serialization::ReadRecord<Outer>(r); });
        EXPECT_EQ(back->y, 1);
        // Two items, not four: the constructor's nines were removed before the written ones were
        // read.
        EXPECT_EQ(back->preset, (std::vector<std::int32_t>{9, 9}));

        // A codec for a record type wins over the record rule.
        Serialization::Register<Inner>([](BinaryWriter& w, const Object&) { w.WriteByte(0xAA); },
                                       [](BinaryReader& r) {
                                           r.ReadByte();
                                           return Box(std::make_shared<Inner>());
                                       });
        EXPECT_EQ(Write([](BinaryWriter& w) { Serialization::WriteObject(w, Box(std::make_shared<Inner>()), TypeOf<Inner>()); }),
                  Bytes{0xAA});

        // A codec for a list type is what writes and reads a member of that type.
        Serialization::Register<std::vector<std::int16_t>>(
            [](BinaryWriter& w, const Object& obj) { w.WriteInt16(static_cast<std::int16_t>(Unbox<std::vector<std::int16_t>>(obj).size())); },
            [](BinaryReader& r) { return Box(std::vector<std::int16_t>(static_cast<std::size_t>(r.ReadInt16()), 7)); });
        auto sample = std::make_shared<Sample>();
        sample->tags = {1, 2, 3};
        const Bytes withListCodec = Write([&](BinaryWriter& w) { Serialization::WriteRecord(w, sample); });
        // The tags are the last member of Sample, so its final two bytes are the codec's 16-bit
        // count of 3.
        EXPECT_EQ(Bytes(withListCodec.end() - 2, withListCodec.end()), (Bytes{0x03, 0x00}));
        EXPECT_EQ(Read(withListCodec, [](BinaryReader& r) { return Serialization::ReadRecord<Sample>(r); })->tags,
                  (std::vector<std::int16_t>{7, 7, 7}));
    }
    // The scope has ended, and the same record gives the first bytes again. This also shows that
    // members bound while the other codecs were active are not kept.
    EXPECT_EQ(Write([&](BinaryWriter& w) { Serialization::WriteRecord(w, outer); }), before);
}

}  // namespace
