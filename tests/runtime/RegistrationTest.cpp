/*
 * Registers small C++ classes with the runtime and checks what can then be asked of their types
 * and done through their members. Records registers Unit and Hero once for the whole process, and
 * the fixture runs it before each test. Values are read and written in three ways: as boxed
 * objects, through a typed accessor from As, and as text with SetText. Tests that register further
 * types open a RegistrationScope first, so that they can run again. The last part covers
 * interfaces, including those whose part of an object does not start at the object's own address.
 */
#include "runtime/Assembly.h"
#include "runtime/DataMember.h"
#include "runtime/TextParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using Runtime::Access;
using Runtime::BindingFlags;
using Runtime::Box;
using Runtime::Instance;
using Runtime::Object;
using Runtime::Type;
using Runtime::TypeOf;
using Runtime::Unbox;

// The tag tells which declaration a found mark came from: 1 is on Unit, 2 on Hero and 3 on Hero's
// id.
struct Mark : Runtime::Attribute {
    explicit Mark(int tag_) : tag(tag_) {}
    int tag;
};
// Adds nothing to Mark; it exists to test lookup by base and by derived attribute class.
struct SpecialMark : Mark {
    using Mark::Mark;
};

class Unit {
public:
    virtual ~Unit() = default;
    int hp = 10;
    static int units;

    // Being a member lets this function name the protected and private fields, whose addresses
    // outside code cannot take. The Access argument states the level to report, and fields without
    // it count as public.
    static void Register(Runtime::Assembly& assembly) {
        assembly.Class<Unit>("Tests.Unit")
            .Attribute(Mark(1))
            .Field("hp", &Unit::hp)
            .Field("armor", &Unit::armor, Access::Protected)
            .Field("secret", &Unit::secret, Access::Private)
            .StaticField("units", &Unit::units);
    }

protected:
    int armor = 1;

private:
    int secret = 7;
};
int Unit::units = 0;

class Hero : public Unit {
public:
    std::int32_t id = 0;
    std::string name;
    std::vector<std::int32_t> tags;
    std::shared_ptr<Hero> mentor;

    std::int32_t GetPower() const { return power; }
    void SetPower(std::int32_t value) { power = value; }
    // Integer division, so an _lvMax of 30 gives level 3. It has no setter and serves as the
    // read-only property of the tests.
    std::int32_t GetLevel() const { return _lvMax / 10; }
    static std::string GetMotto() { return motto; }
    static void SetMotto(std::string value) { motto = std::move(value); }

    static void Register(Runtime::Assembly& assembly) {
        // Attribute applies to whatever was declared last. SpecialMark(2) comes before any member
        // and marks the type, while Mark(3) follows id and marks that field. Moving either line
        // changes its owner. The order of the members is also the order in which they are listed.
        assembly.Class<Hero>("Tests.Hero")
            .Base<Unit>()
            .Attribute(SpecialMark(2))
            .Field("id", &Hero::id)
            .Attribute(Mark(3))
            .Field("name", &Hero::name)
            .Field("tags", &Hero::tags)
            .Field("mentor", &Hero::mentor)
            .Field("_lvMax", &Hero::_lvMax, Access::Private)
            .Field("_speed", &Hero::_speed, Access::Protected)
            .StaticField("heroes", &Hero::heroes, Access::Private)
            .Property("Power", &Hero::GetPower, &Hero::SetPower)
            .Property("Level", &Hero::GetLevel)
            .Property("Shout", [](const Hero& hero) { return hero.name + "!"; },
                      [](Hero& hero, std::string text) { hero.name = text; }, Access::Protected)
            .StaticProperty("Motto", &Hero::GetMotto, &Hero::SetMotto);
    }

    // Public in C++ but registered as private: lookups go by the registered access and not by the
    // C++ one.
    std::int32_t _lvMax = 0;

protected:
    double _speed = 1.5;

private:
    std::int32_t power = 0;
    static int heroes;
    static std::string motto;
};
int Hero::heroes = 0;
std::string Hero::motto = "onward";

const Runtime::Assembly& Records() {
    // The static makes later calls return the same assembly, because registering that name again
    // throws.
    static const Runtime::Assembly& assembly = [&]() -> const Runtime::Assembly& {
        auto& created = Runtime::RegisterAssembly("Tests.Registration");
        // Unit goes first, as Hero names it as its base and RegisteredTypes is expected in this
        // order.
        Unit::Register(created);
        Hero::Register(created);
        return created;
    }();
    return assembly;
}

class Registration : public ::testing::Test {
protected:
    // The two references below are initialised before SetUp runs, so for the first test they are
    // taken before the registration. That works because TypeOf gives one Type object per C++ type,
    // and registration fills in that same object.
    void SetUp() override { Records(); }
    const Type& hero = TypeOf<Hero>();
    const Type& unit = TypeOf<Unit>();
};

std::vector<std::string> Names(const auto& members) {
    std::vector<std::string> names;
    for (const auto* member : members) names.push_back(member->Name());
    return names;
}

TEST_F(Registration, TypeHasItsNameAssemblyBaseAndDeclarationOrder) {
    EXPECT_EQ(hero.Name(), "Hero");
    EXPECT_EQ(hero.Namespace(), "Tests");
    EXPECT_EQ(hero.FullName(), "Tests.Hero");
    EXPECT_EQ(hero.GetAssembly(), &Records());
    EXPECT_EQ(hero.BaseType(), &unit);
    // A class registered without a base gets Object as its base type.
    EXPECT_EQ(unit.BaseType(), &TypeOf<Object>());
    EXPECT_EQ(Records().RegisteredTypes(), (std::vector<const Type*>{&unit, &hero}));
    EXPECT_EQ(Names(hero.DeclaredFields()),
              (std::vector<std::string>{"id", "name", "tags", "mentor", "_lvMax", "_speed", "heroes"}));
    EXPECT_EQ(Names(hero.DeclaredProperties()), (std::vector<std::string>{"Power", "Level", "Shout", "Motto"}));
}

TEST_F(Registration, MembersKnowTheirTypeAccessStaticnessAndAccessors) {
    const auto* mentor = hero.GetField("mentor", BindingFlags::Instance | BindingFlags::Public);
    ASSERT_NE(mentor, nullptr);
    // A field held as shared_ptr<Hero> reports Hero itself as its value type, not a separate
    // pointer type.
    EXPECT_EQ(&mentor->ValueType(), &hero);
    EXPECT_EQ(mentor->DeclaringType(), &hero);

    const auto* lvMax = hero.GetField("_lvMax", BindingFlags::Instance | BindingFlags::NonPublic);
    ASSERT_NE(lvMax, nullptr);
    EXPECT_EQ(lvMax->GetAccess(), Access::Private);
    EXPECT_EQ(&lvMax->ValueType(), &TypeOf<std::int32_t>());

    const auto* heroes = hero.GetField("heroes", BindingFlags::Static | BindingFlags::NonPublic);
    ASSERT_NE(heroes, nullptr);
    EXPECT_TRUE(heroes->IsStatic());

    const auto* level = hero.GetProperty("Level", BindingFlags::Instance | BindingFlags::Public);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->HasGetter());
    EXPECT_FALSE(level->HasSetter());
    const auto* power = hero.GetProperty("Power", BindingFlags::Instance | BindingFlags::Public);
    ASSERT_NE(power, nullptr);
    EXPECT_TRUE(power->HasSetter());
    // A lookup that finds the name but not a matching access gives null, the same as an unknown
    // name.
    EXPECT_EQ(hero.GetProperty("Shout", BindingFlags::Instance | BindingFlags::Public), nullptr);
    EXPECT_NE(hero.GetProperty("Shout", BindingFlags::Instance | BindingFlags::NonPublic), nullptr);
}

struct FlagsRow {
    const char* label;
    BindingFlags flags;
    std::vector<std::string> fields;
};

TEST_F(Registration, FieldSelectionFollowsTheFlagsAndInheritsNonPrivateInstanceFields) {
    const BindingFlags instanceAll = BindingFlags::Instance | BindingFlags::Public | BindingFlags::NonPublic;
    // Fields of the type itself come first and inherited ones after them. Unit's private secret is
    // not inherited, and neither is its static units. Flags that name neither Instance nor Static
    // select nothing.
    const FlagsRow rows[] = {
        {"public instance", BindingFlags::Instance | BindingFlags::Public, {"id", "name", "tags", "mentor", "hp"}},
        {"non-public instance", BindingFlags::Instance | BindingFlags::NonPublic, {"_lvMax", "_speed", "armor"}},
        {"all instance", instanceAll, {"id", "name", "tags", "mentor", "_lvMax", "_speed", "hp", "armor"}},
        {"declared only", instanceAll | BindingFlags::DeclaredOnly, {"id", "name", "tags", "mentor", "_lvMax", "_speed"}},
        {"static", BindingFlags::Static | BindingFlags::Public | BindingFlags::NonPublic, {"heroes"}},
        {"no scope", BindingFlags::Public | BindingFlags::NonPublic, {}},
    };
    for (const FlagsRow& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(Names(hero.GetFields(row.flags)), row.fields);
    }
    // The base's own level still lists its private field when asked for declared members.
    EXPECT_EQ(Names(unit.GetFields(instanceAll | BindingFlags::DeclaredOnly)),
              (std::vector<std::string>{"hp", "armor", "secret"}));
    EXPECT_EQ(hero.GetField("secret", instanceAll), nullptr);
    EXPECT_EQ(hero.GetField("units", BindingFlags::Static | BindingFlags::Public), nullptr);
}

TEST_F(Registration, BoxedAccessReadsAndWritesThroughTheBaseAndRejectsWrongTypes) {
    auto record = std::make_shared<Hero>();
    // The box shares ownership of the record and makes no copy, so writes through it show up in
    // record.
    const Object boxed = Box(record);
    const auto* hp = hero.GetField("hp", BindingFlags::Instance | BindingFlags::Public);
    // hp was found through Hero but belongs to Unit, so the write has to reach the Unit part of
    // the record.
    hp->SetValue(boxed, Box<int>(42));
    EXPECT_EQ(record->hp, 42);
    EXPECT_EQ(Unbox<int>(hp->GetValue(boxed)), 42);

    const auto* id = hero.GetField("id", BindingFlags::Instance | BindingFlags::Public);
    // Boxed writes do not convert: a text box is refused for an int field even though the text is
    // a number. SetText is the way that reads text.
    EXPECT_THROW(id->SetValue(boxed, Box(std::string("12"))), Runtime::ArgumentError);
    EXPECT_EQ(record->id, 0);
    // An instance field needs an object, and an empty Instance raises a TargetError. An object of
    // a foreign type, as in the check below, is an ArgumentError.
    EXPECT_THROW(id->SetValue(Instance(), Box<std::int32_t>(1)), Runtime::TargetError);
    auto stranger = std::make_shared<std::vector<int>>();
    EXPECT_THROW(id->SetValue(Box(stranger), Box<std::int32_t>(1)), Runtime::ArgumentError);

    const auto* mentor = hero.GetField("mentor", BindingFlags::Instance | BindingFlags::Public);
    auto teacher = std::make_shared<Hero>();
    mentor->SetValue(boxed, Box(teacher));
    EXPECT_EQ(record->mentor, teacher);
    EXPECT_EQ(Unbox<std::shared_ptr<Hero>>(mentor->GetValue(boxed)), teacher);
    // For a pointer field an absent object means null.
    mentor->SetValue(boxed, Object());
    EXPECT_EQ(record->mentor, nullptr);
    // A Unit is not a Hero, so a base object cannot be stored in a field of the derived type.
    EXPECT_THROW(mentor->SetValue(boxed, Box(std::make_shared<Unit>())), Runtime::ArgumentError);

    const auto* level = hero.GetProperty("Level", BindingFlags::Instance | BindingFlags::Public);
    record->_lvMax = 30;
    EXPECT_EQ(Unbox<std::int32_t>(level->GetValue(boxed)), 3);
    // Writing a property without a setter is an ArgumentError.
    EXPECT_THROW(level->SetValue(boxed, Box<std::int32_t>(1)), Runtime::ArgumentError);

    const auto* motto = hero.GetProperty("Motto", BindingFlags::Static | BindingFlags::Public);
    // A static property has no target, so the empty Instance that id refused is accepted here.
    motto->SetValue(Instance(), Box(std::string("hold")));
    EXPECT_EQ(Hero::GetMotto(), "hold");
}

TEST_F(Registration, TypedAccessMovesValuesWithoutBoxesAndChecksTheCppTypeOnce) {
    Hero record;
    // Refers to the local record without owning it, so record must outlive target.
    const Instance target = Instance::Of(record);
    const auto power = hero.GetProperty("Power", BindingFlags::Instance | BindingFlags::Public)->As<std::int32_t>();
    power.Set(target, 17);
    EXPECT_EQ(record.GetPower(), 17);
    EXPECT_EQ(power.Get(target), 17);

    const auto* tags = hero.GetField("tags", BindingFlags::Instance | BindingFlags::Public);
    tags->As<std::vector<std::int32_t>>().Set(target, {4, 5});
    EXPECT_EQ(record.tags, (std::vector<std::int32_t>{4, 5}));
    // The mismatch is raised by As itself, before any target or value is involved. The element
    // type counts too: a list of int64 is not a list of int32.
    EXPECT_THROW(tags->As<std::vector<std::int64_t>>(), Runtime::InvalidCastError);

    // A member declared on the base reached through the derived object.
    hero.GetField("armor", BindingFlags::Instance | BindingFlags::NonPublic)->As<int>().Set(target, 9);
    // Reads through Unit's own field what was just written through Hero's view of it; both lead to
    // the same int.
    EXPECT_EQ(Unbox<int>(unit.GetField("armor", BindingFlags::Instance | BindingFlags::NonPublic)->GetValue(target)), 9);

    // An instance field's value has an address, also when the field is the base's; code behind a
    // property or a static field has none.
    EXPECT_EQ(tags->ValueAddress(target), &record.tags);
    EXPECT_EQ(hero.GetField("hp", BindingFlags::Instance | BindingFlags::Public)->ValueAddress(target), &record.hp);
    EXPECT_EQ(hero.GetProperty("Power", BindingFlags::Instance | BindingFlags::Public)->ValueAddress(target), nullptr);
    EXPECT_EQ(hero.GetField("heroes", BindingFlags::Static | BindingFlags::NonPublic)->ValueAddress(target), nullptr);
}

TEST_F(Registration, TextGoesThroughTheParserSlotOfTheMembersCppType) {
    Hero record;
    const Instance target = Instance::Of(record);
    const auto* id = hero.GetField("id", BindingFlags::Instance | BindingFlags::Public);
    const auto* name = hero.GetField("name", BindingFlags::Instance | BindingFlags::Public);

    // Without a parser the general conversion reads the text, and raises on what it cannot read.
    id->SetText(target, " 12 ");
    EXPECT_EQ(record.id, 12);
    EXPECT_THROW(id->SetText(target, "abc"), Runtime::FormatError);
    // The failed read left the earlier value in place.
    EXPECT_EQ(record.id, 12);

    Runtime::TextParser<std::int32_t>::func = [](std::string_view text, std::int32_t& result) {
        result = static_cast<std::int32_t>(text.size());
        return true;
    };
    id->SetText(target, "abc");
    // Emptied before the check below so that int32 text goes through the general conversion again
    // in later tests.
    Runtime::TextParser<std::int32_t>::func = nullptr;
    EXPECT_EQ(record.id, 3);

    name->SetText(target, "Ada");
    EXPECT_EQ(record.name, "Ada");
    EXPECT_THROW(hero.GetProperty("Level", BindingFlags::Instance | BindingFlags::Public)->SetText(target, "1"),
                 Runtime::ArgumentError);
}

TEST_F(Registration, MarksAreFoundByKindOnTheMemberAndUpTheBaseTypes) {
    const auto* id = hero.GetField("id", BindingFlags::Instance | BindingFlags::Public);
    ASSERT_NE(id->GetAttribute<Mark>(false), nullptr);
    EXPECT_EQ(id->GetAttribute<Mark>(false)->tag, 3);
    // Lookup accepts attributes derived from the requested class but not the reverse, so a plain
    // Mark is no SpecialMark.
    EXPECT_EQ(id->GetAttribute<SpecialMark>(true), nullptr);

    EXPECT_EQ(hero.GetAttribute<Mark>(false)->tag, 2);  // a SpecialMark is a Mark
    EXPECT_EQ(hero.GetAttribute<SpecialMark>(false)->tag, 2);
    // The search goes up to base types only; the SpecialMark on the derived Hero is not seen from
    // Unit.
    EXPECT_EQ(unit.GetAttribute<SpecialMark>(true), nullptr);
    EXPECT_EQ(unit.GetAttribute<Mark>(true)->tag, 1);
}

TEST_F(Registration, RegisteringTwiceOrARepeatedMemberNameIsRefused) {
    Runtime::RegistrationScope scope;  // the test registers again when it runs again
    auto& other = Runtime::RegisterAssembly("Tests.Registration.Again");
    // A C++ type can be registered once in the whole runtime, so another assembly does not make a
    // second registration valid.
    EXPECT_THROW(other.Class<Hero>("Tests.Hero"), Runtime::InvalidOperationError);
    EXPECT_THROW(other.Class<std::vector<int>>("Tests.Ints"), Runtime::InvalidOperationError);
    EXPECT_THROW(Runtime::RegisterAssembly("Tests.Registration"), Runtime::InvalidOperationError);

    struct Twice {
        int a = 0;
        int b = 0;
    };
    auto builder = other.Class<Twice>("Tests.Twice").Field("a", &Twice::a);  // a copy goes on with the type
    // The name alone decides: it is refused although the member pointer is a different one.
    EXPECT_THROW(builder.Field("a", &Twice::b), Runtime::ArgumentError);
}

TEST_F(Registration, InterfacesHaveNoBaseAndAreFoundUpTheChain) {
    Runtime::RegistrationScope scope;  // the test registers again when it runs again
    // These local structs are C++ types of their own, distinct from the namespace-level ones below
    // with the same names, so each has its own Type.
    struct Keyed {
        virtual ~Keyed() = default;
        virtual int Key() const = 0;
    };
    struct Item : Keyed {
        int Key() const override { return 1; }
    };
    struct Special : Item {};
    auto& assembly = Runtime::RegisterAssembly("Tests.Interfaces");
    assembly.Interface<Keyed>("Tests.Keyed");
    // Only Item states the interface. Special gets it through its base, which is what the
    // Implements check relies on.
    assembly.Class<Item>("Tests.Item").Interface<Keyed>();
    assembly.Class<Special>("Tests.Special").Base<Item>();

    // Unlike a class without a stated base, an interface has no base type at all, not even Object.
    EXPECT_EQ(TypeOf<Keyed>().BaseType(), nullptr);
    EXPECT_TRUE(TypeOf<Keyed>().IsInterface());
    // An interface has no default object to create, as its C++ type is abstract.
    EXPECT_THROW(TypeOf<Keyed>().CreateDefault(), Runtime::InvalidOperationError);
    EXPECT_TRUE(TypeOf<Special>().Implements(TypeOf<Keyed>()));
    EXPECT_FALSE(TypeOf<Hero>().Implements(TypeOf<Keyed>()));
    EXPECT_EQ(Unbox<std::shared_ptr<Special>>(TypeOf<Special>().CreateDefault())->Key(), 1);
}

// Interfaces that are not the first base of a record, and an interface of an interface: a record seen
// through any of them is its own part of that interface, as through a base.
struct Named {
    virtual ~Named() = default;
    virtual std::string Label() const = 0;
};
// Derives from Named in C++, and the test registers that relation as well, since the runtime knows
// only what it is told.
struct Keyed : Named {
    virtual int Key() const = 0;
};
// Its virtual destructor and field take up space at the front of Item, which moves the interface
// part away from the object's start.
struct Padding {
    virtual ~Padding() = default;
    double pad = 0.5;
};
// Padding stands first on purpose, so a Keyed pointer to an Item differs from the Item's own
// address. A cast that kept the address would read Padding's data as Keyed.
struct Item : Padding, Keyed {
    int key = 5;
    int Key() const override { return key; }
    std::string Label() const override { return "item " + std::to_string(key); }
};
struct Special : Item {};
struct Holder {
    std::shared_ptr<Keyed> keyed;
    std::shared_ptr<Named> named;
};

TEST_F(Registration, RecordsAreSeenThroughEveryInterfaceTheyImplement) {
    Runtime::RegistrationScope scope;  // the test registers again when it runs again
    auto& assembly = Runtime::RegisterAssembly("Tests.InterfaceCasts");
    assembly.Interface<Named>("Tests.Named");
    // Item below names Keyed only, and Named must be found through this link.
    assembly.Interface<Keyed>("Tests.Keyed").Interface<Named>();
    assembly.Class<Padding>("Tests.Padding").Field("pad", &Padding::pad);
    assembly.Class<Item>("Tests.Item").Base<Padding>().Interface<Keyed>();
    assembly.Class<Special>("Tests.Special").Base<Item>();
    assembly.Class<Holder>("Tests.Holder").Field("keyed", &Holder::keyed).Field("named", &Holder::named);

    auto special = std::make_shared<Special>();
    special->key = 9;
    const Object boxed = Box(special);
    ASSERT_TRUE(boxed.GetType()->Implements(TypeOf<Named>()));
    const auto keyed = Unbox<std::shared_ptr<Keyed>>(boxed);
    // static_cast applies the C++ offset from Special to its Keyed part, so equality shows that
    // unboxing moved the pointer in the same way.
    EXPECT_EQ(keyed.get(), static_cast<Keyed*>(special.get()));
    EXPECT_EQ(keyed->Key(), 9);
    // Two steps are needed here, from the record to Keyed and from there to Named. The label
    // contains 9, the key set above, and not the default 5.
    EXPECT_EQ(Unbox<std::shared_ptr<Named>>(boxed)->Label(), "item 9");
    EXPECT_EQ(Unbox<std::shared_ptr<Padding>>(boxed)->pad, 0.5);

    Holder holder;
    // The aliasing constructor with an empty owner gives a pointer to the local holder that owns
    // nothing, so it is not deleted when the box goes. holder must outlive target.
    const Object target = Box(std::shared_ptr<Holder>(std::shared_ptr<Holder>{}, &holder));
    TypeOf<Holder>().GetField("keyed", BindingFlags::Instance | BindingFlags::Public)->SetValue(target, boxed);
    TypeOf<Holder>().GetField("named", BindingFlags::Instance | BindingFlags::Public)->SetValue(target, boxed);
    // Storing into an interface field must adjust the address in the same way as unboxing does.
    EXPECT_EQ(holder.keyed.get(), static_cast<Keyed*>(special.get()));
    EXPECT_EQ(holder.named.get(), static_cast<Named*>(special.get()));

    // A record that does not implement the interface is still refused.
    EXPECT_THROW(Unbox<std::shared_ptr<Keyed>>(Box(std::make_shared<Hero>())), Runtime::InvalidCastError);
    // The same refusal is an InvalidCastError from Unbox but an ArgumentError from SetValue.
    EXPECT_THROW(TypeOf<Holder>()
                     .GetField("keyed", BindingFlags::Instance | BindingFlags::Public)
                     ->SetValue(target, Box(std::make_shared<Hero>())),
                 Runtime::ArgumentError);
}

}  // namespace
