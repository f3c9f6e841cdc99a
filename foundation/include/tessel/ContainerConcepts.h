// The container shapes the collection helpers work on, and the checked element access they share, so
// that a bad index raises Runtime::IndexOutOfRangeError instead of reading past the storage.
#pragma once

#include "runtime/Errors.h"

#include <cstddef>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>

namespace Tessel {

namespace detail {

template <class L>
struct ElementOf {
    using type = std::remove_cvref_t<decltype(std::declval<L&>()[std::size_t{}])>;
};

// The declared value type wins over what the indexer returns: a list of bools may index by proxy.
template <class L>
    requires requires { typename L::value_type; }
struct ElementOf<L> {
    using type = std::remove_cv_t<typename L::value_type>;
};

}  // namespace detail

template <class L>
using ElementOf = typename detail::ElementOf<std::remove_cvref_t<L>>::type;

// Element count and read by index: std::vector, std::span, std::array, the runtime's fixed array.
template <class L>
concept ReadOnlyList = requires(const L& list, std::size_t index) {
    { list.size() } -> std::convertible_to<std::size_t>;
    list[index];
};

// A read-only list that also appends at the end and removes at a position.
template <class L>
concept List = ReadOnlyList<L> && requires(L& list, const ElementOf<L>& value) {
    list.push_back(value);
    list.erase(std::next(list.begin(), 1));
};

// A lookup that tells whether the key is present and yields its value.
template <class M>
concept ReadOnlyMap = requires(const M& dict, const typename M::key_type& key) {
    typename M::mapped_type;
    { dict.find(key) != dict.end() } -> std::convertible_to<bool>;
    { dict.find(key)->second } -> std::convertible_to<const typename M::mapped_type&>;
};

// Entry count, enumeration of key-value pairs and removal by key.
template <class M>
concept Map = requires(M& dict, const typename M::key_type& key) {
    typename M::value_type;
    { dict.size() } -> std::convertible_to<std::size_t>;
    dict.begin()->first;
    dict.erase(key);
};

namespace detail {

[[noreturn]] inline void ThrowIndexOutOfRange(std::ptrdiff_t index, std::ptrdiff_t count) {
    throw Runtime::IndexOutOfRangeError("index " + std::to_string(index) + " is outside a list of " +
                                        std::to_string(count) + " items");
}

// The element at `index`. Raises IndexOutOfRangeError when `index` is negative or not below the count.
template <class L>
decltype(auto) At(L& list, std::ptrdiff_t index) {
    const auto count = std::ssize(list);
    if (index < 0 || index >= count) ThrowIndexOutOfRange(index, count);
    return list[static_cast<std::size_t>(index)];
}

// Removes the element at `index`. Raises IndexOutOfRangeError as At does.
template <List L>
void RemoveAt(L& list, std::ptrdiff_t index) {
    const auto count = std::ssize(list);
    if (index < 0 || index >= count) ThrowIndexOutOfRange(index, count);
    list.erase(std::next(list.begin(), index));
}

}  // namespace detail

}  // namespace Tessel
