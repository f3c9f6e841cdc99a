/*
 * Tests a dictionary that keeps a list of values under each key and is otherwise used through
 * calls such as at, erase and count. Add and AddUnique create the list of a new key, while Remove
 * takes out one value and leaves the key in place even when its list runs empty.
 */
#include "tessel/MultiDictionary.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Ints = std::vector<int>;
using Tessel::MultiDictionary;

TEST(MultiDictionary, AddKeepsEveryValueInOrderUnderItsKey) {
    MultiDictionary<std::string, int> lookup;
    lookup.Add("a", 1);
    lookup.Add("b", 7);
    lookup.Add("a", 1);
    lookup.Add("a", 2);
    EXPECT_EQ(lookup.at("a"), (Ints{1, 1, 2}));
    EXPECT_EQ(lookup.at("b"), (Ints{7}));
    lookup.erase("b");
    EXPECT_EQ(lookup.size(), 1u);
}

TEST(MultiDictionary, RemoveTakesTheFirstEqualValueAndKeepsTheKey) {
    MultiDictionary<int, int> lookup;
    lookup.Add(1, 5);
    lookup.Add(1, 6);
    lookup.Add(1, 5);
    EXPECT_FALSE(lookup.Remove(2, 5));
    EXPECT_FALSE(lookup.Remove(1, 9));
    // From 5, 6, 5 the front 5 goes, leaving 6, 5.
    EXPECT_TRUE(lookup.Remove(1, 5));
    EXPECT_EQ(lookup.at(1), (Ints{6, 5}));
    EXPECT_TRUE(lookup.Remove(1, 6));
    EXPECT_TRUE(lookup.Remove(1, 5));
    ASSERT_EQ(lookup.count(1), 1u);
    EXPECT_TRUE(lookup.at(1).empty());
    // A failed removal must not create an entry for the unknown key.
    EXPECT_FALSE(lookup.Remove(2, 5));
    EXPECT_EQ(lookup.count(2), 0u);
}

TEST(MultiDictionary, RemoveComparesSharedRecordsByIdentity) {
    MultiDictionary<int, std::shared_ptr<int>> lookup;
    const auto record = std::make_shared<int>(3);
    lookup.Add(1, record);
    // The other record also holds 3 but is a different object, so it does not match.
    EXPECT_FALSE(lookup.Remove(1, std::make_shared<int>(3)));
    EXPECT_TRUE(lookup.Remove(1, record));
}

struct SameLastDigit {
    bool Equals(int a, int b) const { return a % 10 == b % 10; }
};

TEST(MultiDictionary, AddUniqueCreatesTheListAndSkipsMatches) {
    MultiDictionary<int, int> lookup;
    const auto tenAbove = [](int value, int item) { return value == item + 10; };
    lookup.AddUnique(1, 2, tenAbove);
    lookup.AddUnique(1, 12, tenAbove);
    EXPECT_EQ(lookup.at(1), (Ints{2}));

    const SameLastDigit lastDigit;
    const SameLastDigit* byDefault = nullptr;
    // 22 ends in 2 like the stored 2 and is skipped; by plain equality it is new, so the next call
    // appends it and the one after skips it.
    lookup.AddUnique(1, 22, &lastDigit);
    lookup.AddUnique(1, 22, byDefault);
    lookup.AddUnique(1, 22, byDefault);
    EXPECT_EQ(lookup.at(1), (Ints{2, 22}));

    const std::function<bool(int, int)> none;
    // The new key's list has no item to compare, so the empty test goes uncalled until the second
    // try.
    lookup.AddUnique(2, 1, none);
    EXPECT_EQ(lookup.at(2), (Ints{1}));
    EXPECT_THROW(lookup.AddUnique(2, 1, none), Runtime::NullReferenceError);
}

TEST(MultiDictionary, CapacityReservesRoomAndRejectsNegative) {
    const MultiDictionary<int, int> lookup(100);
    EXPECT_TRUE(lookup.empty());
    // Buckets times maximum load is the number of keys that fit before a rehash.
    EXPECT_GE(static_cast<double>(lookup.bucket_count()) * lookup.max_load_factor(), 100.0);
    using Lookup = MultiDictionary<int, int>;
    // The alias keeps the comma of the template arguments out of the macro, which would split
    // there.
    EXPECT_THROW(Lookup(-1), Runtime::ArgumentOutOfRangeError);
}

}  // namespace
