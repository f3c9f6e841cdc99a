/*
 * Exercises the IListUtils helpers that shuffle, resize, extend and replace within a caller's
 * list. Helper types make the inner steps visible: ScriptedDraws feeds fixed indices to a shuffle
 * and keeps the bounds it was asked for, and RecordingList keeps the positions of removals.
 * CountingEnumerator supplies a source that can fail midway. Many cases also check what the list
 * holds after an error, because the helpers keep the work done up to that point.
 */
#include "tessel/IListUtils.h"

#include "CountingEnumerator.h"
#include "tessel/EnumeratorUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Tessel::IListUtils;
using Ints = std::vector<int>;

// A list of our own that records where it was asked to remove.
struct RecordingList {
    using value_type = int;

    std::size_t size() const { return items.size(); }
    int& operator[](std::size_t index) { return items[index]; }
    const int& operator[](std::size_t index) const { return items[index]; }
    void push_back(int value) { items.push_back(value); }
    Ints::iterator begin() { return items.begin(); }
    // The position is taken before erasing, because erase invalidates the iterator.
    Ints::iterator erase(Ints::iterator at) {
        removedAt.push_back(at - items.begin());
        return items.erase(at);
    }

    Ints items;
    std::vector<std::ptrdiff_t> removedAt;
};

// Hands out the given draws in order and records the bound of every draw.
struct ScriptedDraws {
    // The bound is recorded before the script is checked, so a surplus draw leaves its bound
    // behind and then throws.
    int operator()(int n) {
        bounds.push_back(n);
        if (next == draws.size()) throw std::logic_error("unexpected draw");
        return draws[next++];
    }
    // Tests initialise draws and bounds by position, so the order of these members matters.
    Ints draws;
    Ints bounds;
    std::size_t next = 0;
};

TEST(IListUtilsShuffle, SwapsEachDrawnIndexWithTheLastOfTheShrinkingRange) {
    struct Row {
        const char* name;
        std::string items;
        Ints draws;
        std::string shuffled;
        Ints bounds;
    };
    // Draws 0, 0, 0 on abcd swap slots 0 and 3 (dbca), then 0 and 2 (cbda), then 0 and 1 (bcda). A
    // draw equal to bound - 1 swaps a slot with itself, which is why 3, 2, 1 changes nothing.
    const Row rows[] = {
        {"empty list draws nothing", "", {}, "", {}},
        {"one item draws nothing", "a", {}, "a", {}},
        {"two items draw once with 2", "ab", {0}, "ba", {2}},
        {"always 0 rotates left", "abcd", {0, 0, 0}, "bcda", {4, 3, 2}},
        {"always the last index keeps the order", "abcd", {3, 2, 1}, "abcd", {4, 3, 2}},
        {"mixed draws", "abcde", {1, 3, 0, 1}, "ceadb", {5, 4, 3, 2}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<char> list(row.items.begin(), row.items.end());
        ScriptedDraws draws{row.draws, {}};
        // std::ref keeps the recorded bounds in this object even where the callable is passed by
        // value.
        IListUtils::Shuffle(list, std::ref(draws));
        EXPECT_EQ(std::string(list.begin(), list.end()), row.shuffled);
        EXPECT_EQ(draws.bounds, row.bounds);
    }
}

TEST(IListUtilsShuffle, DrawOutsideTheListRaisesIndexErrorAfterEarlierSwaps) {
    // For four items, 4 is the first index past the end, 5 lies beyond it and -1 lies before the
    // front. The valid first draw of 0 has already swapped a and d, and that swap stays: dbca.
    for (const int bad : {5, 4, -1}) {
        SCOPED_TRACE(bad);
        std::vector<char> list{'a', 'b', 'c', 'd'};
        ScriptedDraws draws{{0, bad}, {}};
        EXPECT_THROW(IListUtils::Shuffle(list, std::ref(draws)), Runtime::IndexOutOfRangeError);
        EXPECT_EQ(std::string(list.begin(), list.end()), "dbca");
    }
}

TEST(IListUtilsShuffle, ErrorOfTheDrawPropagatesAndEmptyDrawFailsOnlyWhenCalled) {
    std::vector<char> list{'a', 'b', 'c'};
    ScriptedDraws draws{{0}, {}};
    // Three items need two draws but the script holds one. The first swaps a and c, the second
    // throws.
    EXPECT_THROW(IListUtils::Shuffle(list, std::ref(draws)), std::logic_error);
    EXPECT_EQ(std::string(list.begin(), list.end()), "cba");

    const std::function<int(int)> none;
    std::vector<char> one{'a'};
    // One item needs no draw, so the empty function is not called; the list of three below does
    // call it.
    EXPECT_NO_THROW(IListUtils::Shuffle(one, none));
    EXPECT_THROW(IListUtils::Shuffle(list, none), Runtime::NullReferenceError);
}

TEST(IListUtilsShuffle, RandomSourceReachesEveryPermutationAndRepeatsForTheSameSeed) {
    Tessel::Random random(2024);
    std::set<std::string> seen;
    // Four items have 4! = 24 orders, so an even spread gives each about 83 hits in 2000 shuffles.
    // The fixed seed keeps the result repeatable.
    for (int i = 0; i < 2000; ++i) {
        std::string list = "abcd";
        IListUtils::Shuffle(list, random);
        std::string sorted = list;
        std::sort(sorted.begin(), sorted.end());
        // A shuffle may only move items; sorting the result shows a lost or doubled one.
        ASSERT_EQ(sorted, "abcd");
        seen.insert(list);
    }
    EXPECT_EQ(seen.size(), 24u);

    Tessel::Random first(7), second(7);
    std::string single = "a";
    IListUtils::Shuffle(single, first);  // must not consume a draw
    std::string a = "abcdefgh", b = a;
    IListUtils::Shuffle(a, first);
    IListUtils::Shuffle(b, second);
    EXPECT_EQ(a, b);
}

TEST(IListUtilsResize, RemovesFromTheBackOrFillsUpToTheCount) {
    struct Row {
        Ints items;
        int count, fill;
        Ints resized;
        std::vector<std::ptrdiff_t> removedAt;
    };
    // Positions 4, 3, 2 show that five items shrink to two by erasing the last one each time. A
    // negative count works like 0, so -3 empties the list.
    const Row rows[] = {
        {{1, 2, 3, 4, 5}, 2, 0, {1, 2}, {4, 3, 2}},
        {{1, 2, 3}, -3, 0, {}, {2, 1, 0}},
        {{1}, 3, 9, {1, 9, 9}, {}},
        {{1, 2}, 2, 9, {1, 2}, {}},
        {{}, 0, 9, {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.items.size() << " items to " << row.count);
        RecordingList list{row.items, {}};
        IListUtils::Resize(list, row.count, row.fill);
        EXPECT_EQ(list.items, row.resized);
        EXPECT_EQ(list.removedAt, row.removedAt);
    }
}

TEST(IListUtilsEnlarge, OnlyEverAppendsTheOneFiller) {
    struct Row {
        Ints items;
        int count;
        Ints enlarged;
    };
    // A count at or below the size, negative ones included, leaves the list alone; going from one
    // item to 3 appends 7 twice.
    const Row rows[] = {{{1, 2, 3}, 2, {1, 2, 3}}, {{1}, 3, {1, 7, 7}}, {{}, -1, {}}, {{}, 2, {7, 7}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.items.size() << " items to " << row.count);
        Ints list = row.items;
        IListUtils::Enlarge(list, row.count, 7);
        EXPECT_EQ(list, row.enlarged);
    }

    auto filler = std::make_shared<int>(5);
    std::vector<std::shared_ptr<int>> shared;
    IListUtils::Resize(shared, 3, filler);
    ASSERT_EQ(shared.size(), 3u);
    // Shared pointers compare by address, so each slot must refer to the same object and not to a
    // clone.
    for (const auto& slot : shared) EXPECT_EQ(slot, filler);
}

TEST(IListUtilsAddRange, AppendsIndexedListsRangesAndEnumerablesInOrder) {
    Ints list{1};
    // The cast gives the null pointer a list type, which a bare nullptr would not have.
    IListUtils::AddRange(list, static_cast<const Ints*>(nullptr));
    EXPECT_EQ(list, (Ints{1}));

    const Ints indexed{2, 3};
    IListUtils::AddRange(list, &indexed);
    // std::list has no index operator, so this source has to be walked with iterators.
    const std::list<int> linked{4, 5};
    IListUtils::AddRange(list, &linked);
    auto counting = std::make_shared<CountingEnumerator>(2);
    const auto enumerable = Tessel::EnumeratorUtils::AsEnumerable(counting);
    IListUtils::AddRange(list, &enumerable);
    EXPECT_EQ(list, (Ints{1, 2, 3, 4, 5, 0, 1}));
    EXPECT_EQ(counting->releases, 1);
}

TEST(IListUtilsAddRange, InterruptedEnumerationKeepsWhatWasAppendedAndReleases) {
    Ints list;
    auto counting = std::make_shared<CountingEnumerator>(5, 2);
    const auto enumerable = Tessel::EnumeratorUtils::AsEnumerable(counting);
    // The third step fails, after 0 and 1 were appended; there is no rollback.
    EXPECT_THROW(IListUtils::AddRange(list, &enumerable), std::runtime_error);
    EXPECT_EQ(list, (Ints{0, 1}));
    EXPECT_EQ(counting->releases, 1);
}

TEST(IListUtilsAddRange, TheListItselfAppendsASnapshot) {
    Ints list{1, 2, 3};
    // Source and target are the same vector. Reading it live while appending would chase a moving
    // end, and growth invalidates its iterators.
    IListUtils::AddRange(list, &list);
    EXPECT_EQ(list, (Ints{1, 2, 3, 1, 2, 3}));
}

// An equality object for strings. The four-iterator std::equal reports different lengths as
// unequal, and the characters pass as unsigned char because std::tolower is undefined for most
// negative values.
struct CaseInsensitive {
    bool Equals(const std::string& a, const std::string& b) const {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
    }
};

TEST(IListUtilsAddUnique, AppendsOnlyWhenNoItemMatches) {
    // The test gets the new value first: value 12 matches item 2 only in that order.
    Ints list{1, 2, 3};
    const auto tenAbove = [](int value, int item) { return value == item + 10; };
    IListUtils::AddUnique(list, 12, tenAbove);
    EXPECT_EQ(list, (Ints{1, 2, 3}));
    // No item is 10 below 2, so 2 is appended although the list already holds one: the given test
    // replaces plain equality.
    IListUtils::AddUnique(list, 2, tenAbove);
    EXPECT_EQ(list, (Ints{1, 2, 3, 2}));

    std::vector<std::string> words{"Alpha"};
    const CaseInsensitive caseInsensitive;
    IListUtils::AddUnique(words, std::string("ALPHA"), &caseInsensitive);
    EXPECT_EQ(words, (std::vector<std::string>{"Alpha"}));
    // A null equality object falls back to the strings' own ==. ALPHA then differs from Alpha and
    // is added, while the second Alpha is skipped.
    const CaseInsensitive* byDefault = nullptr;
    IListUtils::AddUnique(words, std::string("ALPHA"), byDefault);
    IListUtils::AddUnique(words, std::string("Alpha"), byDefault);
    EXPECT_EQ(words, (std::vector<std::string>{"Alpha", "ALPHA"}));
}

TEST(IListUtilsAddUnique, EmptyTestFailsOnlyWhenThereIsAnItemToTest) {
    const std::function<bool(int, int)> none;
    Ints list;
    IListUtils::AddUnique(list, 1, none);
    EXPECT_EQ(list, (Ints{1}));
    // The list now holds 1, so the empty test has to be called; the value is not appended when
    // that fails.
    EXPECT_THROW(IListUtils::AddUnique(list, 2, none), Runtime::NullReferenceError);
    EXPECT_EQ(list, (Ints{1}));
}

using Entry = std::pair<int, std::string>;
// Compares keys alone, so a replacement can carry a different text.
const auto sameKey = [](const Entry& value, const Entry& item) { return value.first == item.first; };

TEST(IListUtilsReplace, StoresOverTheFirstMatchOnly) {
    std::vector<Entry> list{{1, "a"}, {2, "b"}, {2, "c"}};
    // Two entries have key 2; the one at index 1 is overwritten in place and the later one keeps
    // its text.
    EXPECT_TRUE(IListUtils::Replace(list, {2, "new"}, sameKey));
    EXPECT_EQ(list, (std::vector<Entry>{{1, "a"}, {2, "new"}, {2, "c"}}));
    EXPECT_FALSE(IListUtils::Replace(list, {3, "x"}, sameKey));
    EXPECT_EQ(list.size(), 3u);

    // Key 1 exists and is overwritten at the front; key 3 does not and goes to the back.
    IListUtils::ReplaceOrAdd(list, {1, "z"}, sameKey);
    IListUtils::ReplaceOrAdd(list, {3, "x"}, sameKey);
    EXPECT_EQ(list, (std::vector<Entry>{{1, "z"}, {2, "new"}, {2, "c"}, {3, "x"}}));
}

}  // namespace
