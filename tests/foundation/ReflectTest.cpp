/*
 * Checks how Reflect answers questions about runtime types: generic arguments, fields, data
 * members, attributes, assemblies and walks over loaded types. Two record types, one derived from
 * the other, are registered once by Records() and mix access levels, statics and a property, so
 * the rules on visibility and inheritance show up in the results. Tests built on the ReflectTest
 * fixture get that registration from SetUp; the others use types that don't need it or register
 * their own. Types are compared by address, which relies on TypeOf giving the same object for the
 * same type. Registrations and static members outlive a single test, so some tests scope or reset
 * them.
 */
#include "tessel/Reflect.h"

#include "runtime/Assembly.h"
#include "tessel/MultiDictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Runtime::Access;
using Runtime::BindingFlags;
using Runtime::Box;
using Runtime::Object;
using Runtime::Type;
using Runtime::TypeOf;
using Runtime::Unbox;
using Tessel::Reflect;

// Mark carrying a title, so a test can tell which of several marks a lookup returned: "base" sits
// on the base type and "id" on a field.
struct Column : Runtime::Attribute {
    explicit Column(std::string title_) : title(std::move(title_)) {}
    std::string title;
};
// Derives from Column so that a search for Column must also accept this kind, while a search for
// KeyColumn must not accept a plain Column.
struct KeyColumn : Column {
    using Column::Column;
};

enum class Color : std::int32_t { Red = 0, Green = 1 };

// Root of the test hierarchy. It has public, protected and private instance fields plus a static
// one, because the lookups under test treat these cases differently once they start from the
// derived type.
class BaseRecord {
public:
    virtual ~BaseRecord() = default;
    std::int32_t shared = 0;
    std::string Label;
    static std::int32_t baseCount;

    // Registration is a static member because it takes the addresses of guarded and hidden, which
    // code outside the class may not name. The order of the Field calls is the order in which
    // GetFields is later expected to list them.
    static void Register(Runtime::Assembly& assembly) {
        assembly.Class<BaseRecord>("Tests.BaseRecord")
            .Attribute(Column("base"))
            .Field("shared", &BaseRecord::shared)
            .Field("Label", &BaseRecord::Label)
            .Field("guarded", &BaseRecord::guarded, Access::Protected)
            .Field("hidden", &BaseRecord::hidden, Access::Private)
            .StaticField("baseCount", &BaseRecord::baseCount);
    }

protected:
    std::int32_t guarded = 0;

private:
    std::int32_t hidden = 0;
};
std::int32_t BaseRecord::baseCount = 0;

// Adds a property registered as "Label", the same name as the base's public field. That clash lets
// the tests show that a member lookup prefers the property while a field listing still reports the
// base's field.
class DerivedRecord : public BaseRecord {
public:
    std::int32_t id = 0;
    std::string text = "unset";
    Object any;
    Color color = Color::Red;
    std::vector<std::int32_t> list;
    static std::int32_t total;

    // The getter adds brackets that the setter doesn't strip, so stored "3" reads back as "[3]".
    // Tests that want the stored text must use RawLabel().
    std::string GetLabel() const { return "[" + label + "]"; }
    void SetLabel(std::string value) { label = std::move(value); }
    // Registered without a setter, which makes it the case for writing to a read-only property.
    std::int32_t GetFixed() const { return 7; }
    const std::string& RawLabel() const { return label; }

    static void Register(Runtime::Assembly& assembly) {
        // An Attribute call marks whatever was registered just before it. Here it follows
        // Field("id"), so the mark belongs to that field and the type itself stays unmarked; in
        // BaseRecord it follows Class, so the mark belongs to the type.
        assembly.Class<DerivedRecord>("Tests.DerivedRecord")
            .Base<BaseRecord>()
            .Field("id", &DerivedRecord::id)
            .Attribute(KeyColumn("id"))
            .Field("text", &DerivedRecord::text)
            .Field("any", &DerivedRecord::any)
            .Field("color", &DerivedRecord::color)
            .Field("list", &DerivedRecord::list)
            .Field("_own", &DerivedRecord::_own, Access::Private)
            .StaticField("total", &DerivedRecord::total)
            .Property("Label", &DerivedRecord::GetLabel, &DerivedRecord::SetLabel)
            .Property("Fixed", &DerivedRecord::GetFixed);
    }

private:
    std::int32_t _own = 0;
    std::string label;
};
std::int32_t DerivedRecord::total = 0;

template <class A, class B, class C>
struct Triple {};

}  // namespace

// A generic type of three arguments, described the way a header describes its own generic types.
template <class A, class B, class C>
struct Runtime::TypeDescriber<Triple<A, B, C>> {
    // The specialization sits at global scope because it must be declared in a namespace that
    // encloses Runtime, which the unnamed namespace doesn't. It lists the arguments by position,
    // so for Triple<int32, string, double> position 2 is double.
    static void Describe(TypeSetup& setup) {
        setup.Kind(TypeKind::Class)
            .Name("Triple")
            .GenericArguments({&TypeOf<A>(), &TypeOf<B>(), &TypeOf<C>()})
            .Defined(true);
    }
};

namespace {

const Runtime::Assembly& Records() {
    // A function-local static runs its initializer once, on the first call, so any number of tests
    // may call Records() without registering the types twice. The explicit return type matters:
    // without it the lambda would deduce a value and try to copy the assembly.
    static const Runtime::Assembly& assembly = []() -> const Runtime::Assembly& {
        auto& created = Runtime::RegisterAssembly("Tests.Reflect");
        created.Enum<Color>("Tests.Color").Member("Red", Color::Red).Member("Green", Color::Green);
        BaseRecord::Register(created);
        DerivedRecord::Register(created);
        return created;
    }();
    return assembly;
}

// The two type pointers are initialized when the fixture is constructed, which is before SetUp
// runs. In the first such test they are therefore taken ahead of registration and must still
// describe the types afterwards.
class ReflectTest : public ::testing::Test {
protected:
    void SetUp() override { Records(); }
    const Type* derived = &TypeOf<DerivedRecord>();
    const Type* base = &TypeOf<BaseRecord>();
};

// Keeps the order and any repeats of the list, so comparing the result checks sequence and
// duplicates as well as content.
std::vector<std::string> Names(const Reflect::FieldList& fields) {
    std::vector<std::string> names;
    for (const auto* field : fields) names.push_back(field->Name());
    return names;
}

// A null expected type means that the type has no argument at that index.
struct ArgumentRow {
    const char* label;
    const Type* type;
    std::int32_t index;
    const Type* expected;
};

TEST(Reflect, GenericArgumentsByPositionAndNoneForArraysOrMissingPositions) {
    const Type* i32 = &TypeOf<std::int32_t>();
    const Type* text = &TypeOf<std::string>();
    const Type* list = &TypeOf<std::vector<std::int32_t>>();
    const Type* map = &TypeOf<std::map<std::string, std::int32_t>>();
    const Type* triple = &TypeOf<Triple<std::int32_t, std::string, double>>();
    const Type* array = &TypeOf<Runtime::Array<std::int32_t>>();
    // An index past the last argument yields null rather than an error: a vector has one argument,
    // so index 1 is null, and index 5 of a three-argument type is null too. Arrays count as having
    // no generic arguments even though they have an element type.
    const ArgumentRow rows[] = {
        {"list 0", list, 0, i32},
        {"list 1", list, 1, nullptr},
        {"map 1", map, 1, i32},
        {"map 0", map, 0, text},
        {"triple 2", triple, 2, &TypeOf<double>()},
        {"triple 5", triple, 5, nullptr},
        {"array 0", array, 0, nullptr},
        {"scalar 0", i32, 0, nullptr},
    };
    for (const ArgumentRow& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(Reflect::GetGenericArgAt(row.type, row.index), row.expected);
    }
    // The fixed-position helpers must agree with GetGenericArgAt for indexes 0, 1 and 2, including
    // null for a missing position.
    EXPECT_EQ(Reflect::GetGenericArg0(map), text);
    EXPECT_EQ(Reflect::GetGenericArg1(list), nullptr);
    EXPECT_EQ(Reflect::GetGenericArg2(triple), &TypeOf<double>());
    EXPECT_EQ(Reflect::GetGenericArg0(array), nullptr);
    // A negative index is a caller error and throws, unlike an index that is too large. A null
    // type throws as well, whatever the index.
    EXPECT_THROW(Reflect::GetGenericArgAt(triple, -1), Runtime::IndexOutOfRangeError);
    EXPECT_THROW(Reflect::GetGenericArg0(nullptr), Runtime::NullReferenceError);
    EXPECT_THROW(Reflect::GetGenericArgAt(nullptr, 0), Runtime::NullReferenceError);
}

TEST(Reflect, ListAndDictionaryTests) {
    // Arrays and vectors both count as lists. A string doesn't, although it is a sequence of
    // characters.
    EXPECT_TRUE(Reflect::IsList(&TypeOf<Runtime::Array<std::string>>()));
    EXPECT_TRUE(Reflect::IsList(&TypeOf<std::vector<std::string>>()));
    EXPECT_FALSE(Reflect::IsList(&TypeOf<std::map<std::int32_t, std::int32_t>>()));
    EXPECT_FALSE(Reflect::IsList(&TypeOf<std::string>()));
    EXPECT_TRUE(Reflect::IsDictionary(&TypeOf<std::unordered_map<std::string, double>>()));
    EXPECT_TRUE(Reflect::IsDictionary(&TypeOf<std::map<std::int32_t, std::string>>()));
    EXPECT_FALSE(Reflect::IsDictionary(&TypeOf<std::vector<std::int32_t>>()));
    // These two predicates answer false for a null type, where the generic argument lookups above
    // throw.
    EXPECT_FALSE(Reflect::IsList(nullptr));
    EXPECT_FALSE(Reflect::IsDictionary(nullptr));
}

// The generic arguments name the key and a single value, whereas the dictionary description gives
// the value type as the whole list. Code that boxes a value for an untyped add has to follow the
// description, not the second generic argument.
TEST(Reflect, MultiDictionaryIsADictionaryOfItsKeyToTheListOfItsValues) {
    const Type* multi = &TypeOf<Tessel::MultiDictionary<std::string, std::int32_t>>();
    EXPECT_TRUE(Reflect::IsDictionary(multi));
    EXPECT_FALSE(Reflect::IsList(multi));
    EXPECT_EQ(multi->Name(), "MultiDictionary<string,int32>");
    EXPECT_EQ(Reflect::GetGenericArg0(multi), &TypeOf<std::string>());
    EXPECT_EQ(Reflect::GetGenericArg1(multi), &TypeOf<std::int32_t>());
    EXPECT_EQ(Reflect::GetGenericArg2(multi), nullptr);
    EXPECT_EQ(multi->Dictionary()->valueType, &TypeOf<std::vector<std::int32_t>>());

    // Untyped, a key maps to its whole list.
    const Object made = multi->CreateDefault();
    // The untyped add takes the address of the container inside the box and two boxed values. A
    // boxed vector matches the described value type; a bare int32 is the element type and is
    // rejected with ArgumentError.
    multi->Dictionary()->add(made.Address(), Box(std::string("a")), Box(std::vector<std::int32_t>{1, 2}));
    EXPECT_THROW(multi->Dictionary()->add(made.Address(), Box(std::string("b")), Box<std::int32_t>(3)),
                 Runtime::ArgumentError);
    const auto& typed = Unbox<Tessel::MultiDictionary<std::string, std::int32_t>>(made);
    // Counts keys, not values: "a" holds two values but is present once.
    ASSERT_EQ(typed.count("a"), 1U);
    EXPECT_EQ(typed.at("a"), (std::vector<std::int32_t>{1, 2}));
}

TEST_F(ReflectTest, GetFieldsListsOwnFieldsThenTheBasesIncludingTheirPrivateOnes) {
    const BindingFlags flags = BindingFlags::Instance | BindingFlags::Public | BindingFlags::NonPublic;
    // Starts out empty on purpose, because GetFields creates the list itself when the caller has
    // none.
    std::optional<Reflect::FieldList> fields;
    Reflect::GetFields(derived, flags, true, fields);
    ASSERT_TRUE(fields.has_value());
    // Own fields come first in registration order, then the base's. The base's private "hidden" is
    // included, which GetDataMember refuses when asked through the derived type.
    EXPECT_EQ(Names(*fields), (std::vector<std::string>{"id", "text", "any", "color", "list", "_own", "shared", "Label",
                                                        "guarded", "hidden"}));

    std::optional<Reflect::FieldList> own;
    // With the third argument false the listing stops at the type itself, so the four inherited
    // names disappear.
    Reflect::GetFields(derived, flags, false, own);
    EXPECT_EQ(Names(*own), (std::vector<std::string>{"id", "text", "any", "color", "list", "_own"}));

    std::optional<Reflect::FieldList> publicOnly;
    // Dropping NonPublic removes "_own", "guarded" and "hidden". The inherited "Label" stays,
    // because a property of the same name doesn't hide a field here.
    Reflect::GetFields(derived, BindingFlags::Instance | BindingFlags::Public, true, publicOnly);
    EXPECT_EQ(Names(*publicOnly), (std::vector<std::string>{"id", "text", "any", "color", "list", "shared", "Label"}));

    std::optional<Reflect::FieldList> statics;
    // Static without Instance selects just the statics. The walk still climbs, so "baseCount" is
    // listed after "total"; a single static lookup with GetDataMember doesn't climb.
    Reflect::GetFields(derived, BindingFlags::Static | BindingFlags::Public, true, statics);
    EXPECT_EQ(Names(*statics), (std::vector<std::string>{"total", "baseCount"}));

    EXPECT_THROW(Reflect::GetFields(nullptr, flags, true, fields), Runtime::NullReferenceError);
}

TEST_F(ReflectTest, GetFieldsAppendsToTheCallersListAndAPredicateFilters) {
    const BindingFlags flags = BindingFlags::Instance | BindingFlags::Public;
    std::optional<Reflect::FieldList> fields;
    Reflect::GetFields(base, flags, false, fields);
    // Passing a list that already has entries extends it without clearing or removing duplicates:
    // two names plus the same two give four. Callers reusing a list must empty it themselves.
    Reflect::GetFields(base, flags, false, fields);
    EXPECT_EQ(Names(*fields), (std::vector<std::string>{"shared", "Label", "shared", "Label"}));

    std::optional<Reflect::FieldList> none;
    // A predicate that turns everything down still leaves a created, empty list, so callers can't
    // read an unset optional as "nothing matched".
    Reflect::GetFields(derived, flags, true, none, [](const Runtime::FieldInfo*) { return false; });
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());

    std::optional<Reflect::FieldList> texts;
    // The predicate sees inherited fields too. It compares type addresses, keeping "text" from the
    // derived type and "Label" from the base.
    Reflect::GetFields(derived, flags, true, texts,
                       [](const Runtime::FieldInfo* field) { return &field->ValueType() == &TypeOf<std::string>(); });
    EXPECT_EQ(Names(*texts), (std::vector<std::string>{"text", "Label"}));
}

TEST_F(ReflectTest, GetDataMemberPrefersThePropertyAndStaticLookupsStayOnTheType) {
    // Both a property on the derived type and a field on its base answer to "Label". The property
    // wins when starting from the derived type; starting from the base, just the field is there.
    const Runtime::DataMember* label = Reflect::GetDataMember(derived, "Label", false);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Kind(), Runtime::MemberKind::Property);
    EXPECT_EQ(label->DeclaringType(), derived);
    EXPECT_EQ(Reflect::GetDataMember(base, "Label", false)->Kind(), Runtime::MemberKind::Field);

    // Protected members of a base are reachable and keep the base as their declaring type. A
    // base's private field is not, while the type's own private field is.
    EXPECT_EQ(Reflect::GetDataMember(derived, "guarded", false)->DeclaringType(), base);
    EXPECT_EQ(Reflect::GetDataMember(derived, "hidden", false), nullptr) << "a base's private field";
    EXPECT_EQ(Reflect::GetDataMember(derived, "_own", false)->GetAccess(), Access::Private);
    // Static lookups look at the named type alone, so "baseCount" is found on the base and not
    // through the derived type.
    EXPECT_EQ(Reflect::GetDataMember(derived, "baseCount", true), nullptr) << "a static of the base";
    EXPECT_NE(Reflect::GetDataMember(base, "baseCount", true), nullptr);
    EXPECT_NE(Reflect::GetDataMember(derived, "total", true), nullptr);
    // The last argument selects one kind of member rather than widening the search: a static asked
    // for as an instance member is not found.
    EXPECT_EQ(Reflect::GetDataMember(derived, "total", false), nullptr);
    EXPECT_EQ(Reflect::GetDataMember(derived, "ID", false), nullptr) << "names match in letter case";
    // A null type or an absent name gives null instead of throwing, so the caller needs just one
    // check on the result.
    EXPECT_EQ(Reflect::GetDataMember(nullptr, "id", false), nullptr);
    EXPECT_EQ(Reflect::GetDataMember(derived, std::nullopt, false), nullptr);
}

TEST_F(ReflectTest, GetDataMemebersAlignsItsResultWithTheNames) {
    // Slot 0 is a real member, slot 1 an absent name and slot 2 an unknown one. Both failures
    // leave null in their own slot, so index i of the result still belongs to index i of the
    // names.
    const Runtime::Array<std::optional<std::string>> names{std::string("id"), std::nullopt, std::string("nothing")};
    const auto members = Reflect::GetDataMemebers(derived, &names, false);
    ASSERT_TRUE(members.has_value());
    ASSERT_EQ(members->size(), 3U);
    EXPECT_EQ((*members)[0], Reflect::GetDataMember(derived, "id", false));
    EXPECT_EQ((*members)[1], nullptr);
    EXPECT_EQ((*members)[2], nullptr);
    // A null type or null list of names gives an unset optional, which differs from a set result
    // whose slots are null.
    EXPECT_FALSE(Reflect::GetDataMemebers(derived, nullptr, false).has_value());
    EXPECT_FALSE(Reflect::GetDataMemebers(nullptr, &names, false).has_value());
}

// Stored means that SetValue returned normally; Cast, Format and Argument stand for the error type
// that the matching catch block expects.
enum class Outcome { Stored, Cast, Format, Argument, Target };

struct SetRow {
    const char* label;
    const char* member;
    Object value;
    Outcome outcome;
};

TEST_F(ReflectTest, SetValueConvertsUnderTheInvariantCultureOrLeavesTheMemberUnchanged) {
    const Object list = Box(std::vector<std::int32_t>{1});
    // Each row pairs a member with a value and the way the write should end. Text that isn't a
    // number is a format error, but an absent value for an int is a cast error. An Object member
    // accepts a boxed int and refuses a list. An enum member takes its own type and doesn't parse
    // the name "Green".
    const SetRow rows[] = {
        {"text to int", "id", Box(std::string("12")), Outcome::Stored},
        {"no number", "id", Box(std::string("abc")), Outcome::Format},
        {"absent to int", "id", Object(), Outcome::Cast},
        {"int to object", "any", Box<std::int32_t>(5), Outcome::Stored},
        {"list to object", "any", list, Outcome::Cast},
        {"list to its own type", "list", list, Outcome::Stored},
        {"enum name to enum", "color", Box(std::string("Green")), Outcome::Cast},
        {"enum to enum", "color", Box(Color::Green), Outcome::Stored},
        {"double to int rounds", "id", Box(12.5), Outcome::Stored},
        {"absent to text", "text", Object(), Outcome::Stored},
        {"property with setter", "Label", Box<std::int32_t>(3), Outcome::Stored},
        {"property without setter", "Fixed", Box<std::int32_t>(3), Outcome::Argument},
    };
    for (const SetRow& row : rows) {
        SCOPED_TRACE(row.label);
        // A fresh record per row keeps one row's write from showing up in the next. The box holds
        // the shared pointer, so writes through instance are visible through record.
        auto record = std::make_shared<DerivedRecord>();
        const Object instance = Box(record);
        const Runtime::DataMember* member = Reflect::GetDataMember(derived, row.member, false);
        ASSERT_NE(member, nullptr);
        const Object before = member->GetValue(instance);
        try {
            Reflect::SetValue(member, row.value, instance);
            // Reached when nothing was thrown, so a row that expects an error fails here. An
            // exception of a kind not caught below escapes and fails the test.
            EXPECT_EQ(row.outcome, Outcome::Stored);
        } catch (const Runtime::InvalidCastError&) {
            EXPECT_EQ(row.outcome, Outcome::Cast);
        } catch (const Runtime::FormatError&) {
            EXPECT_EQ(row.outcome, Outcome::Format);
        } catch (const Runtime::ArgumentError&) {
            EXPECT_EQ(row.outcome, Outcome::Argument);
        }
        // A refused write to "id" must leave the initial 0, which covers the "abc" row and the
        // absent row.
        if (row.outcome != Outcome::Stored && std::string(row.member) == "id") {
            EXPECT_EQ(record->id, 0);
        }
    }

    auto record = std::make_shared<DerivedRecord>();
    const Object instance = Box(record);
    Reflect::SetValue(Reflect::GetDataMember(derived, "id", false), Box(std::string("12")), instance);
    EXPECT_EQ(record->id, 12);
    Reflect::SetValue(Reflect::GetDataMember(derived, "id", false), Box(12.5), instance);
    EXPECT_EQ(record->id, 12) << "halves round to even";
    Reflect::SetValue(Reflect::GetDataMember(derived, "any", false), Box<std::int32_t>(5), instance);
    EXPECT_EQ(Unbox<std::int32_t>(record->any), 5);
    // The field starts as "unset", so an empty result proves that the absent value was written as
    // empty text and not skipped.
    Reflect::SetValue(Reflect::GetDataMember(derived, "text", false), Object(), instance);
    EXPECT_EQ(record->text, "");
    // The number is converted to text before the setter runs. RawLabel shows the stored "3", where
    // the getter would add brackets.
    Reflect::SetValue(Reflect::GetDataMember(derived, "Label", false), Box<std::int32_t>(3), instance);
    EXPECT_EQ(record->RawLabel(), "3");
    Reflect::SetValue(Reflect::GetDataMember(derived, "shared", false), Box(std::string("4")), instance);
    EXPECT_EQ(record->shared, 4) << "a base's field through the derived record";

    // An instance member can't be written without an instance, and the value being valid doesn't
    // help.
    EXPECT_THROW(Reflect::SetValue(Reflect::GetDataMember(derived, "id", false), Box<std::int32_t>(1), Object()),
                 Runtime::TargetError);
    // A null member is ignored. There is no expectation on this line because an exception alone
    // would fail the test.
    Reflect::SetValue(static_cast<const Runtime::DataMember*>(nullptr), Box<std::int32_t>(1), instance);
}

TEST_F(ReflectTest, SetValueByNameFollowsTheInstanceToInstanceOrStaticMembers) {
    auto record = std::make_shared<DerivedRecord>();
    const Object instance = Box(record);
    // The instance argument chooses the kind of member: with a record the name is looked up among
    // instance members, with an absent object among statics.
    Reflect::SetValue(derived, "id", Box(std::string("8")), instance);
    EXPECT_EQ(record->id, 8);

    // The static lives as long as the process, so it is set to a known value before the writes
    // below are judged.
    DerivedRecord::total = 0;
    Reflect::SetValue(derived, "total", Box(std::string("3")), Object());
    EXPECT_EQ(DerivedRecord::total, 3);
    Reflect::SetValue(derived, "id", Box<std::int32_t>(1), Object());  // no static of that name: no effect
    Reflect::SetValue(derived, "total", Box<std::int32_t>(9), instance);  // no instance member of that name
    EXPECT_EQ(DerivedRecord::total, 3);
    // An unknown name, a null type and an absent name are all silently ignored; the id still being
    // 8 afterwards shows that nothing was written.
    Reflect::SetValue(derived, "nothing", Box<std::int32_t>(1), instance);
    Reflect::SetValue(nullptr, "id", Box<std::int32_t>(1), instance);
    Reflect::SetValue(derived, std::nullopt, Box<std::int32_t>(1), instance);
    EXPECT_EQ(record->id, 8);
}

TEST_F(ReflectTest, GetFirstAttributeFindsAMarkByKindOnMembersAndUpTheBaseTypes) {
    const Runtime::DataMember* id = Reflect::GetDataMember(derived, "id", false);
    ASSERT_NE(Reflect::GetFirstAttribute<Column>(id, false), nullptr);
    // The field carries a KeyColumn, yet the search for Column returns it, because a derived kind
    // of mark satisfies a search for its base.
    EXPECT_EQ(Reflect::GetFirstAttribute<Column>(id, false)->title, "id");
    EXPECT_EQ(Reflect::GetFirstAttribute<Column>(Reflect::GetDataMember(derived, "text", false), true), nullptr);
    // The derived type has no mark of its own. With the second argument false the search ends
    // there; with true it goes on to the base and finds the title "base".
    EXPECT_EQ(Reflect::GetFirstAttribute<Column>(derived, false), nullptr);
    ASSERT_NE(Reflect::GetFirstAttribute<Column>(derived, true), nullptr);
    EXPECT_EQ(Reflect::GetFirstAttribute<Column>(derived, true)->title, "base");
    // The base carries a plain Column, which is not a KeyColumn, and the KeyColumn on the id field
    // is not a mark of the type. Neither may be returned.
    EXPECT_EQ(Reflect::GetFirstAttribute<KeyColumn>(derived, true), nullptr);
    EXPECT_THROW(Reflect::GetFirstAttribute<Column>(nullptr, true), Runtime::NullReferenceError);
}

struct AssemblyRow {
    const char* name;
    bool user;
};

TEST(Reflect, PlatformAssembliesAreTheOnesNamedByThePrefixes) {
    // Prefixes differ in whether they include the dot: "Std" is a user assembly but "Std.Text" is
    // not, while "corelibExtra" is caught by its first letters alone. Letter case counts, so
    // "std.Text" is a user assembly.
    const AssemblyRow rows[] = {
        {"Std", true},           {"Std.Text", false},         {"corelib", false},     {"corelibExtra", false},
        {"stdlib", false},       {"Runtime", true},           {"Runtime.Modules", false}, {"Platform.Diagnostics", false},
        {"EngineKit.Ui", false}, {"Engine", true},            {"Engine.Scene", false}, {"EngineEditor.Tools", false},
        {"Tessel.Foundation", true}, {"Aot", true},           {"Tasks", true},        {"std.Text", true},
    };
    for (const AssemblyRow& row : rows) {
        SCOPED_TRACE(row.name);
        const Runtime::Assembly* assembly = Runtime::FindAssembly(row.name);
        // Some of these names may already be loaded, so the assembly is looked up first and
        // registered just when it is missing. That also lets the test run again in one process.
        if (assembly == nullptr) assembly = &Runtime::RegisterAssembly(row.name);
        EXPECT_EQ(Reflect::IsUserAssembly(assembly), row.user);
    }
    EXPECT_FALSE(Reflect::IsUserAssembly(Runtime::FindAssembly("corelib")));
    EXPECT_THROW(Reflect::IsUserAssembly(nullptr), Runtime::NullReferenceError);
}

// The number serves to make distinct types from one line; Piece<0> and Piece<2> share no type
// identity.
template <int N>
struct Piece {};
// Never registered with an assembly, which is what makes a type that declares it as a base fail to
// load.
struct Unregistered {};
template <int N>
struct Broken : Unregistered {};

TEST(Reflect, GetLoadableTypesSkipsTheTypesThatFailToLoad) {
    Runtime::RegistrationScope scope;  // the test registers again when it runs again
    auto& assembly = Runtime::RegisterAssembly("Tests.Reflect.Partial");
    assembly.Class<Piece<0>>("Tests.Piece0");
    // Failing types are placed at second and eighth position, so good types come before, between
    // and after them.
    assembly.Class<Broken<1>>("Tests.Broken1").Base<Unregistered>();
    assembly.Class<Piece<2>>("Tests.Piece2");
    assembly.Class<Piece<3>>("Tests.Piece3");
    assembly.Class<Piece<4>>("Tests.Piece4");
    assembly.Class<Piece<5>>("Tests.Piece5");
    assembly.Class<Piece<6>>("Tests.Piece6");
    assembly.Class<Broken<7>>("Tests.Broken7").Base<Unregistered>();
    assembly.Class<Piece<8>>("Tests.Piece8");
    assembly.Class<Piece<9>>("Tests.Piece9");
    // The survivors keep their registration order, and a failure in the middle doesn't cut off the
    // types after it.
    const std::vector<const Type*> expected{&TypeOf<Piece<0>>(), &TypeOf<Piece<2>>(), &TypeOf<Piece<3>>(),
                                            &TypeOf<Piece<4>>(), &TypeOf<Piece<5>>(), &TypeOf<Piece<6>>(),
                                            &TypeOf<Piece<8>>(), &TypeOf<Piece<9>>()};
    EXPECT_EQ(Reflect::GetLoadableTypes(&assembly), expected);
    EXPECT_THROW(Reflect::GetLoadableTypes(nullptr), Runtime::NullReferenceError);
}

template <int N>
struct Scanned {};

// Iterating the scan performs the walk, so calling this twice on one scan can give different
// results if types were registered in between.
std::vector<const Type*> Walk(const Tessel::TypeScan& scan) {
    std::vector<const Type*> types;
    for (const Type* type : scan) types.push_back(type);
    return types;
}

TEST(Reflect, GetAllTypesWalksTheAssembliesOfTheCallInLoadOrderEachTime) {
    Runtime::RegistrationScope scope;  // the test registers again when it runs again
    auto& first = Runtime::RegisterAssembly("Tests.Scan.First");
    first.Class<Scanned<1>>("Tests.Scanned1");
    auto& second = Runtime::RegisterAssembly("Tests.Scan.Second");
    second.Class<Scanned<2>>("Tests.Scanned2");

    // The set of assemblies is fixed by these calls, while the types inside them are read during
    // the walk. The registrations that follow must stay after both calls to show the difference.
    const Tessel::TypeScan user = Reflect::GetAllTypes();
    const Tessel::TypeScan everything = Reflect::GetAllTypes(false);
    auto& later = Runtime::RegisterAssembly("Tests.Scan.Later");
    later.Class<Scanned<4>>("Tests.Scanned4");
    first.Class<Scanned<3>>("Tests.Scanned3");  // listed at walk time, so the walk sees it

    std::vector<const Type*> userTypes = Walk(user);
    // Captures the vector by reference and returns iterators into it, so userTypes must not be
    // changed while those positions are compared.
    const auto at = [&userTypes](const Type* type) { return std::find(userTypes.begin(), userTypes.end(), type); };
    EXPECT_EQ(at(&TypeOf<std::int32_t>()), userTypes.end()) << "the core library is a platform assembly";
    ASSERT_NE(at(&TypeOf<Scanned<2>>()), userTypes.end());
    // Scanned<3> was registered last of the three but belongs to the first assembly. The order 1,
    // 3, 2 shows that the walk goes by assembly, then by registration within it.
    EXPECT_LT(at(&TypeOf<Scanned<1>>()), at(&TypeOf<Scanned<3>>()));
    EXPECT_LT(at(&TypeOf<Scanned<3>>()), at(&TypeOf<Scanned<2>>()));
    EXPECT_EQ(at(&TypeOf<Scanned<4>>()), userTypes.end()) << "loaded after the call";

    std::vector<const Type*> allTypes = Walk(everything);
    ASSERT_FALSE(allTypes.empty());
    // Passing false lets platform assemblies in. The core library then leads the walk, and Object
    // is its first type.
    EXPECT_EQ(allTypes.front(), &TypeOf<Object>());
    EXPECT_NE(std::find(allTypes.begin(), allTypes.end(), &TypeOf<double>()), allTypes.end());

    // Nothing is cached: a second walk lists again.
    second.Class<Scanned<5>>("Tests.Scanned5");
    std::vector<const Type*> again = Walk(user);
    // Exactly one type was added to an assembly the scan already covers, so the same scan object
    // must now yield one more.
    EXPECT_EQ(again.size(), userTypes.size() + 1);
}

}  // namespace
