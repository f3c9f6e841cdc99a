/*
 * Checks number parsing and formatting under the invariant culture and under cultures with other
 * marks, and the rules for the current culture. ParseNumber reports a status and fills an output
 * variable, so the tests look at both. TryParsePlainNumber is a quick read that either gives the
 * same value as ParseNumber or returns false and leaves the text to it. The tests that change the
 * current culture set the invariant one again before they end, because others depend on it.
 */
#include "runtime/Errors.h"
#include "runtime/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <typeinfo>

namespace {

using Runtime::Culture;
using Runtime::NumberParse;

// A row that fails has the value 0, which is what the variable holds before the parse.
struct IntegerRow {
    const char* text;
    NumberParse status;
    std::int32_t value;
};

TEST(NumberText, IntegerStyleTakesWhiteSpaceAndASignButNothingElse) {
    // White space is taken only around the number, so a blank between sign and digit is bad
    // format. So are a group mark and an exponent, even where the number would be whole, as in
    // 1e3. A well-formed number that does not fit is Overflow, however many digits it has.
    const IntegerRow rows[] = {
        {"12", NumberParse::Ok, 12},
        {" \t7 \n", NumberParse::Ok, 7},
        {"-2147483648", NumberParse::Ok, std::numeric_limits<std::int32_t>::min()},
        {"+2147483647", NumberParse::Ok, std::numeric_limits<std::int32_t>::max()},
        {"2147483648", NumberParse::Overflow, 0},
        {"99999999999999999999999", NumberParse::Overflow, 0},
        {"1.5", NumberParse::BadFormat, 0},
        {"1,000", NumberParse::BadFormat, 0},
        {"1e3", NumberParse::BadFormat, 0},
        {"0x10", NumberParse::BadFormat, 0},
        {"- 1", NumberParse::BadFormat, 0},
        {"", NumberParse::BadFormat, 0},
        {"-", NumberParse::BadFormat, 0},
        {"abc", NumberParse::BadFormat, 0},
    };
    for (const IntegerRow& row : rows) {
        SCOPED_TRACE(row.text);
        std::int32_t value = 0;
        EXPECT_EQ(Runtime::ParseNumber(row.text, Culture::Invariant(), value), row.status);
        EXPECT_EQ(value, row.value);
    }
}

TEST(NumberText, EveryIntegerWidthChecksItsOwnRange) {
    std::uint8_t byte = 0;
    EXPECT_EQ(Runtime::ParseNumber("255", Culture::Invariant(), byte), NumberParse::Ok);
    EXPECT_EQ(Runtime::ParseNumber("300", Culture::Invariant(), byte), NumberParse::Overflow);
    // A minus sign is well-formed for an unsigned type too, so -1 fails by range and not by
    // format, and -0 passes because its value is in range.
    EXPECT_EQ(Runtime::ParseNumber("-1", Culture::Invariant(), byte), NumberParse::Overflow);
    EXPECT_EQ(Runtime::ParseNumber("-0", Culture::Invariant(), byte), NumberParse::Ok);
    std::int8_t small = 0;
    EXPECT_EQ(Runtime::ParseNumber("-128", Culture::Invariant(), small), NumberParse::Ok);
    EXPECT_EQ(small, -128);
    EXPECT_EQ(Runtime::ParseNumber("-129", Culture::Invariant(), small), NumberParse::Overflow);
    std::uint64_t large = 0;
    EXPECT_EQ(Runtime::ParseNumber("18446744073709551615", Culture::Invariant(), large), NumberParse::Ok);
    EXPECT_EQ(large, std::numeric_limits<std::uint64_t>::max());
    // The smallest int64 has a magnitude one above the largest positive one, so reading the digits
    // as a positive int64 and negating afterwards would not work.
    std::int64_t signedLarge = 0;
    EXPECT_EQ(Runtime::ParseNumber("-9223372036854775808", Culture::Invariant(), signedLarge), NumberParse::Ok);
    EXPECT_EQ(signedLarge, std::numeric_limits<std::int64_t>::min());
}

struct FloatRow {
    const char* text;
    NumberParse status;
    double value;
};

TEST(NumberText, FloatStyleTakesGroupMarksDecimalMarkAndExponent) {
    const double infinity = std::numeric_limits<double>::infinity();
    // Once a digit has been read, group marks are skipped without counting places, so 1,,0 is 10.
    // One before the first digit or after the decimal mark is bad format. Digits may be missing on
    // one side of the decimal mark but not on both. Too large is Overflow, whereas too small, as
    // in 1e-400, is Ok and gives 0.
    const FloatRow rows[] = {
        {"1.5", NumberParse::Ok, 1.5},
        {"1,000.5", NumberParse::Ok, 1000.5},
        {"1,,0", NumberParse::Ok, 10},
        {" -2.5e3 ", NumberParse::Ok, -2500},
        {"2.5E-1", NumberParse::Ok, 0.25},
        {".5", NumberParse::Ok, 0.5},
        {"5.", NumberParse::Ok, 5},
        {"1e400", NumberParse::Overflow, 0},
        {"1e-400", NumberParse::Ok, 0},
        {"Infinity", NumberParse::Ok, infinity},
        {"-infinity", NumberParse::Ok, -infinity},
        {",5", NumberParse::BadFormat, 0},
        {"1.000,5", NumberParse::BadFormat, 0},
        {"1e", NumberParse::BadFormat, 0},
        {".", NumberParse::BadFormat, 0},
        {"1.5x", NumberParse::BadFormat, 0},
        {"", NumberParse::BadFormat, 0},
    };
    for (const FloatRow& row : rows) {
        SCOPED_TRACE(row.text);
        double value = 0;
        EXPECT_EQ(Runtime::ParseNumber(row.text, Culture::Invariant(), value), row.status);
        EXPECT_EQ(value, row.value);
    }
    // NaN does not equal itself, so it cannot be a row of the table and is tested with isnan.
    double nan = 0;
    EXPECT_EQ(Runtime::ParseNumber("NaN", Culture::Invariant(), nan), NumberParse::Ok);
    EXPECT_TRUE(std::isnan(nan));
    float single = 0;
    // 1e39 fits a double but lies above the largest float, about 3.4e38, so the range is that of
    // the output type.
    EXPECT_EQ(Runtime::ParseNumber("1e39", Culture::Invariant(), single), NumberParse::Overflow);
    EXPECT_EQ(Runtime::ParseNumber("0.1", Culture::Invariant(), single), NumberParse::Ok);
    EXPECT_EQ(single, 0.1F);  // rounded once, straight to float
}

TEST(NumberText, ACultureChangesTheMarksOnBothSides) {
    Culture comma;
    comma.decimalMark = ",";
    comma.groupMark = ".";
    comma.negativeSign = "~";
    double value = 0;
    EXPECT_EQ(Runtime::ParseNumber("~1.000,25", comma, value), NumberParse::Ok);
    EXPECT_EQ(value, -1000.25);
    // The culture's sign replaces the usual one instead of adding to it.
    EXPECT_EQ(Runtime::ParseNumber("-1", comma, value), NumberParse::BadFormat);
    // Formatting uses the culture's sign and decimal mark but writes no group marks, although
    // parsing accepts them.
    EXPECT_EQ(Runtime::FormatNumber(-1000.25, comma), "~1000,25");
    EXPECT_EQ(Runtime::FormatNumber(std::int64_t{-5}, comma), "~5");
}

TEST(NumberText, FloatTextIsTheShortestThatReadsBack) {
    // The list includes both ends of the double range: 5e-324 is the smallest positive value, and
    // max the largest finite one.
    for (const double value : {0.1, 1.5, 1e20, 1e-5, -123456.789, 5e-324, std::numeric_limits<double>::max()}) {
        const std::string text = Runtime::FormatNumber(value, Culture::Invariant());
        SCOPED_TRACE(text);
        double back = 0;
        // ASSERT rather than EXPECT, since comparing back means nothing if the parse failed.
        ASSERT_EQ(Runtime::ParseNumber(text, Culture::Invariant(), back), NumberParse::Ok);
        EXPECT_EQ(back, value);
    }
    EXPECT_EQ(Runtime::FormatNumber(0.1, Culture::Invariant()), "0.1");
    // The float must be formatted as a float. Widened to double it would be 0.10000000149011612,
    // and the shortest text for that is much longer than 0.1.
    EXPECT_EQ(Runtime::FormatNumber(0.1F, Culture::Invariant()), "0.1");
    EXPECT_EQ(Runtime::FormatNumber(-std::numeric_limits<double>::infinity(), Culture::Invariant()), "-Infinity");
    EXPECT_EQ(Runtime::FormatNumber(std::numeric_limits<double>::quiet_NaN(), Culture::Invariant()), "NaN");
}

TEST(Culture, TheCurrentCultureStartsInvariantAndRefusesMarksThatCannotReadBack) {
    // This holds only if each test that ran earlier in the process has restored the invariant
    // culture.
    EXPECT_EQ(Culture::Current().decimalMark, ".");
    EXPECT_EQ(Culture::Current().listSeparator, ",");
    Culture same;
    // The decimal mark is a point by default, so the point would have two meanings and a text such
    // as 1.5 could not be read back.
    same.groupMark = ".";
    EXPECT_THROW(Culture::SetCurrent(same), Runtime::ArgumentError);
    Culture empty;
    // Without a sign, the text of -5 would read back as 5.
    empty.negativeSign.clear();
    EXPECT_THROW(Culture::SetCurrent(empty), Runtime::ArgumentError);

    Culture semicolon;
    semicolon.listSeparator = ";";
    Culture::SetCurrent(semicolon);
    EXPECT_EQ(Culture::Current().listSeparator, ";");
    Culture::SetCurrent(Culture::Invariant());
}

// Where the quick read takes a whole text, the general parse reads the same value from it, to the
// bit; where it does not, the text is the general parse's.
template <class N>
void ExpectQuickReadAgrees(const char* text, bool quick) {
    // The same text runs for eight types, so the trace names the type as well as the text.
    SCOPED_TRACE(std::string(text) + " as " + typeid(N).name());
    N fast{};
    // A failed ASSERT leaves only this helper, so the caller goes on with the next type.
    ASSERT_EQ(Runtime::TryParsePlainNumber(std::string_view(text), fast), quick);
    if (!quick) return;
    N general{};
    // The quick read has no culture parameter and follows the current culture, so the general
    // parse must be given that one to be comparable.
    ASSERT_EQ(Runtime::ParseNumber(text, Culture::Current(), general), NumberParse::Ok);
    // Comparing bytes tells -0.0 from 0.0, which == would treat as equal; the row -0 depends on
    // this for float and double.
    EXPECT_EQ(std::memcmp(&fast, &general, sizeof(N)), 0);
}

TEST(NumberText, TheQuickReadGivesTheGeneralParsesValueOrStepsAside) {
    // Each flag says whether the quick read takes the text for that type. Its false covers both
    // malformed and out-of-range text, and also text the general parse accepts, such as " 5" or
    // "1,000". Thus -0 is false for the unsigned types although ParseNumber reads it. Leading
    // zeros do not count against the range, so the long 42 fits even int8. 3.4028236e38 is just
    // past the largest float and is taken only as double.
    const struct {
        const char* text;
        bool int8, uint8, int32, uint32, int64, uint64, single, dbl;
    } rows[] = {
        {"0", true, true, true, true, true, true, true, true},
        {"-0", true, false, true, false, true, false, true, true},
        {"127", true, true, true, true, true, true, true, true},
        {"128", false, true, true, true, true, true, true, true},
        {"-128", true, false, true, false, true, false, true, true},
        {"-129", false, false, true, false, true, false, true, true},
        {"255", false, true, true, true, true, true, true, true},
        {"256", false, false, true, true, true, true, true, true},
        {"2147483647", false, false, true, true, true, true, true, true},
        {"2147483648", false, false, false, true, true, true, true, true},
        {"-2147483648", false, false, true, false, true, false, true, true},
        {"-2147483649", false, false, false, false, true, false, true, true},
        {"4294967296", false, false, false, false, true, true, true, true},
        {"00000000000000000000042", true, true, true, true, true, true, true, true},
        {"9223372036854775808", false, false, false, false, false, true, true, true},
        {"18446744073709551616", false, false, false, false, false, false, true, true},
        {"1.5", false, false, false, false, false, false, true, true},
        {"1e5", false, false, false, false, false, false, true, true},
        {"2.5e-3", false, false, false, false, false, false, true, true},
        {"0.10000000000000001", false, false, false, false, false, false, true, true},
        {"3.4028236e38", false, false, false, false, false, false, false, true},
        {"1e400", false, false, false, false, false, false, false, false},
        {".5", false, false, false, false, false, false, true, true},
        {"-.5e1", false, false, false, false, false, false, true, true},
        {"5.", false, false, false, false, false, false, true, true},
        {"-inf", false, false, false, false, false, false, false, false},
        {"nan", false, false, false, false, false, false, false, false},
        {"1e", false, false, false, false, false, false, false, false},
        {"1e-400", false, false, false, false, false, false, true, true},
        {"+5", false, false, false, false, false, false, false, false},
        {" 5", false, false, false, false, false, false, false, false},
        {"5 ", false, false, false, false, false, false, false, false},
        {"-", false, false, false, false, false, false, false, false},
        {"inf", false, false, false, false, false, false, false, false},
        {"1,000", false, false, false, false, false, false, false, false},
        {"", false, false, false, false, false, false, false, false},
    };
    for (const auto& row : rows) {
        ExpectQuickReadAgrees<std::int8_t>(row.text, row.int8);
        ExpectQuickReadAgrees<std::uint8_t>(row.text, row.uint8);
        ExpectQuickReadAgrees<std::int32_t>(row.text, row.int32);
        ExpectQuickReadAgrees<std::uint32_t>(row.text, row.uint32);
        ExpectQuickReadAgrees<std::int64_t>(row.text, row.int64);
        ExpectQuickReadAgrees<std::uint64_t>(row.text, row.uint64);
        ExpectQuickReadAgrees<float>(row.text, row.single);
        ExpectQuickReadAgrees<double>(row.text, row.dbl);
    }
}

// Under a culture whose minus or decimal mark is another, or whose group mark could be read as an
// exponent, the quick read takes no text that the culture reads otherwise.
TEST(NumberText, TheQuickReadStepsAsideForACultureWithOtherMarks) {
    // Each culture differs in a way that touches one plain form: tilde changes the minus, comma
    // the decimal mark, and exponentGroups makes the letter e a group mark.
    Culture tilde;
    tilde.negativeSign = "~";
    Culture comma;
    comma.decimalMark = ",";
    comma.groupMark = ".";
    Culture exponentGroups;
    exponentGroups.groupMark = "e";
    std::int32_t integer = 0;
    double number = 0;

    Culture::SetCurrent(tilde);
    // Under this culture a hyphen is no sign, so taking -5 would accept a text that the general
    // parse refuses. The plain 5 contains no mark and may still be read.
    EXPECT_FALSE(Runtime::TryParsePlainNumber("-5", integer));
    EXPECT_TRUE(Runtime::TryParsePlainNumber("5", integer));
    Culture::SetCurrent(comma);
    EXPECT_FALSE(Runtime::TryParsePlainNumber("1.5", number));
    // Only the decimal and group marks differ here, so the usual minus is still taken.
    EXPECT_TRUE(Runtime::TryParsePlainNumber("-5", integer));
    Culture::SetCurrent(exponentGroups);
    // The quick read would see an exponent and give 100000, but here e is a group mark that is
    // skipped, which leaves the digits 15.
    EXPECT_FALSE(Runtime::TryParsePlainNumber("1e5", number));
    ASSERT_EQ(Runtime::ParseNumber("1e5", Culture::Current(), number), NumberParse::Ok);
    EXPECT_EQ(number, 15.0);
    // Besides restoring the shared state, this lets the last two checks show that the quick read
    // follows each change and takes the same texts again.
    Culture::SetCurrent(Culture::Invariant());
    EXPECT_TRUE(Runtime::TryParsePlainNumber("1e5", number));
    EXPECT_TRUE(Runtime::TryParsePlainNumber("-5", integer));
}

}  // namespace
