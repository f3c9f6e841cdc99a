/*
 * Checks StringConvert in both directions: text to scalars, enums, lists and dictionaries, and
 * values back to text. Most tests run a table of rows through To or ToString and compare boxed
 * results by type and text. Three pieces of state are shared by the whole process: the current
 * culture, the registries of parsers and formatters, and the EnumIgnoreCase flag. CultureScope
 * restores the first; tests that change the others either undo the change or use a type that the
 * other tests don't convert. RegisterTypes must run before a test relies on the enums and records
 * declared here.
 */
#include "tessel/StringConvert.h"

#include "runtime/Assembly.h"
#include "runtime/Culture.h"
#include "runtime/DataMember.h"
#include "runtime/NumberText.h"
#include "tessel/Foundation.h"
#include "tessel/MultiDictionary.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace {

using Runtime::Box;
using Runtime::Object;
using Runtime::Type;
using Runtime::TypeOf;
using Runtime::Unbox;
using Tessel::StringConvert;
using Text = std::optional<std::string>;

// The names cover two kinds of prefix: "FruitApple" begins with the type name less "Type", and
// "FruitTypePear" with the full type name. Sour is negative so that a signed number can name a
// member.
enum class FruitType : std::int32_t { None = 0, FruitApple = 1, FruitTypePear = 2, Sour = -1 };
// The underlying type is one unsigned byte, which gives the tests a range to exceed. The
// registered names differ from the enumerators, so text tests must go by the names in
// RegisterTypes.
enum class Color : std::uint8_t { Plain = 0, Red = 1, Bare = 5 };
enum class Grade : std::int32_t { Low = 0, High = 1 };
// Kept apart for the test that leaves a parser registered for it, so no other enum test is
// affected by that entry.
enum class Unread : std::int16_t { Zero = 0, One = 1 };

// The virtual destructor makes the type polymorphic, so a shared pointer to Shape that holds a
// Circle can be recognized as a Circle.
struct Shape {
    virtual ~Shape() = default;
};
struct Circle : Shape {};

// Target for setting members from text, with a field for each rule that is tried: integer,
// floating point, enum and list.
struct Cell {
    std::int32_t id = 0;
    double weight = 0;
    FruitType fruit = FruitType::None;
    Grade grade = Grade::Low;
    std::vector<std::int32_t> ids;
};

// The types of this file, registered once for the whole process.
void RegisterTypes() {
    // The static initializer runs on the first call and is skipped afterwards, so tests can call
    // this in any order or run alone.
    static const bool registered = [] {
        auto& assembly = Runtime::RegisterAssembly("Tests.StringConvert.Core");
        assembly.Enum<FruitType>("Tests.FruitType")
            .Member("None", FruitType::None)
            .Member("FruitApple", FruitType::FruitApple)
            .Member("FruitTypePear", FruitType::FruitTypePear)
            .Member("Sour", FruitType::Sour);
        // Here Plain is named "None", Red is "ColorRed" and Bare is exactly "Color", the type name
        // with nothing after it. That last one is what empty text after the prefix resolves to.
        assembly.Enum<Color>("Tests.Paint.Color").Member("None", Color::Plain).Member("ColorRed", Color::Red).Member("Color", Color::Bare);
        assembly.Enum<Grade>("Tests.Grade").Member("Low", Grade::Low).Member("High", Grade::High);
        assembly.Enum<Unread>("Tests.Unread").Member("Zero", Unread::Zero).Member("One", Unread::One);
        assembly.Class<Shape>("Tests.Shape");
        assembly.Class<Circle>("Tests.Circle").Base<Shape>();
        assembly.Class<Cell>("Tests.Cell")
            .Field("id", &Cell::id)
            .Field("weight", &Cell::weight)
            .Field("fruit", &Cell::fruit)
            .Field("grade", &Cell::grade)
            .Field("ids", &Cell::ids);
        return true;
    }();
    (void)registered;
}

// Sets the current culture for one test and puts the earlier one back.
class CultureScope {
public:
    // Takes its copy of the current culture before installing the new one; the member initializer
    // runs ahead of the body, which gives this order.
    explicit CultureScope(const Runtime::Culture& culture) : saved(Runtime::Culture::Current()) {
        Runtime::Culture::SetCurrent(culture);
    }
    // Runs on any exit from the enclosing block, including an early return from a failed ASSERT,
    // so a failing test doesn't pass its culture on to the next.
    ~CultureScope() { Runtime::Culture::SetCurrent(saved); }
    // A copied scope would restore the culture a second time, possibly after another scope had set
    // its own.
    CultureScope(const CultureScope&) = delete;
    CultureScope& operator=(const CultureScope&) = delete;

private:
    Runtime::Culture saved;
};

// Swaps the roles of comma and dot and uses "~" as the minus sign, so code that reads the
// invariant marks instead of the current ones gives visibly different numbers.
Runtime::Culture CommaDecimal() {
    Runtime::Culture culture;
    culture.decimalMark = ",";
    culture.groupMark = ".";
    culture.negativeSign = "~";
    culture.listSeparator = ";";
    return culture;
}

// Two results are alike when both are absent, or of the same type with the same text.
void ExpectAlike(const Object& actual, const Object& expected) {
    // An absent expectation is settled here, because the type comparison below needs a value on
    // both sides.
    if (!expected) {
        EXPECT_FALSE(actual) << "got " << StringConvert::ToString(actual).value_or("");
        return;
    }
    ASSERT_TRUE(actual);
    // Comparing the type first keeps an int32 zero from passing for a uint8 zero, as both are
    // written "0".
    EXPECT_EQ(actual.GetType(), expected.GetType()) << actual.GetType()->FullName();
    EXPECT_EQ(StringConvert::ToString(actual), StringConvert::ToString(expected));
}

// An unset text stands for absent input, which is a different case from empty text.
struct ScalarRow {
    const char* label;
    const Type* type;
    std::optional<std::string_view> text;
    Object expected;
};

TEST(StringConvertTo, ScalarsFailSoftToTheirZeroValue) {
    // Failed numbers become zero of the requested type, never a partial or wrapped result: "300"
    // as uint8 is 0, not 44, and "1.5" as int32 is 0, not 1. Group marks are accepted for double
    // but not for int32. A char needs exactly one UTF-16 unit and isn't trimmed, while a bool word
    // is trimmed of Unicode white space, which doesn't include the zero-width space. Absent text
    // stays absent.
    const ScalarRow rows[] = {
        {"int", &TypeOf<std::int32_t>(), "12", Box<std::int32_t>(12)},
        {"int with blanks", &TypeOf<std::int32_t>(), " 7 ", Box<std::int32_t>(7)},
        {"int of letters", &TypeOf<std::int32_t>(), "abc", Box<std::int32_t>(0)},
        {"int with a decimal mark", &TypeOf<std::int32_t>(), "1.5", Box<std::int32_t>(0)},
        {"int with a group mark", &TypeOf<std::int32_t>(), "1,000", Box<std::int32_t>(0)},
        {"absent int", &TypeOf<std::int32_t>(), std::nullopt, Box<std::int32_t>(0)},
        {"uint8 out of range", &TypeOf<std::uint8_t>(), "300", Box<std::uint8_t>(0)},
        {"uint64 negative", &TypeOf<std::uint64_t>(), "-1", Box<std::uint64_t>(0)},
        {"int64 minimum", &TypeOf<std::int64_t>(), "-9223372036854775808", Box<std::int64_t>(INT64_MIN)},
        {"double with group marks", &TypeOf<double>(), "1,000.5", Box(1000.5)},
        {"float with exponent", &TypeOf<float>(), "+1e3", Box(1000.0F)},
        {"double of letters", &TypeOf<double>(), "x", Box(0.0)},
        {"char", &TypeOf<char16_t>(), "x", Box(u'x')},
        {"char beyond ASCII", &TypeOf<char16_t>(), "\xC3\xA9", Box(u'\u00E9')},
        {"two chars", &TypeOf<char16_t>(), "xy", Box(u'\0')},
        {"char after a blank", &TypeOf<char16_t>(), " x", Box(u'\0')},
        {"empty char", &TypeOf<char16_t>(), "", Box(u'\0')},
        {"bool word with blanks", &TypeOf<bool>(), " TRUE ", Box(true)},
        {"bool word in Unicode white space", &TypeOf<bool>(), "\xE3\x80\x80True\xC2\xA0", Box(true)},
        {"bool word after a zero-width space", &TypeOf<bool>(), "\xE2\x80\x8BTrue", Box(false)},
        {"bool one", &TypeOf<bool>(), "1", Box(true)},
        {"bool false word", &TypeOf<bool>(), "fAlSe", Box(false)},
        {"bool yes", &TypeOf<bool>(), "yes", Box(false)},
        {"absent bool", &TypeOf<bool>(), std::nullopt, Box(false)},
        {"absent text", &TypeOf<std::string>(), std::nullopt, Object()},
        {"text untouched", &TypeOf<std::string>(), " a ", Box(std::string(" a "))},
        {"root type takes the text", &TypeOf<Object>(), "x", Box(std::string("x"))},
    };
    for (const ScalarRow& row : rows) {
        SCOPED_TRACE(row.label);
        ExpectAlike(StringConvert::To(row.text, row.type), row.expected);
    }
}

TEST(StringConvertTo, NumbersFollowTheCurrentCultureBothWays) {
    const CultureScope scope(CommaDecimal());
    ExpectAlike(StringConvert::To("1.000,5", &TypeOf<double>()), Box(1000.5));
    // The dot is the group mark in this culture and is skipped, so "1.5" reads as 15 rather than
    // failing.
    ExpectAlike(StringConvert::To("1.5", &TypeOf<double>()), Box(15.0));
    ExpectAlike(StringConvert::To("~12", &TypeOf<std::int32_t>()), Box<std::int32_t>(-12));
    // The hyphen is not the minus sign here, so the parse fails and gives 0.
    ExpectAlike(StringConvert::To("-12", &TypeOf<std::int32_t>()), Box<std::int32_t>(0));
    EXPECT_EQ(StringConvert::ToString(Box(1.5)), "1,5");
    EXPECT_EQ(StringConvert::ToString(Box<std::int32_t>(-3)), "~3");

    // A comma decimal mark is also an item separator: a written list does not read back.
    const Text written = StringConvert::ToString(Box(std::vector<double>{1.5, 2}));
    // The items "1,5" and "2" are joined with a comma, and reading cuts at both commas, giving 1,
    // 5 and 2.
    EXPECT_EQ(written, "1,5,2");
    EXPECT_EQ(Unbox<std::vector<double>>(StringConvert::To(written, &TypeOf<std::vector<double>>())),
              (std::vector<double>{1, 5, 2}));
}

// The built-in number parsers read like the standard number parse of the current culture, zero where
// it fails, whatever shortcut they take.
template <class N>
void ExpectStandardNumberParse(std::string_view text) {
    // Starts at zero and doesn't look at whether the parse succeeded, since the comparison needs
    // just the resulting number.
    N expected{};
    Runtime::ParseNumber(text, Runtime::Culture::Current(), expected);
    const N actual = StringConvert::To<N>(text);
    using Bits = std::array<unsigned char, sizeof(N)>;
    // Compares bytes instead of values. With == a NaN would differ from itself and -0.0 would
    // equal 0.0; the byte comparison accepts the first and catches the second.
    EXPECT_EQ(std::bit_cast<Bits>(actual), std::bit_cast<Bits>(expected))
        << +actual << " where the standard parse gives " << +expected;
}

TEST(StringConvertTo, NumbersReadExactlyAsTheStandardParse) {
    // The list works around the edges of the types: 2147483647 and -2147483648 are the int32
    // limits, each followed somewhere by the next number beyond, and 18446744073709551615 is the
    // uint64 maximum. 1e400 and 1e-400 lie outside the range of double at either end. The rest are
    // odd signs, blanks, marks and words that a shortcut might accept or refuse wrongly.
    const std::string_view texts[] = {
        "0",    "-0",     "007",  "-12",    "+12",     " 12",    "12 ",   "2147483647", "2147483648", "-2147483648",
        "-2147483649", "18446744073709551615", "18446744073709551616", "-", "", "12a", "1,000", "1.000", "1,000.5",
        "1.5",  "-.5",    ".5",   "1.",     "1e5",     "1E+5",   "1e-5",  "1e",         "1e400",      "1e-400",
        "-inf", "inf",    "-Infinity", "-nan", "NaN",  "0x10",   "1_000", "~3",         "\xD9\xA3",
    };
    // The same texts run under both cultures because marks change their meaning: "1.000" is a
    // decimal in one and a grouped thousand in the other.
    const Runtime::Culture cultures[] = {Runtime::Culture::Invariant(), CommaDecimal()};
    for (const Runtime::Culture& culture : cultures) {
        const CultureScope scope(culture);
        for (const std::string_view text : texts) {
            SCOPED_TRACE(std::string(text) + " with decimal mark " + culture.decimalMark);
            ExpectStandardNumberParse<std::int8_t>(text);
            ExpectStandardNumberParse<std::uint8_t>(text);
            ExpectStandardNumberParse<std::int32_t>(text);
            ExpectStandardNumberParse<std::uint32_t>(text);
            ExpectStandardNumberParse<std::int64_t>(text);
            ExpectStandardNumberParse<std::uint64_t>(text);
            ExpectStandardNumberParse<float>(text);
            ExpectStandardNumberParse<double>(text);
        }
    }
}

TEST(StringConvertTo, ArraysAndListsReadTheirNonEmptyPieces) {
    using Ints = std::vector<std::int32_t>;
    // Copies the array into a vector so that the expectations below can compare plain lists.
    const auto array = [](std::optional<std::string_view> text) {
        const auto made = Unbox<Runtime::Array<std::int32_t>>(StringConvert::To(text, &TypeOf<Runtime::Array<std::int32_t>>()));
        return Ints(made.begin(), made.end());
    };
    // Comma and semicolon both separate items, and the empty piece between the two semicolons
    // produces no item.
    EXPECT_EQ(array("1,2;;3"), (Ints{1, 2, 3}));
    // A piece that isn't a number still takes its place as 0, so positions after it don't shift.
    EXPECT_EQ(array("1,x,3"), (Ints{1, 0, 3}));
    EXPECT_EQ(array(""), Ints{});
    // Absent text gives an empty array and not an absent object, the same result as empty text.
    EXPECT_EQ(array(std::nullopt), Ints{});

    EXPECT_EQ(Unbox<Ints>(StringConvert::To(std::nullopt, &TypeOf<Ints>())), Ints{});
    // Pieces aren't trimmed, so the blank after the comma stays in the second text.
    EXPECT_EQ(Unbox<std::vector<std::string>>(StringConvert::To("a, b", &TypeOf<std::vector<std::string>>())),
              (std::vector<std::string>{"a", " b"}));

    // Nested lists share the separators, so each piece becomes a list of its own.
    EXPECT_EQ(Unbox<std::vector<Ints>>(StringConvert::To("1,2;3", &TypeOf<std::vector<Ints>>())),
              (std::vector<Ints>{{1}, {2}, {3}}));
}

TEST(StringConvertTo, DictionariesCutEachEntryAtItsFirstKeySeparator) {
    using Texts = std::unordered_map<std::string, std::string>;
    // Entries end at a comma or semicolon, and a colon or equals sign divides key from value.
    // Cutting at the first one turns "c:x:y" into key "c" and value "x:y". The entry "d" has no
    // key separator and is dropped.
    EXPECT_EQ(Unbox<Texts>(StringConvert::To("a:1,b=2;c:x:y,d", &TypeOf<Texts>())),
              (Texts{{"a", "1"}, {"b", "2"}, {"c", "x:y"}}));
    using ByNumber = std::map<std::int32_t, std::string>;
    // An empty key is still converted by the key type's rule, so for int32 it becomes 0.
    EXPECT_EQ(Unbox<ByNumber>(StringConvert::To(":x", &TypeOf<ByNumber>())), (ByNumber{{0, "x"}}));
    EXPECT_EQ(Unbox<ByNumber>(StringConvert::To(std::nullopt, &TypeOf<ByNumber>())), ByNumber{});
    // Repeated keys aren't merged or overwritten; they raise an error, unlike malformed numbers,
    // which quietly become zero.
    EXPECT_THROW(StringConvert::To("a:1,a:2", &TypeOf<std::unordered_map<std::string, std::int32_t>>()),
                 Runtime::DuplicateKeyError);
}

TEST(StringConvertTo, MultiDictionaryReadsEachValueAsTheListItsKeyHolds) {
    using Multi = Tessel::MultiDictionary<std::string, std::int32_t>;
    // The comma already ends the entry, so a value read from this text is a list of one item.
    const Multi read = Unbox<Multi>(StringConvert::To("a:1,b=2", &TypeOf<Multi>()));
    EXPECT_EQ(read.at("a"), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(read.at("b"), (std::vector<std::int32_t>{2}));
    // The key can't gather a second value by being repeated in the text, even though the type can
    // hold several under one key.
    EXPECT_THROW(StringConvert::To("a:1,a:2", &TypeOf<Multi>()), Runtime::DuplicateKeyError);
}

TEST(StringConvertTo, TypesNoRuleReadsRaiseTheGeneralConversionsError) {
    RegisterTypes();
    EXPECT_THROW(StringConvert::To("x", &TypeOf<Shape>()), Runtime::InvalidCastError);
    EXPECT_FALSE(StringConvert::To(std::nullopt, &TypeOf<Shape>())) << "absent stays absent for a record";
    // The failure of a single item or value isn't absorbed by the container; it reaches the caller
    // as the same error.
    EXPECT_THROW(StringConvert::To("x,y", &TypeOf<std::vector<std::shared_ptr<Shape>>>()), Runtime::InvalidCastError);
    EXPECT_THROW(StringConvert::To("a:x", &TypeOf<std::map<std::string, std::shared_ptr<Shape>>>()),
                 Runtime::InvalidCastError);
    // A missing target type is an argument error, raised even though the text itself would
    // convert.
    EXPECT_THROW(StringConvert::To("1", nullptr), Runtime::ArgumentError);
}

// The expected value is the raw number, so that rows can state results such as 7 that no member
// names.
struct EnumRow {
    const char* label;
    const Type* type;
    std::optional<std::string_view> text;
    std::uint64_t expected;
};

TEST(StringConvertTo, EnumerationsReadNamesWithOrWithoutTheTypePrefixAndNumbers) {
    RegisterTypes();
    const Type* fruit = &TypeOf<FruitType>();
    const Type* color = &TypeOf<Color>();
    // A name is tried as it stands and with the prefix in front. For FruitType the prefix is
    // "Fruit", so "Apple" finds "FruitApple", but "Pear" becomes "FruitPear", which doesn't exist,
    // and gives 0. For Color, absent text leaves the bare prefix "Color", which is a member with
    // value 5. A plain number needn't belong to a member, so "7" gives 7, but 300 doesn't fit a
    // byte and gives 0.
    const EnumRow rows[] = {
        {"name after the prefix", fruit, "Apple", 1},
        {"whole name", fruit, "FruitTypePear", 2},
        {"whole name in Unicode white space", fruit, "\xE3\x80\x80" "FruitTypePear\xC2\xA0", 2},
        {"member number", fruit, "2", 2},
        {"number of no member", fruit, "7", 7},
        {"the prefix is the name less Type", fruit, "Pear", 0},
        {"wrong case", fruit, "fruitapple", 0},
        {"empty", fruit, "", 0},
        {"absent", fruit, std::nullopt, 0},
        {"prefix of a name without Type", color, "Red", 1},
        {"absent text reads the bare prefix", color, std::nullopt, 5},
        {"number outside the underlying width", color, "300", 0},
    };
    for (const EnumRow& row : rows) {
        SCOPED_TRACE(row.label);
        const Object value = StringConvert::To(row.text, row.type);
        // Must hold before the next line, because that reads the object's storage as the row's
        // enum type.
        ASSERT_EQ(value.GetType(), row.type);
        EXPECT_EQ(row.type->Enum()->read(value.Address()), row.expected);
    }

    // The flag applies to the whole process, so it is switched back directly after the one
    // conversion and before the result is examined.
    StringConvert::EnumIgnoreCase = true;
    const Object apple = StringConvert::To("fruitapple", fruit);
    StringConvert::EnumIgnoreCase = false;
    EXPECT_EQ(Unbox<FruitType>(apple), FruitType::FruitApple);
}

TEST(StringConvertTo, EnumerationsReadACultureNumberThatIsAMember) {
    RegisterTypes();
    const CultureScope scope(CommaDecimal());
    // With "~" as the minus sign the text is -1, which is Sour. "~5" is -5, which no member has,
    // and falls back to None, unlike the plain "7" accepted in the test above. For Color, -1
    // doesn't fit an unsigned byte.
    EXPECT_EQ(Unbox<FruitType>(StringConvert::To("~1", &TypeOf<FruitType>())), FruitType::Sour);
    EXPECT_EQ(Unbox<FruitType>(StringConvert::To("~5", &TypeOf<FruitType>())), FruitType::None);
    EXPECT_EQ(Unbox<Color>(StringConvert::To("~1", &TypeOf<Color>())), Color::Plain);
}

TEST(StringConvertToString, EnumerationsDropTheTypeNameInFront) {
    RegisterTypes();
    // Writing removes either form of the type name from the front: "FruitApple" loses "Fruit" and
    // "FruitTypePear" loses "FruitType". A number without a member is written as digits.
    EXPECT_EQ(StringConvert::ToString(FruitType::FruitApple), "Apple");
    EXPECT_EQ(StringConvert::ToString(FruitType::FruitTypePear), "Pear");
    EXPECT_EQ(StringConvert::ToString(FruitType::None), "None");
    EXPECT_EQ(StringConvert::ToString(static_cast<FruitType>(7)), "7");
    EXPECT_EQ(StringConvert::ToString(Color::Red), "Red");
    // This member's name equals the prefix, so nothing is left after removing it.
    EXPECT_EQ(StringConvert::ToString(Color::Bare), "");
    EXPECT_EQ(StringConvert::ToString(Box(Color::Red)), "Red");
    // "Red" survives the round trip because reading puts back the same prefix, "Color". "Pear"
    // doesn't, because reading adds just "Fruit".
    EXPECT_EQ(Unbox<Color>(StringConvert::To(StringConvert::ToString(Color::Red), &TypeOf<Color>())), Color::Red);
    EXPECT_EQ(Unbox<FruitType>(StringConvert::To(StringConvert::ToString(FruitType::FruitTypePear), &TypeOf<FruitType>())),
              FruitType::None)
        << "written without the whole type name, read back with the shorter prefix only";
}

// The expected text is optional, so a row can ask for no text at all as opposed to empty text.
struct FormatRow {
    const char* label;
    Object value;
    Text expected;
};

TEST(StringConvertToString, ValuesCollectionsAndAbsentItems) {
    RegisterTypes();
    using Ints = std::vector<std::int32_t>;
    // Several different values share one text, so writing loses information: an empty list and a
    // list of one absent item are both empty, and nested lists come out flat because both levels
    // use the comma. The map is written in key order, since std::map sorts its keys.
    const FormatRow rows[] = {
        {"absent", Object(), std::nullopt},
        {"text", Box(std::string("abc")), "abc"},
        {"true", Box(true), "1"},
        {"false", Box(false), "0"},
        {"number", Box<std::int64_t>(-5), "-5"},
        {"double", Box(0.25), "0.25"},
        {"char", Box(u'\u00E9'), "\xC3\xA9"},
        {"list", Box(Ints{12, 34}), "12,34"},
        {"array", Box(Runtime::Array<std::int32_t>{1, 2}), "1,2"},
        {"empty list", Box(Ints{}), ""},
        {"list of one absent item", Box(std::vector<Object>{Object()}), ""},
        {"list of two empty texts", Box(std::vector<std::string>{"", ""}), ","},
        {"sorted map", Box(std::map<std::string, std::int32_t>{{"b", 2}, {"a", 1}}), "a:1,b:2"},
        {"nested lists flatten", Box(std::vector<Ints>{{1, 2}, {3}}), "1,2,3"},
        {"multi dictionary", Box([] {
             Tessel::MultiDictionary<std::string, std::int32_t> multi;
             // Two values under one key are written after a single "a:", joined by the same comma
             // that separates entries.
             multi.Add("a", 1);
             multi.Add("a", 2);
             return multi;
         }()),
         "a:1,2"},
        {"record", Box(std::make_shared<Circle>()), "Tests.Circle"},
    };
    for (const FormatRow& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(StringConvert::ToString(row.value), row.expected);
    }
    // Both pieces around the comma are empty, and reading drops empty pieces, so nothing remains.
    EXPECT_EQ(Unbox<std::vector<std::string>>(StringConvert::To(",", &TypeOf<std::vector<std::string>>())),
              std::vector<std::string>{})
        << "two empty texts read back as an empty list";
}

TEST(StringConvertRegistries, AFormatterServesItsExactTypeOnly) {
    RegisterTypes();
    // Registered for the pointer to Shape. The entry stays in place after this test, and the
    // Circle row of the table above depends on it not applying to derived objects.
    StringConvert::AddFormatter<std::shared_ptr<Shape>>([](const std::shared_ptr<Shape>&) { return std::string("shape"); });
    EXPECT_EQ(StringConvert::ToString(Box(std::make_shared<Shape>())), "shape");
    // The pointer is declared as Shape but holds a Circle. The actual type decides, no formatter
    // is registered for it, and its full type name is written.
    EXPECT_EQ(StringConvert::ToString(Box(std::shared_ptr<Shape>(std::make_shared<Circle>()))), "Tests.Circle");
    // The null item is written as empty text. Had the formatter been called for it, the second
    // piece would read "shape" too.
    EXPECT_EQ(StringConvert::ToString(Box(std::vector<std::shared_ptr<Shape>>{std::make_shared<Shape>(), nullptr})),
              "shape,");

    StringConvert::AddFormatter<Grade>([](const Grade& grade) { return grade == Grade::High ? "H" : "L"; });
    EXPECT_EQ(StringConvert::ToString(Box(Grade::High)), "H") << "replaces the enumeration rule";
    // Replaces the earlier formatter, so later tests don't see "H" and "L".
    StringConvert::AddFormatter<Grade>({});
    EXPECT_EQ(StringConvert::ToString(Box(Grade::High)), "High") << "an empty formatter writes the value's own text";
}

TEST(StringConvertRegistries, ALaterParserReplacesTheEarlierOneOnEveryPath) {
    RegisterTypes();
    Cell cell;
    // The instance refers to the local cell, so SetText on the field changes cell directly and
    // cell must outlive it.
    const Runtime::Instance target = Runtime::Instance::Of(cell);
    const Runtime::FieldInfo* grade =
        TypeOf<Cell>().GetField("grade", Runtime::BindingFlags::Instance | Runtime::BindingFlags::Public);
    ASSERT_NE(grade, nullptr);

    // Compares an optional with a literal, so absent text is simply unequal and gives Low. "top"
    // is not a member name, which means High can come from this parser alone.
    StringConvert::AddParser<Grade>([](std::optional<std::string_view> text, Grade& result) {
        result = text == "top" ? Grade::High : Grade::Low;
        return true;
    });
    // The same parser has to serve three routes: the untyped conversion, the typed one and a field
    // set from text.
    EXPECT_EQ(Unbox<Grade>(StringConvert::To("top", &TypeOf<Grade>())), Grade::High);
    EXPECT_EQ(StringConvert::To<Grade>("top"), Grade::High);
    grade->SetText(target, "top");
    EXPECT_EQ(cell.grade, Grade::High);

    // Registering again replaces the first parser. It refuses the text, and "High" then gives Low,
    // so the built-in enum rule isn't tried as a second chance.
    StringConvert::AddParser<Grade>([](std::optional<std::string_view>, Grade& result) {
        result = Grade::Low;
        return false;
    });
    EXPECT_EQ(Unbox<Grade>(StringConvert::To("top", &TypeOf<Grade>())), Grade::Low);
    EXPECT_EQ(StringConvert::To<Grade>("High"), Grade::Low);
    grade->SetText(target, "High");
    EXPECT_EQ(cell.grade, Grade::Low);

    // An empty parser is still an entry: the untyped path gives absent, a member its default.
    StringConvert::AddParser<Grade>({});
    EXPECT_FALSE(StringConvert::To("High", &TypeOf<Grade>()));
    EXPECT_EQ(StringConvert::To<Grade>("High"), Grade::Low);
    // Set to High first, so that ending at Low proves the field was written with its default and
    // not left alone.
    cell.grade = Grade::High;
    grade->SetText(target, "High");
    EXPECT_EQ(cell.grade, Grade::Low);
}

TEST(StringConvertRegistries, AParserForTextOnlyReachesTheTypedPath) {
    StringConvert::AddParser<std::string>([](std::optional<std::string_view>, std::string& result) {
        result = "parsed";
        return true;
    });
    // Both results are taken while the parser is active, and the expectations wait until it has
    // been emptied, so no failed check can leave it in force.
    const Object untyped = StringConvert::To("raw", &TypeOf<std::string>());
    const std::string typed = StringConvert::To<std::string>("raw");
    StringConvert::AddParser<std::string>({});  // the typed path reads text as it is again
    // The untyped path hands text over as it is and doesn't consult the parser, while the typed
    // path does.
    EXPECT_EQ(Unbox<std::string>(untyped), "raw");
    EXPECT_EQ(typed, "parsed");
    EXPECT_EQ(StringConvert::To<std::string>("raw"), "raw");
}

TEST(StringConvertRegistries, AParserReplacesTheContainerAndEnumerationRules) {
    RegisterTypes();
    using Shorts = std::vector<std::int16_t>;
    StringConvert::AddParser<Shorts>([](std::optional<std::string_view> text, Shorts& result) {
        // Stores the length of the text, which no list rule would produce: "1,2,3" has five
        // characters, so the result is one item, 5, instead of three items.
        result.assign(1, static_cast<std::int16_t>(text ? text->size() : 0));
        return true;
    });
    EXPECT_EQ(Unbox<Shorts>(StringConvert::To("1,2,3", &TypeOf<Shorts>())), Shorts{5});
    EXPECT_EQ(StringConvert::To<Shorts>("1,2,3"), Shorts{5});

    // The text "Zero" names a real member, so getting One shows that the parser took precedence
    // over the enum rule.
    StringConvert::AddParser<Unread>([](std::optional<std::string_view>, Unread& result) {
        result = Unread::One;
        return true;
    });
    EXPECT_EQ(Unbox<Unread>(StringConvert::To("Zero", &TypeOf<Unread>())), Unread::One);
}

// An unset separator asks for the default set, which is not the same as an empty set.
struct SplitRow {
    const char* label;
    std::optional<std::string_view> text;
    StringConvert::Separators separator;
    std::vector<std::string> pieces;
};

TEST(StringConvertSplitValues, KeepsNonEmptyPiecesUntrimmed) {
    // Pieces are kept as they are, blanks included; just the empty ones go, so "a,,b; c;" gives
    // three. Separators are UTF-16 characters while the text is UTF-8, so a match must cover a
    // whole character: the two characters in the non-ASCII row share their first two bytes, yet
    // just one splits. An empty set leaves the text in one piece.
    const SplitRow rows[] = {
        {"absent", std::nullopt, std::nullopt, {}},
        {"empty", "", std::nullopt, {}},
        {"defaults", "a,,b; c;", std::nullopt, {"a", "b", " c"}},
        {"only separators", ",;,", std::nullopt, {}},
        {"blank pieces stay", " , ", std::nullopt, {" ", " "}},
        {"own set", "1|2,3", u"|", {"1", "2,3"}},
        {"character beyond ASCII", "a\xE3\x80\x81" "b\xE3\x80\x82" "c", u"\u3001", {"a", "b\xE3\x80\x82" "c"}},
        {"empty set splits nowhere", "a,b", u"", {"a,b"}},
        {"a lone surrogate matches nothing", "a,b", std::u16string_view(u"\xD800"), {"a,b"}},
    };
    for (const SplitRow& row : rows) {
        SCOPED_TRACE(row.label);
        const Runtime::Array<std::string> pieces = StringConvert::SplitValues(row.text, row.separator);
        EXPECT_EQ(std::vector<std::string>(pieces.begin(), pieces.end()), row.pieces);
    }
}

TEST(StringConvertInit, MembersSetFromTextFollowTheFrameworksRules) {
    RegisterTypes();
    Tessel::InitFoundation();
    // The second call checks that setting up twice is allowed and doesn't raise, for instance by
    // registering something again.
    Tessel::InitFoundation();
    Cell cell;
    const Runtime::Instance target = Runtime::Instance::Of(cell);
    const auto field = [](const char* name) {
        return TypeOf<Cell>().GetField(name, Runtime::BindingFlags::Instance | Runtime::BindingFlags::Public);
    };
    // A non-zero start makes the 0 below meaningful: the bad text overwrote the field instead of
    // leaving it.
    cell.id = 9;
    field("id")->SetText(target, "abc");
    EXPECT_EQ(cell.id, 0) << "fail-soft, where the general conversion raises";
    field("id")->SetText(target, " 7 ");
    EXPECT_EQ(cell.id, 7);
    field("fruit")->SetText(target, "Apple");
    EXPECT_EQ(cell.fruit, FruitType::FruitApple);
    // Fields of list type follow the same splitting as a direct conversion, with both separators
    // and no item for the empty piece.
    field("ids")->SetText(target, "1;2,,3");
    EXPECT_EQ(cell.ids, (std::vector<std::int32_t>{1, 2, 3}));
    {
        // Limits the comma culture to this one assignment. The check after the block compares the
        // stored number, so it doesn't depend on the culture.
        const CultureScope scope(CommaDecimal());
        field("weight")->SetText(target, "2,5");
    }
    EXPECT_EQ(cell.weight, 2.5);
}

TEST(StringConvertInit, TheFrameworksAssemblyOwnsMultiDictionary) {
    Tessel::InitFoundation();
    const Runtime::Assembly* foundation = Runtime::FindAssembly("Tessel.Foundation");
    ASSERT_NE(foundation, nullptr);
    // Compares addresses: finding the assembly by name and asking for it directly must give the
    // same object, not two with equal names.
    EXPECT_EQ(foundation, &Tessel::FoundationAssembly());
    // The extra parentheses keep the comma between the template arguments from being read as a
    // macro argument separator.
    EXPECT_EQ((TypeOf<Tessel::MultiDictionary<std::int32_t, std::string>>().GetAssembly()), foundation);
}

}  // namespace
