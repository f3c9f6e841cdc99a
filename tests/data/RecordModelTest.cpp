#include "tessel/data/Attributes.h"
#include "tessel/data/Keys.h"
#include "tessel/data/MemberInfoEx.h"
#include "tessel/data/Record.h"

#include "runtime/Assembly.h"
#include "runtime/Errors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using Runtime::Access;
using Runtime::Box;
using Runtime::Instance;
using Runtime::TypeOf;
using Tessel::Data::DefineFieldAttribute;
using Tessel::Data::L10nAttribute;
using Tessel::Data::MemberInfoEx;
using Tessel::Data::Record;
using Tessel::Data::SerializeFieldAttribute;

enum class Gear : std::int32_t { None = 0, Sword = 1, Shield = 2 };

class Hero : public Record, public Tessel::Data::IKey<std::int32_t> {
public:
    std::int32_t id = 0;
    std::vector<std::int32_t> tags;
    std::int32_t gear = 0;
    std::vector<std::int32_t> gears;
    std::vector<std::int8_t> smalls;
    Gear byNumber = Gear::None;
    std::vector<Gear> kit;

    std::string GetName() const { return name_; }
    void SetName(std::string value) { name_ = std::move(value); }
    std::int32_t GetLevel() const { return _level; }
    std::int32_t GetKey() const override { return id; }

    static void Register(Runtime::Assembly& assembly) {
        assembly.Class<Hero>("Tests.Hero")
            .Base<Record>()
            .Interface<Tessel::Data::IKey<std::int32_t>>()
            .Field("id", &Hero::id)
            .Property("name", &Hero::GetName, &Hero::SetName)
            .Property("Level", &Hero::GetLevel)
            .Field("_lvMax", &Hero::_lvMax, Access::Private)
            .Field("_level", &Hero::_level, Access::Private)
            .Field("tags", &Hero::tags)
            .Field("gear", &Hero::gear)
            .Attribute(SerializeFieldAttribute(TypeOf<Gear>()))
            .Field("gears", &Hero::gears)
            .Attribute(SerializeFieldAttribute(TypeOf<Gear>()))
            .Field("smalls", &Hero::smalls)
            .Attribute(SerializeFieldAttribute(TypeOf<std::int32_t>()))
            .Field("byNumber", &Hero::byNumber)
            .Attribute(SerializeFieldAttribute(TypeOf<std::int32_t>()))
            .Field("kit", &Hero::kit);
    }

    std::int32_t _lvMax = 0;

private:
    std::int32_t _level = 0;
    std::string name_;
};

// Only public members: a name of blanks finds nothing.
class Plain : public Record {
public:
    std::int32_t value = 0;
    static void Register(Runtime::Assembly& assembly) {
        assembly.Class<Plain>("Tests.Plain").Base<Record>().Field("value", &Plain::value);
    }
};

class BaseRow : public Record {
public:
    std::int32_t baseId = 0;
    std::string GetBaseName() const { return {}; }
    void SetBaseName(std::string) {}
    static void Register(Runtime::Assembly& assembly) {
        assembly.Class<BaseRow>("Tests.BaseRow")
            .Base<Record>()
            .Field("baseId", &BaseRow::baseId)
            .Attribute(SerializeFieldAttribute())
            .Field("_secret", &BaseRow::_secret, Access::Private)
            .Attribute(SerializeFieldAttribute())
            .Field("guarded", &BaseRow::guarded, Access::Protected)
            .Attribute(SerializeFieldAttribute())
            .Property("BaseName", &BaseRow::GetBaseName, &BaseRow::SetBaseName)
            .Attribute(SerializeFieldAttribute());
    }

protected:
    std::int32_t guarded = 0;

private:
    std::int32_t _secret = 0;
};

class Row : public BaseRow {
public:
    std::int32_t id = 0;
    std::string cache;
    std::int32_t lv = 0;
    std::string note;
    static std::int32_t count;
    std::string GetName() const { return {}; }
    void SetName(std::string) {}
    static void Register(Runtime::Assembly& assembly) {
        assembly.Class<Row>("Tests.Row")
            .Base<BaseRow>()
            .Field("id", &Row::id)
            .Attribute(SerializeFieldAttribute())
            .Property("Name", &Row::GetName, &Row::SetName)
            .Attribute(SerializeFieldAttribute())
            .Field("cache", &Row::cache)
            .Attribute(L10nAttribute())
            .Field("lv", &Row::lv)
            .Attribute(SerializeFieldAttribute())
            .Attribute(DefineFieldAttribute())
            .Field("_own", &Row::_own, Access::Private)
            .Attribute(SerializeFieldAttribute())
            .StaticField("count", &Row::count)
            .Attribute(SerializeFieldAttribute())
            .Field("note", &Row::note)
            .Attribute(DefineFieldAttribute());
    }

private:
    std::int32_t _own = 0;
};
std::int32_t Row::count = 0;

class RecordModelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static const bool registered = [] {
            Tessel::Data::InitData();
            auto& assembly = Runtime::RegisterAssembly("Tests.DataModel");
            assembly.Enum<Gear>("Tests.Gear").Member("None", Gear::None).Member("Sword", Gear::Sword).Member("Shield", Gear::Shield);
            Hero::Register(assembly);
            Plain::Register(assembly);
            BaseRow::Register(assembly);
            Row::Register(assembly);
            return true;
        }();
        (void)registered;
    }

    static std::optional<std::string> Bound(const Runtime::Type& type, std::optional<std::string_view> name) {
        const auto member = MemberInfoEx::GetMember(&type, name);
        if (!member) return std::nullopt;
        return member->Member().Name();
    }
};

TEST_F(RecordModelTest, ColumnNamesBindByPrefixTrimAndTheNonPublicFieldRule) {
    struct Case {
        const char* label;
        const Runtime::Type* type;
        std::optional<std::string_view> name;
        std::optional<std::string> bound;
    };
    const Runtime::Type& hero = TypeOf<Hero>();
    const Case cases[] = {
        {"comment prefix", &hero, "#id", "id"},
        {"l10n prefix", &hero, "@name", "name"},
        {"blanks around", &hero, " lv ", "_lvMax"},
        {"unicode blanks", &hero, "\u3000lv\u00a0", "_lvMax"},
        {"second prefix kept", &hero, "##lv", std::nullopt},
        {"prefix then l10n kept", &hero, "#@name", std::nullopt},
        {"getter-only property falls to a field", &hero, "Level", "_level"},
        {"field name longer than lookup", &hero, "LV", "_lvMax"},
        {"lookup longer than field prefix", &hero, "levels", std::nullopt},
        {"public names are case-sensitive", &hero, "ID", std::nullopt},
        {"only a prefix", &hero, "#", "_lvMax"},
        {"only an l10n prefix", &hero, "@", "_lvMax"},
        {"only blanks", &hero, "   ", "_lvMax"},
        {"blanks without non-public fields", &TypeOf<Plain>(), " ", std::nullopt},
        {"nothing matches", &hero, "power", std::nullopt},
        {"missing name", &hero, std::nullopt, std::nullopt},
        {"missing type", nullptr, "id", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.type == nullptr) {
            EXPECT_FALSE(MemberInfoEx::GetMember(nullptr, c.name).has_value());
            continue;
        }
        EXPECT_EQ(Bound(*c.type, c.name), c.bound);
    }
    EXPECT_THROW(MemberInfoEx::GetMember(&hero, ""), Runtime::IndexOutOfRangeError);
}

TEST_F(RecordModelTest, GetMembersAlignsWithTheNamesAndFailsWholeOnAnEmptyName) {
    const Runtime::Array<std::optional<std::string>> names{"#id", "@name", " lv ", std::nullopt};
    const auto members = MemberInfoEx::GetMembers(&TypeOf<Hero>(), &names);
    ASSERT_TRUE(members.has_value());
    ASSERT_EQ(members->size(), 4U);
    EXPECT_EQ((*members)[0]->field->Name(), "id");
    EXPECT_EQ((*members)[1]->prop->Name(), "name");
    EXPECT_EQ((*members)[1]->field, nullptr);
    EXPECT_EQ((*members)[2]->field->Name(), "_lvMax");
    EXPECT_FALSE((*members)[3].has_value());

    EXPECT_FALSE(MemberInfoEx::GetMembers(nullptr, &names).has_value());
    EXPECT_FALSE(MemberInfoEx::GetMembers(&TypeOf<Hero>(), nullptr).has_value());
    const Runtime::Array<std::optional<std::string>> withEmpty{"id", ""};
    EXPECT_THROW(MemberInfoEx::GetMembers(&TypeOf<Hero>(), &withEmpty), Runtime::IndexOutOfRangeError);
}

TEST_F(RecordModelTest, DescriptorsCarryListShapeAndOriginType) {
    const MemberInfoEx tags(TypeOf<Hero>().GetField("tags", Runtime::BindingFlags::Instance | Runtime::BindingFlags::Public));
    EXPECT_TRUE(tags.isList);
    EXPECT_EQ(tags.elementType, &TypeOf<std::int32_t>());
    EXPECT_EQ(tags.memberType, &TypeOf<std::vector<std::int32_t>>());
    EXPECT_EQ(tags.originType, nullptr);

    const auto gear = MemberInfoEx::GetMember(&TypeOf<Hero>(), "gear");
    ASSERT_TRUE(gear.has_value());
    EXPECT_FALSE(gear->isList);
    EXPECT_EQ(gear->elementType, nullptr);
    EXPECT_EQ(gear->originType, &TypeOf<Gear>());

    EXPECT_THROW(MemberInfoEx(nullptr), Runtime::ArgumentError);
    EXPECT_THROW(MemberInfoEx(&TypeOf<Hero>()), Runtime::ArgumentError);
}

TEST_F(RecordModelTest, CellsSetMembersAndListCellsAppend) {
    auto hero = std::make_shared<Hero>();
    const Runtime::Object boxed = Box(hero);
    const auto member = [](const char* name) { return *MemberInfoEx::GetMember(&TypeOf<Hero>(), name); };

    member("id").SetValue(boxed, std::string_view("42"));
    member("name").SetValue(boxed, std::string_view("Ann"));
    member("lvMax").SetValue(boxed, std::string_view("7"));
    EXPECT_EQ(hero->id, 42);
    EXPECT_EQ(hero->GetName(), "Ann");
    EXPECT_EQ(hero->_lvMax, 7);
    EXPECT_EQ(Runtime::Unbox<std::int32_t>(member("id").GetValue(boxed)), 42);

    hero->tags = {1, 2};
    member("tags").SetValue(boxed, std::string_view("3;;4,"));
    EXPECT_EQ(hero->tags, (std::vector<std::int32_t>{1, 2, 3, 4}));
    member("tags").SetValue(boxed, std::string_view(""));
    EXPECT_EQ(hero->tags, (std::vector<std::int32_t>{1, 2, 3, 4}));
    // A cell of more parts than a short list holds: all of them, in order.
    std::string many;
    std::vector<std::int32_t> expected = hero->tags;
    for (std::int32_t i = 0; i < 100; ++i) {
        many += std::to_string(i) + (i % 3 == 0 ? ";;" : ",");
        expected.push_back(i);
    }
    member("tags").SetValue(boxed, std::string_view(many));
    EXPECT_EQ(hero->tags, expected);

    // The cell names an enumeration value; the member stores its number.
    member("gear").SetValue(boxed, std::string_view("Shield"));
    EXPECT_EQ(hero->gear, 2);
    member("gears").SetValue(boxed, std::string_view("Sword;Shield"));
    EXPECT_EQ(hero->gears, (std::vector<std::int32_t>{1, 2}));
    // An enumeration list without originType reads each part by the enumeration rule.
    member("kit").SetValue(boxed, std::string_view("Shield,Sword"));
    EXPECT_EQ(hero->kit, (std::vector<Gear>{Gear::Shield, Gear::Sword}));

    // Stored unchanged, and refused when it is not the member's type.
    member("id").SetValue(boxed, Box<std::int32_t>(5));
    EXPECT_EQ(hero->id, 5);
    EXPECT_THROW(member("id").SetValue(boxed, Box<std::string>("5")), Runtime::ArgumentError);
}

TEST_F(RecordModelTest, FailedCellsStoreNothingButKeepTheListPartsReadBeforeTheFailure) {
    auto hero = std::make_shared<Hero>();
    const Runtime::Object boxed = Box(hero);
    const auto member = [](const char* name) { return *MemberInfoEx::GetMember(&TypeOf<Hero>(), name); };

    // The standard conversion does not make an enumeration from a number.
    hero->byNumber = Gear::Sword;
    EXPECT_THROW(member("byNumber").SetValue(boxed, std::string_view("2")), Runtime::InvalidCastError);
    EXPECT_EQ(hero->byNumber, Gear::Sword);

    hero->smalls = {7};
    EXPECT_THROW(member("smalls").SetValue(boxed, std::string_view("1;300;2")), Runtime::OverflowError);
    EXPECT_EQ(hero->smalls, (std::vector<std::int8_t>{7, 1}));

    // A property without a setter takes no value.
    const MemberInfoEx level(TypeOf<Hero>().GetProperty("Level", Runtime::BindingFlags::Instance | Runtime::BindingFlags::Public));
    EXPECT_THROW(level.SetValue(boxed, std::string_view("3")), Runtime::ArgumentError);
}

TEST_F(RecordModelTest, SerializedMembersArePropertiesThenFieldsOwnBeforeInheritedWithoutBasePrivates) {
    const auto members = MemberInfoEx::GetSerializeFields(&TypeOf<Row>());
    ASSERT_TRUE(members.has_value());
    std::vector<std::string> names;
    for (const MemberInfoEx& member : *members) names.push_back(member.Member().Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Name", "BaseName", "id", "lv", "_own", "baseId", "guarded"}));

    const auto base = MemberInfoEx::GetSerializeFields(&TypeOf<BaseRow>());
    names.clear();
    for (const MemberInfoEx& member : *base) names.push_back(member.Member().Name());
    EXPECT_EQ(names, (std::vector<std::string>{"BaseName", "baseId", "_secret", "guarded"}));

    EXPECT_FALSE(MemberInfoEx::GetSerializeFields(nullptr).has_value());
    // The other marks change no lookup.
    EXPECT_EQ(Bound(TypeOf<Row>(), "cache"), "cache");
    EXPECT_EQ(Bound(TypeOf<Row>(), "note"), "note");
}

TEST_F(RecordModelTest, RecordsAndKeyInterfacesAreDescribed) {
    EXPECT_EQ(TypeOf<Record>().FullName(), "Tessel.Data.Record");
    EXPECT_TRUE(TypeOf<Record>().IsAbstract());
    EXPECT_EQ(TypeOf<Record>().GetAssembly(), &Tessel::Data::DataAssembly());
    EXPECT_EQ(Record::PrefixComment, u'#');
    EXPECT_EQ(Record::PrefixL10n, u'@');
    const Runtime::Type& key = TypeOf<Tessel::Data::IKey<std::int32_t>>();
    EXPECT_TRUE(key.IsInterface());
    EXPECT_EQ(key.FullName(), "Tessel.Data.IKey<int32>");
    EXPECT_TRUE(TypeOf<Hero>().Implements(key));
    EXPECT_TRUE(key.Implements(TypeOf<Tessel::Data::IKeyBase<std::int32_t>>()));
    EXPECT_FALSE(TypeOf<Hero>().Implements(TypeOf<Tessel::Data::INest>()));
    EXPECT_EQ((TypeOf<Tessel::Data::IKeyCombine<std::int64_t, std::int32_t, std::int32_t>>().Name()),
              "IKeyCombine<int64,int32,int32>");
}

}  // namespace
