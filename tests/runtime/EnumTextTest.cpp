/*
 * Checks what a registered enum reports about itself, how its values turn into text and how text
 * is parsed back. Each test first calls RegisterEnums, as the names come from the registration.
 * Values travel as 64-bit patterns, which Bits produces for the expected side. Fruit is a signed
 * enum without the flags mark and Access an unsigned one with it, so the two show where the mark
 * matters.
 */
#include "runtime/Assembly.h"
#include "runtime/EnumText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using Runtime::TypeOf;

enum class Fruit : std::int16_t { None = 0, Apple = 1, Pear = 2, Sour = -3 };
enum class Access : std::uint8_t { None = 0, Read = 1, Write = 2, ReadWrite = 3, Run = 4 };

// Must run before names are looked up. The static lets every test call it, while the assembly is
// registered once.
void RegisterEnums() {
    static const bool registered = [] {
        auto& assembly = Runtime::RegisterAssembly("Tests.Enums");
        assembly.Enum<Fruit>("Tests.Fruit")
            .Member("None", Fruit::None)
            .Member("Apple", Fruit::Apple)
            .Member("Pear", Fruit::Pear)
            .Member("Sour", Fruit::Sour);
        assembly.Enum<Access>("Tests.Access")
            .Flags()
            .Member("None", Access::None)
            .Member("Read", Access::Read)
            .Member("Write", Access::Write)
            .Member("ReadWrite", Access::ReadWrite)
            .Member("Run", Access::Run);
        return true;
    }();
    (void)registered;
}

// Goes through a signed 64-bit integer so that a negative value keeps its sign in the upper bits:
// -3 becomes 0xFFFFFFFFFFFFFFFD. Casting an int16 to uint16 first would give 0xFFFD instead.
std::uint64_t Bits(auto value) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(value)); }

TEST(EnumText, AnEnumerationKnowsItsUnderlyingTypeMembersAndFlagsMark) {
    RegisterEnums();
    const Runtime::Type& fruit = TypeOf<Fruit>();
    EXPECT_TRUE(fruit.IsEnum());
    EXPECT_EQ(fruit.Name(), "Fruit");
    EXPECT_EQ(fruit.EnumUnderlyingType(), &TypeOf<std::int16_t>());
    EXPECT_FALSE(fruit.IsFlags());
    EXPECT_TRUE(TypeOf<Access>().IsFlags());
    ASSERT_EQ(fruit.EnumMembers().size(), 4U);
    EXPECT_EQ(fruit.EnumMembers()[3].name, "Sour");
    EXPECT_EQ(fruit.EnumMembers()[3].value, Bits(-3));
    const Fruit sour = Fruit::Sour;
    // read takes the address of a typed value and gives its sign-extended bits; box goes the other
    // way.
    EXPECT_EQ(fruit.Enum()->read(&sour), Bits(-3));
    EXPECT_EQ(Runtime::Unbox<Fruit>(fruit.Enum()->box(Bits(Fruit::Pear))), Fruit::Pear);
}

struct FormatRow {
    const Runtime::Type* type;
    std::uint64_t value;
    const char* text;
};

TEST(EnumText, FormatNamesMembersCombinesFlagsAndFallsBackToTheNumber) {
    RegisterEnums();
    // With the flags mark, an exact member wins, so 3 is ReadWrite rather than Read, Write.
    // Otherwise members are combined: 5 is 1 + 4, and 7 takes ReadWrite for 3 and Run for 4. No
    // member covers 8, so the number is written.
    const FormatRow rows[] = {
        {&TypeOf<Fruit>(), Bits(Fruit::Pear), "Pear"},
        {&TypeOf<Fruit>(), Bits(Fruit::Sour), "Sour"},
        {&TypeOf<Fruit>(), Bits(7), "7"},
        {&TypeOf<Fruit>(), Bits(-9), "-9"},
        {&TypeOf<Fruit>(), Bits(3), "3"},  // no combining without the flags mark
        {&TypeOf<Access>(), Bits(Access::ReadWrite), "ReadWrite"},
        {&TypeOf<Access>(), Bits(5), "Read, Run"},
        {&TypeOf<Access>(), Bits(7), "ReadWrite, Run"},
        {&TypeOf<Access>(), Bits(8), "8"},
        {&TypeOf<Access>(), Bits(0), "None"},
    };
    for (const FormatRow& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Runtime::FormatEnum(*row.type, row.value), row.text);
    }
}

struct ParseRow {
    const char* text;
    bool ignoreCase;
    bool ok;
    std::uint64_t value;
};

TEST(EnumText, ParseTakesNamesCommaListsAndNumbersOfTheUnderlyingWidth) {
    RegisterEnums();
    // A comma list joins its members' bits even though Fruit has no flags mark: 1 | 2 is 3. A
    // number need not name a member, as 7 shows, but must fit the int16 underneath, which 40000
    // does not.
    const ParseRow rows[] = {
        {"Apple", false, true, Bits(Fruit::Apple)},
        {"  Pear ", false, true, Bits(Fruit::Pear)},
        {"\xE3\x80\x80Pear\xC2\xA0", false, true, Bits(Fruit::Pear)},
        {"Apple,\xE2\x80\x83Pear\xE2\x80\xA8", false, true, 3},
        {"apple", false, false, 0},
        {"apple", true, true, Bits(Fruit::Apple)},
        {"Apple, Pear", false, true, 3},
        {"Apple,,Pear", false, false, 0},
        {"7", false, true, 7},
        {"-3", false, true, Bits(Fruit::Sour)},
        {"+2", false, true, 2},
        {"40000", false, false, 0},
        {"1x", false, false, 0},
        {"Banana", false, false, 0},
        {"", false, false, 0},
        {"   ", false, false, 0},
    };
    for (const ParseRow& row : rows) {
        SCOPED_TRACE(row.text);
        // 99 is the value of no row, so it shows that a failed parse leaves the output untouched.
        std::uint64_t value = 99;
        EXPECT_EQ(Runtime::TryParseEnum(TypeOf<Fruit>(), row.text, row.ignoreCase, value), row.ok);
        EXPECT_EQ(value, row.ok ? row.value : 99U);
    }
    // Formatting needs an enum type; a plain int32 is refused.
    EXPECT_THROW(Runtime::FormatEnum(TypeOf<std::int32_t>(), 0), Runtime::ArgumentError);
}

}  // namespace
