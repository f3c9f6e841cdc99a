/*
 * Checks two map helpers: a lookup that falls back to a default value and a removal by predicate
 * that gathers keys in a scratch list. The removal tests run over ordered and hashed maps and look
 * at the map and the scratch list after success, on an empty map and after a predicate that
 * throws.
 */
#include "tessel/IDictionaryUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Tessel::IDictionaryUtils;
using Keys = std::vector<std::string>;
using Scores = std::map<std::string, int>;

TEST(IDictionaryUtilsGetValue, MissingKeyGivesTheDefaultWithoutAddingIt) {
    const Scores scores{{"a", 3}};
    EXPECT_EQ(IDictionaryUtils::GetValue(scores, "a"), 3);
    EXPECT_EQ(IDictionaryUtils::GetValue(scores, "b"), 0);
    EXPECT_EQ(scores.size(), 1u);

    const std::unordered_map<int, std::shared_ptr<std::string>> records{{1, std::make_shared<std::string>("x")}};
    EXPECT_EQ(*IDictionaryUtils::GetValue(records, 1), "x");
    // The default is a value-initialized one: null for a shared pointer, 0 for an int, an empty
    // function below.
    EXPECT_EQ(IDictionaryUtils::GetValue(records, 2), nullptr);

    const std::unordered_map<int, std::function<int()>> parsers;
    EXPECT_FALSE(IDictionaryUtils::GetValue(parsers, 1));
}

const auto scoreBelowThree = [](const Scores::value_type& entry) { return entry.second < 3; };

TEST(IDictionaryUtilsRemoveAll, RemovesTheMatchesAndLeavesTheScratchListEmpty) {
    struct Row {
        const char* name;
        Scores scores;
        Keys scratch;
        Scores left;
    };
    // In the last row c does not match, since 6 is not below 3, but it is removed because its key
    // was already in the list; "gone" is not in the map and does no harm.
    const Row rows[] = {
        {"some match", {{"a", 1}, {"b", 5}, {"c", 2}}, {}, {{"b", 5}}},
        {"every entry matches", {{"a", 1}, {"b", 2}}, {}, {}},
        {"none match", {{"a", 4}}, {}, {{"a", 4}}},
        {"keys held beforehand go too", {{"a", 1}, {"b", 5}, {"c", 6}}, {"c", "gone"}, {{"b", 5}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows are const, so each call works on copies.
        Scores scores = row.scores;
        Keys scratch = row.scratch;
        IDictionaryUtils::RemoveAll(scores, scoreBelowThree, &scratch);
        EXPECT_EQ(scores, row.left);
        EXPECT_TRUE(scratch.empty());
    }

    std::unordered_map<int, int> hashed{{1, 1}, {2, 2}, {3, 3}};
    // The scratch list may be left out.
    IDictionaryUtils::RemoveAll(hashed, [](const auto& entry) { return entry.first != 2; });
    EXPECT_EQ(hashed, (std::unordered_map<int, int>{{2, 2}}));
}

TEST(IDictionaryUtilsRemoveAll, EmptyMapTouchesNeitherScratchListNorPredicate) {
    Scores scores;
    Keys scratch{"stale"};
    // An empty function, which is tolerated while the map has no entries; with one entry the same
    // call raises the null reference error.
    const std::function<bool(const Scores::value_type&)> none;
    IDictionaryUtils::RemoveAll(scores, none, &scratch);
    EXPECT_EQ(scratch, (Keys{"stale"}));

    scores["a"] = 1;
    EXPECT_THROW(IDictionaryUtils::RemoveAll(scores, none, &scratch), Runtime::NullReferenceError);
}

TEST(IDictionaryUtilsRemoveAll, FailingPredicateRemovesNothingAndKeepsTheKeysCollected) {
    // The ordered map visits a and b, then c throws and d is not reached. Removal starts only
    // after all keys are collected, so the four entries stay.
    Scores scores{{"a", 1}, {"b", 2}, {"c", 9}, {"d", 1}};
    Keys scratch;
    const auto failOnNine = [](const Scores::value_type& entry) {
        if (entry.second == 9) throw std::runtime_error("nine");
        return true;
    };
    EXPECT_THROW(IDictionaryUtils::RemoveAll(scores, failOnNine, &scratch), std::runtime_error);
    EXPECT_EQ(scores.size(), 4u);
    // The list must be emptied before it is used again, or the next removal would take these keys
    // too.
    EXPECT_EQ(scratch, (Keys{"a", "b"}));
}

}  // namespace
