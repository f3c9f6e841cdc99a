// A growable array of plain values that callers address by index and grow on demand: EnsureAccess makes
// an index usable, and Ref and the indexer give the element in place. Slots are value-initialised
// (zero for numbers) when they are created and keep their contents when the array grows.
//
// Growth doubles the length, starting from DefaultCapacity for an empty array, until the index fits,
// and never goes past MaxCapacity slots.
#pragma once

#include "runtime/Errors.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tessel {

template <class T>
class StructArray {
public:
    static constexpr int DefaultCapacity = 128;
    static constexpr int MaxCapacity = 0x7FEFFFFF;

    // An array of `capacity` slots. Raises ArgumentOutOfRangeError when `capacity` is negative or
    // above MaxCapacity.
    explicit StructArray(int capacity = DefaultCapacity) {
        if (capacity < 0 || capacity > MaxCapacity) {
            throw Runtime::ArgumentOutOfRangeError("capacity " + std::to_string(capacity) + " is outside 0.." +
                                                   std::to_string(MaxCapacity));
        }
        _items.resize(static_cast<std::size_t>(capacity));
    }

    // The number of slots that can be addressed now.
    int Length() const { return static_cast<int>(_items.size()); }

    // The element at `index`. Raises IndexOutOfRangeError when `index` is not below Length.
    T& Ref(int index) { return _items[Checked(index)]; }

    T& operator[](int index) { return _items[Checked(index)]; }
    const T& operator[](int index) const { return _items[Checked(index)]; }

    // Grows the array until `index` is addressable. Raises ArgumentOutOfRangeError, leaving the array as
    // it was, when `index` is negative or would need more than MaxCapacity slots.
    void EnsureAccess(int index) {
        if (index < 0 || index >= MaxCapacity) {
            throw Runtime::ArgumentOutOfRangeError("index " + std::to_string(index) + " is outside 0.." +
                                                   std::to_string(MaxCapacity - 1));
        }
        if (index < Length()) return;
        std::int64_t length = std::max(Length(), DefaultCapacity);
        while (length <= index) length *= 2;
        _items.resize(static_cast<std::size_t>(std::min<std::int64_t>(length, MaxCapacity)));
    }

private:
    std::size_t Checked(int index) const {
        if (index < 0 || index >= Length()) {
            throw Runtime::IndexOutOfRangeError("index " + std::to_string(index) + " is outside an array of " +
                                                std::to_string(Length()) + " items");
        }
        return static_cast<std::size_t>(index);
    }

    std::vector<T> _items;
};

}  // namespace Tessel
