// A hash map from a key to the list of values added under it, in the order they were added. It is a
// std::unordered_map underneath, so every map operation (lookup of a key's whole list, iteration,
// removal of a key) stays available.
#pragma once

#include "runtime/Errors.h"
#include "tessel/Callbacks.h"
#include "tessel/IListUtils.h"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tessel {

template <class TKey, class TValue>
class MultiDictionary : public std::unordered_map<TKey, std::vector<TValue>> {
public:
    MultiDictionary() = default;

    // An empty map with room for `capacity` keys. Raises ArgumentOutOfRangeError for a negative one.
    explicit MultiDictionary(int capacity) {
        if (capacity < 0) throw Runtime::ArgumentOutOfRangeError("negative capacity " + std::to_string(capacity));
        this->reserve(static_cast<std::size_t>(capacity));
    }

    // Appends `value` to the key's list, creating the list on the key's first add.
    void Add(const TKey& key, const TValue& value) { (*this)[key].push_back(value); }

    // Appends `value` to the key's list unless `comparer(value, item)` holds for an item of it.
    template <class F>
        requires std::predicate<F&, const TValue&, const TValue&>
    void AddUnique(const TKey& key, const TValue& value, F comparer) {
        IListUtils::AddUnique((*this)[key], value, comparer);
    }

    // The same with `comparer->Equals(value, item)`; a null `comparer` means default equality.
    template <class E>
        requires EqualityObject<E, TValue>
    void AddUnique(const TKey& key, const TValue& value, const E* comparer) {
        IListUtils::AddUnique((*this)[key], value, comparer);
    }

    // Removes the first value of the key's list that equals `value` by default equality and tells
    // whether there was one. The key stays, even with an empty list.
    bool Remove(const TKey& key, const TValue& value) {
        const auto found = this->find(key);
        if (found == this->end()) return false;
        auto& values = found->second;
        const auto match = std::find_if(values.begin(), values.end(),
                                        [&value](const TValue& item) { return detail::DefaultEquals(item, value); });
        if (match == values.end()) return false;
        values.erase(match);
        return true;
    }
};

}  // namespace Tessel

// Its runtime type description, kept apart from the container itself.
#include "tessel/MultiDictionaryType.h"
