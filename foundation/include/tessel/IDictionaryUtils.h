// Lookup with a default and removal of every entry that matches, for hash maps, sorted maps and
// MultiDictionary alike.
#pragma once

#include "tessel/Callbacks.h"
#include "tessel/ContainerConcepts.h"

#include <concepts>
#include <vector>

namespace Tessel {

struct IDictionaryUtils {
    // The value stored under `key`, or the value type's default (null, zero) when the key is absent;
    // an absent key is not added.
    template <ReadOnlyMap M>
    static typename M::mapped_type GetValue(const M& dict, const typename M::key_type& key) {
        const auto found = dict.find(key);
        return found == dict.end() ? typename M::mapped_type{} : found->second;
    }

    // Removes every entry for which `predicate(entry)` holds. The keys are collected into
    // `tempKeyList` (a new list when null) and removed once the walk is over, because the map must
    // not change while it is walked; keys the scratch list held beforehand are removed too, and the
    // scratch list ends empty. When `predicate` raises, nothing is removed, the scratch list keeps the
    // keys collected so far and the error propagates. An empty map returns at once, touching nothing.
    template <Map M, class F>
        requires std::predicate<F&, const typename M::value_type&>
    static void RemoveAll(M& dict, F predicate, std::vector<typename M::key_type>* tempKeyList = nullptr) {
        if (dict.size() == 0) return;
        std::vector<typename M::key_type> ownKeys;
        if (tempKeyList == nullptr) {
            ownKeys.reserve(dict.size());
            tempKeyList = &ownKeys;
        }
        for (const auto& entry : dict) {
            if (detail::Call(predicate, "predicate", entry)) tempKeyList->push_back(entry.first);
        }
        for (const auto& key : *tempKeyList) dict.erase(key);
        tempKeyList->clear();
    }
};

}  // namespace Tessel
