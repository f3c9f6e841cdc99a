/*
 * Tests searching, converting and comparing lists that are only read, such as vectors, arrays and
 * spans. Searches give the first match, or -1 or a default value when there is none, and equality
 * can come from a callable, an equality object or the items' own ==. Counting callables show where
 * a scan stops, and empty ones show whether the callable was needed at all.
 */
#include "tessel/IReadOnlyListUtils.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Tessel::IReadOnlyListUtils;
using Ints = std::vector<int>;

TEST(IReadOnlyListUtilsSearch, IndexOfUsesIdentityForReferencesAndNullFindsTheFirstNull) {
    // Two variables with the same value but different addresses, so a search for twin would
    // succeed only if it compared the numbers.
    int x = 1, twin = 1;
    const std::vector<int*> pointers{&x, nullptr, nullptr};
    EXPECT_EQ(IReadOnlyListUtils::IndexOf(pointers, nullptr), 1);
    EXPECT_EQ(IReadOnlyListUtils::IndexOf(pointers, &x), 0);
    EXPECT_FALSE(IReadOnlyListUtils::Contains(pointers, &twin));

    const auto shared = std::make_shared<std::string>("a");
    const std::vector<std::shared_ptr<std::string>> records{std::make_shared<std::string>("a"), shared};
    EXPECT_EQ(IReadOnlyListUtils::IndexOf(records, shared), 1);
    // No record is null, so searching for null gives -1 rather than an error.
    EXPECT_EQ(IReadOnlyListUtils::IndexOf(records, nullptr), -1);
}

TEST(IReadOnlyListUtilsSearch, WorksOnEveryReadOnlyShape) {
    const std::array<int, 4> fixed{5, 6, 6, 7};
    const Ints growable{5, 6, 6, 7};
    // The span only views growable, which must outlive it.
    const std::span<const int> view(growable);
    EXPECT_EQ(IReadOnlyListUtils::IndexOf(fixed, 6), 1);
    EXPECT_EQ(IReadOnlyListUtils::IndexOf(view, 7), 3);
    EXPECT_FALSE(IReadOnlyListUtils::Contains(growable, 8));
    EXPECT_EQ(IReadOnlyListUtils::FindIndex(view, [](int v) { return v > 5; }), 1);
}

TEST(IReadOnlyListUtilsSearch, PredicateScansStopAtTheFirstHitOrGiveTheDefault) {
    const Ints numbers{3, 8, 10, 12};
    int calls = 0;
    const auto even = [&calls](int v) {
        ++calls;
        return v % 2 == 0;
    };
    // The scan tests 3, then 8, and stops there: index 1 after two calls.
    EXPECT_EQ(IReadOnlyListUtils::FindIndex(numbers, even), 1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(IReadOnlyListUtils::Find(numbers, even), 8);
    EXPECT_TRUE(IReadOnlyListUtils::Exists(numbers, even));

    const auto never = [](const auto&) { return false; };
    EXPECT_EQ(IReadOnlyListUtils::FindIndex(numbers, never), -1);
    EXPECT_FALSE(IReadOnlyListUtils::Exists(numbers, never));
    // With no match Find returns a default-constructed item: 0 for int, null for a shared pointer.
    // A list that really holds 0 could give the same result, so FindIndex or Exists is the way to
    // tell the two apart.
    EXPECT_EQ(IReadOnlyListUtils::Find(numbers, never), 0);
    const std::vector<std::shared_ptr<int>> records{std::make_shared<int>(1)};
    EXPECT_EQ(IReadOnlyListUtils::Find(records, never), nullptr);
}

TEST(IReadOnlyListUtilsSearch, EmptyPredicateFailsOnlyWhenThereIsAnItemToTest) {
    const std::function<bool(int)> none;
    // An empty list has nothing to test, so the missing predicate stays unnoticed; a single item
    // is enough to raise the error.
    EXPECT_EQ(IReadOnlyListUtils::FindIndex(Ints{}, none), -1);
    EXPECT_THROW(IReadOnlyListUtils::Find(Ints{1}, none), Runtime::NullReferenceError);
}

TEST(IReadOnlyListUtilsConvertAll, FillsANewListOrAppendsToTheGivenOne) {
    const Ints numbers{1, 2, 3};
    const auto text = [](int v) { return std::to_string(v * 10); };
    const auto created = IReadOnlyListUtils::ConvertAll(numbers, text);
    EXPECT_EQ(created, (std::vector<std::string>{"10", "20", "30"}));

    std::vector<std::string> output{"old"};
    auto& returned = IReadOnlyListUtils::ConvertAll(numbers, text, output);
    // The given list itself is returned, not a copy, so calls can be chained on it.
    EXPECT_EQ(&returned, &output);
    EXPECT_EQ(output, (std::vector<std::string>{"old", "10", "20", "30"}));
}

TEST(IReadOnlyListUtilsConvertAll, ErrorOfTheConverterKeepsWhatWasAppended) {
    std::vector<int> output;
    const auto failOnTwo = [](int v) {
        if (v == 2) throw std::runtime_error("no two");
        return v;
    };
    // The converter fails on the second item; the 1 appended before stays in the output and 3 is
    // never reached.
    EXPECT_THROW(IReadOnlyListUtils::ConvertAll(Ints{1, 2, 3}, failOnTwo, output), std::runtime_error);
    EXPECT_EQ(output, (Ints{1}));
}

// Numbers are equal when their last digits are.
struct SameLastDigit {
    bool Equals(int a, int b) const { return a % 10 == b % 10; }
};

TEST(IReadOnlyListUtilsSequenceEqual, ComparesCountsFirstThenItemsPairwise) {
    struct Row {
        const char* name;
        Ints list, other;
        bool equal;
        int tests;
    };
    // Different counts settle the result without a single test. In the third row 1 and 11, 12 and
    // 2, 3 and 3 share last digits, so three tests are made; in the last row 2 against 5 ends the
    // scan at the second.
    const Row rows[] = {
        {"counts differ", {1, 2}, {1, 2, 3}, false, 0},
        {"both empty", {}, {}, true, 0},
        {"all pairs match", {1, 12, 3}, {11, 2, 3}, true, 3},
        {"first mismatch ends", {1, 2, 3}, {1, 5, 3}, false, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared inside the loop so that each row counts from zero.
        int tests = 0;
        const auto lastDigit = [&tests](int a, int b) {
            ++tests;
            return SameLastDigit{}.Equals(a, b);
        };
        EXPECT_EQ(IReadOnlyListUtils::SequenceEqual(row.list, row.other, lastDigit), row.equal);
        EXPECT_EQ(tests, row.tests);
    }
}

TEST(IReadOnlyListUtilsSequenceEqual, EqualityObjectOrDefaultEquality) {
    const Ints list{1, 12}, other{11, 2};
    const SameLastDigit lastDigit;
    // A null equality object means comparison by ==, under which 1 and 11 differ.
    const SameLastDigit* byDefault = nullptr;
    EXPECT_TRUE(IReadOnlyListUtils::SequenceEqual(list, other, &lastDigit));
    EXPECT_FALSE(IReadOnlyListUtils::SequenceEqual(list, other, byDefault));
    EXPECT_TRUE(IReadOnlyListUtils::SequenceEqual(list, Ints{1, 12}, byDefault));

    const std::function<bool(int, int)> none;
    // Two items against one are unequal by count, so the empty test is not called. The next line
    // has equal counts and must call it for the first pair.
    EXPECT_FALSE(IReadOnlyListUtils::SequenceEqual(list, Ints{1}, none));
    EXPECT_THROW(IReadOnlyListUtils::SequenceEqual(list, other, none), Runtime::NullReferenceError);
}

}  // namespace
