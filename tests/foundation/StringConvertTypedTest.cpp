/*
 * Checks the typed side of StringConvert in both directions: text into single values, several
 * outputs, arrays, lists and maps, then lists and maps back into text. The expectations separate
 * three outcomes: a missing or malformed number becomes 0, an empty piece is dropped, and a type
 * with no conversion throws. Container tests start from stale content, so they also show what a
 * call clears, replaces or leaves behind on failure. Registered types and parsers outlive a single
 * test, which is why the last test puts number rules back after replacing a parser.
 */
#include "tessel/StringConvert.h"

#include "runtime/Assembly.h"
#include "runtime/Culture.h"
#include "runtime/DataMember.h"
#include "runtime/NumberText.h"
#include "tessel/MultiDictionary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Tessel::StringConvert;
using Ints = std::vector<std::int32_t>;

// Has no parser, so non-null text for a shared_ptr to it throws InvalidCastError. The tests use it
// to make a conversion fail at a chosen piece.
struct Note {};

enum class BeastType : std::int32_t { None = 0, BeastWolf = 1 };

void RegisterTypes() {
    // The initializer of a function-local static runs once, so repeated calls do not register the
    // assembly again.
    static const bool registered = [] {
        auto& assembly = Runtime::RegisterAssembly("Tests.StringConvert.Typed");
        assembly.Class<Note>("Tests.Note");
        assembly.Enum<BeastType>("Tests.BeastType").Member("None", BeastType::None).Member("BeastWolf", BeastType::BeastWolf);
        return true;
    }();
    (void)registered;
}

TEST(StringConvertTypedTo, OneValueFailsSoftAndFallsBackToTheUntypedRules) {
    RegisterTypes();
    EXPECT_EQ(StringConvert::To<std::int32_t>("12"), 12);
    EXPECT_EQ(StringConvert::To<std::int32_t>("abc"), 0);
    EXPECT_EQ(StringConvert::To<std::int32_t>(std::nullopt), 0);
    // 70000 is above the 16-bit maximum of 65535; the result is 0, not the wrapped value 4464.
    EXPECT_EQ(StringConvert::To<std::uint16_t>("70000"), 0);
    EXPECT_EQ(StringConvert::To<float>(" 1.5 "), 1.5F);
    EXPECT_EQ(StringConvert::To<bool>("True"), true);
    EXPECT_EQ(StringConvert::To<char16_t>("z"), u'z');
    EXPECT_EQ(StringConvert::To<std::string>(std::nullopt), "");
    EXPECT_EQ(StringConvert::To<std::string>(" a "), " a ");
    // The text is not the full member name, yet it must resolve to BeastWolf.
    EXPECT_EQ(StringConvert::To<BeastType>("Wolf"), BeastType::BeastWolf);
    EXPECT_EQ(StringConvert::To<Ints>("1;2"), (Ints{1, 2}));
    EXPECT_EQ(StringConvert::To<std::shared_ptr<Note>>(std::nullopt), nullptr);
    EXPECT_THROW(StringConvert::To<std::shared_ptr<Note>>("x"), Runtime::InvalidCastError);
}

TEST(StringConvertTypedTo, SeveralValuesTakeThePiecesInOrder) {
    // Starting at -1 makes an output that was never written distinguishable from one set to 0.
    std::int32_t a = -1;
    std::int32_t b = -1;
    std::int32_t c = -1;
    StringConvert::To("1;2", a, b, c);
    EXPECT_EQ((Ints{a, b, c}), (Ints{1, 2, 0}));
    StringConvert::To("1,2,3,4", a, b, c);
    EXPECT_EQ((Ints{a, b, c}), (Ints{1, 2, 3}));
    // The empty piece is dropped before pieces are handed out, so 3 moves up to b and c gets 0 for
    // want of a piece.
    StringConvert::To("1,,3", a, b, c);
    EXPECT_EQ((Ints{a, b, c}), (Ints{1, 3, 0})) << "an empty field does not hold its place";
    StringConvert::To(std::nullopt, a, b, c);
    EXPECT_EQ((Ints{a, b, c}), (Ints{0, 0, 0}));

    StringConvert::To("7,8", a);
    EXPECT_EQ(a, 0) << "one output reads the whole text";

    std::string name;
    char16_t letter = 0;
    bool flag = false;
    double weight = 0;
    // A piece that is not a number gives 0 and the outputs after it are still filled: "x" goes to
    // a, and "1" is then read as a character, not as the number one.
    StringConvert::To("ann;x;1;true;9", name, a, letter, flag, weight);
    EXPECT_EQ(name, "ann");
    EXPECT_EQ(a, 0);
    EXPECT_EQ(letter, u'1');
    EXPECT_TRUE(flag);
    EXPECT_EQ(weight, 9.0);

    std::shared_ptr<Note> note;
    a = 0;
    EXPECT_THROW(StringConvert::To("5,x", a, note), Runtime::InvalidCastError);
    EXPECT_EQ(a, 5) << "outputs before the failing piece keep what they received";
}

TEST(StringConvertTypedTo, ArraysAreAlwaysNew) {
    Runtime::Array<std::int32_t> result{9, 9};
    StringConvert::To(std::nullopt, result);
    EXPECT_TRUE(result.empty());
    // A malformed piece keeps its place as 0, unlike an empty one, so the positions of later
    // values hold.
    StringConvert::To("1,x;3", result);
    EXPECT_EQ(result, (Runtime::Array<std::int32_t>{1, 0, 3}));
    // Separators given by hand replace the defaults: the pieces are "1" and "2,3", and the second
    // is no number, hence 0.
    StringConvert::To("1|2,3", result, u"|");
    EXPECT_EQ(result, (Runtime::Array<std::int32_t>{1, 0}));

    Runtime::Array<std::shared_ptr<Note>> notes(1);
    EXPECT_THROW(StringConvert::To("x", notes), Runtime::InvalidCastError);
    EXPECT_EQ(notes.size(), 1u) << "a failed conversion leaves the old array";
}

TEST(StringConvertTypedTo, ListsAreClearedAndReused) {
    std::vector<std::string> result{"old"};
    StringConvert::To(std::nullopt, result);
    EXPECT_TRUE(result.empty());
    StringConvert::To("1|2,3", result, u"|");
    EXPECT_EQ(result, (std::vector<std::string>{"1", "2,3"}));

    Ints numbers{7};
    StringConvert::To("4;5;;6", numbers);
    EXPECT_EQ(numbers, (Ints{4, 5, 6}));
    EXPECT_GE(numbers.capacity(), 3u);

    std::vector<std::shared_ptr<Note>> notes;
    StringConvert::To(std::nullopt, notes);
    // The list is reused in place, and the two empty pieces add no elements, so nothing has been
    // appended when "x" throws.
    EXPECT_THROW(StringConvert::To(",,x", notes), Runtime::InvalidCastError);
    EXPECT_TRUE(notes.empty());
}

TEST(StringConvertTypedTo, MapsSkipEntriesWithoutAKeySeparatorAndKeepLaterOnes) {
    std::unordered_map<std::string, std::string> texts{{"stale", "1"}};
    // "x" has no key separator and is skipped; "u:v:w" is cut at its first one, giving "v:w"; ":5"
    // has an empty but valid key; "=" separates keys by default just as ":" does.
    StringConvert::To("x,u:v:w;:5,b=c", texts);
    EXPECT_EQ(texts, (std::unordered_map<std::string, std::string>{{"u", "v:w"}, {"", "5"}, {"b", "c"}}));

    std::map<std::int32_t, std::int32_t> sorted;
    // The key "b" is not a number and becomes 0, so its entry is kept under that key.
    StringConvert::To("b:1,3:30,1=10", sorted);
    EXPECT_EQ(sorted, (std::map<std::int32_t, std::int32_t>{{0, 1}, {1, 10}, {3, 30}}));

    StringConvert::To("1=2:3|4=5", texts, u"|", u"=");
    EXPECT_EQ(texts, (std::unordered_map<std::string, std::string>{{"1", "2:3"}, {"4", "5"}}));
    StringConvert::To(std::nullopt, texts);
    EXPECT_TRUE(texts.empty());
}

TEST(StringConvertTypedTo, ARepeatedKeyRaisesInMapsAndGathersInAMultiDictionary) {
    std::unordered_map<std::string, std::int32_t> hashed;
    // There is no rollback: the entry stored before the repeated key stays in the map after the
    // throw.
    EXPECT_THROW(StringConvert::To("a:1,a:2", hashed), Runtime::DuplicateKeyError);
    EXPECT_EQ(hashed, (std::unordered_map<std::string, std::int32_t>{{"a", 1}}));
    std::map<std::string, std::int32_t> sorted;
    EXPECT_THROW(StringConvert::To("a:1,b:2,a:3", sorted), Runtime::DuplicateKeyError);
    EXPECT_EQ(sorted.size(), 2u);

    Tessel::MultiDictionary<std::string, std::int32_t> multi;
    multi.Add("stale", 1);
    StringConvert::To("a:1,b:x,a:2", multi);
    // The size counts keys, not values: three values are held under "a" and "b", and the stale key
    // is gone.
    EXPECT_EQ(multi.size(), 2u);
    EXPECT_EQ(multi.at("a"), (Ints{1, 2}));
    EXPECT_EQ(multi.at("b"), (Ints{0}));
}

TEST(StringConvertTypedToString, ListsRemoveExactlyOneLastCharacter) {
    EXPECT_EQ(StringConvert::ToString(Ints{12, 34}), "12,34");
    EXPECT_EQ(StringConvert::ToString(Ints{}), "");
    EXPECT_EQ(StringConvert::ToString(std::vector<std::shared_ptr<Note>>{nullptr}), "");
    // A separator follows each value and then one character is cut from the end: "1, 2, " loses
    // only its blank, so the comma remains.
    EXPECT_EQ(StringConvert::ToString(Ints{1, 2}, ", "), "1, 2,");
    EXPECT_EQ(StringConvert::ToString(Runtime::Array<double>{0.5, 2}, ";"), "0.5;2");
    EXPECT_EQ(StringConvert::ToString(std::vector<bool>{true, false}), "1,0");
    EXPECT_EQ(StringConvert::ToString(Ints{1, 2}, "\xE3\x80\x81"), "1\xE3\x80\x81" "2") << "a whole character goes";
    // Two empty values and an empty separator write nothing, so there is no last character to
    // remove. An empty list does not get that far and returns "".
    EXPECT_THROW(StringConvert::ToString(std::vector<std::string>{"", ""}, ""), Runtime::ArgumentOutOfRangeError);
}

TEST(StringConvertTypedToString, DictionariesWriteKeySeparatorValueSeparator) {
    EXPECT_EQ(StringConvert::ToString(std::map<std::int32_t, std::int32_t>{{5, 6}}), "5:6");
    EXPECT_EQ(StringConvert::ToString(std::map<std::int32_t, std::int32_t>{{1, 10}, {2, 20}}), "1:10,2:20");
    EXPECT_EQ(StringConvert::ToString(std::map<std::string, std::int32_t>{{"a", 1}, {"b", 2}}, "; ", "="), "a=1; b=2;");
    EXPECT_EQ(StringConvert::ToString(std::unordered_map<std::string, std::int32_t>{}), "");

    // What the formatters write the parsers read back.
    std::map<std::string, Ints> lists;
    // The text in between is "a:1,b:2"; each value is then read as a list of its own, here with
    // one element.
    StringConvert::To(StringConvert::ToString(std::map<std::string, std::int32_t>{{"a", 1}, {"b", 2}}), lists);
    EXPECT_EQ(lists, (std::map<std::string, Ints>{{"a", {1}}, {"b", {2}}}));
}

// A number list read in one pass with the default separators gives what the split does: the same
// separators given by hand take the split.
TEST(StringConvertTypedTo, ANumberListReadsTheSamePiecesInOnePass) {
    // Covers empty pieces, blanks, signs, exponents, fractions and non-ASCII bytes, as well as
    // both sides of the 32-bit range: 2147483648 is one too large, while -2147483648 still fits.
    const char* const texts[] = {
        "1,2,3", "1,,3", ";1;", ",,", "12x,4", " 5,6", "1,2 ", "-,5", "1e3,2", "3.5,4", "2147483648,1",
        "-2147483648;7", "\xC3\xA9,1", "1;2,3", "+4,-4", "0007,-0",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Ints quick;
        Ints split;
        StringConvert::To(text, quick);
        StringConvert::To(text, split, std::u16string_view(u",;"));
        EXPECT_EQ(quick, split);
        std::vector<double> quickDoubles;
        std::vector<double> splitDoubles;
        StringConvert::To(text, quickDoubles);
        StringConvert::To(text, splitDoubles, std::u16string_view(u";,"));
        EXPECT_EQ(quickDoubles, splitDoubles);
        EXPECT_EQ(Runtime::Unbox<Ints>(StringConvert::To(text, &Runtime::TypeOf<Ints>())), split);
    }
    // A list that grows from empty takes one reservation for all its pieces.
    Ints fresh;
    // Growth by doubling would end at a capacity of 32 for 17 elements, so an exact 17 shows the
    // single reservation.
    StringConvert::To("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17", fresh);
    EXPECT_EQ(fresh.size(), 17u);
    EXPECT_EQ(fresh.capacity(), 17u);
}

struct Gauge {
    std::uint16_t level = 0;
};

// The built-in number parsers are read inline; a parser registered for the type replaces them at once
// on every path: the typed value, the typed and untyped list, and a member set from text.
TEST(StringConvertTypedTo, ARegisteredNumberParserReplacesTheQuickRead) {
    static const bool registered = [] {
        Runtime::RegisterAssembly("Tests.StringConvert.Quick").Class<Gauge>("Tests.Gauge").Field("level", &Gauge::level);
        return true;
    }();
    (void)registered;
    using Levels = std::vector<std::uint16_t>;
    const Runtime::FieldInfo* level =
        Runtime::TypeOf<Gauge>().GetField("level", Runtime::BindingFlags::Instance | Runtime::BindingFlags::Public);
    ASSERT_NE(level, nullptr);
    Gauge gauge;
    // Reads once with the built-in rules first, so the checks below also cover a parser registered
    // after the type was already in use.
    EXPECT_EQ(StringConvert::To<std::uint16_t>("5"), 5);

    // Ignores its text and yields 7, so a path that still read the digits would show 5, 1 or 2
    // instead.
    StringConvert::AddParser<std::uint16_t>([](std::optional<std::string_view>, std::uint16_t& result) {
        result = 7;
        return true;
    });
    EXPECT_EQ(StringConvert::To<std::uint16_t>("5"), 7);
    Levels levels;
    StringConvert::To("1,2", levels);
    EXPECT_EQ(levels, (Levels{7, 7}));
    EXPECT_EQ(Runtime::Unbox<Levels>(StringConvert::To("1,2", &Runtime::TypeOf<Levels>())), (Levels{7, 7}));
    level->SetText(Runtime::Instance::Of(gauge), "5");
    EXPECT_EQ(gauge.level, 7);

    // The number rules again, by a parser of its own, for the tests that follow in this process.
    StringConvert::AddParser<std::uint16_t>([](std::optional<std::string_view> text, std::uint16_t& result) {
        // The result is set to 0 up front so that a failed read leaves 0. The null check must come
        // before the parse, because it guards the dereference of text.
        result = 0;
        return text && Runtime::ParseNumber(*text, Runtime::Culture::Current(), result) == Runtime::NumberParse::Ok;
    });
    EXPECT_EQ(StringConvert::To<std::uint16_t>("5"), 5);
    level->SetText(Runtime::Instance::Of(gauge), "6");
    EXPECT_EQ(gauge.level, 6);
}

}  // namespace
