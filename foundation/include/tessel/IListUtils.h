// Operations on a growable indexed list: append a range, add without duplicates, replace, grow, resize
// and shuffle. Every index goes through a checked access, so a bad index raises
// Runtime::IndexOutOfRangeError; an empty callback raises Runtime::NullReferenceError at its first call.
// An error raised by a callback propagates unchanged and leaves the work done before it in place.
#pragma once

#include "tessel/Callbacks.h"
#include "tessel/ContainerConcepts.h"
#include "tessel/Random.h"

#include <concepts>
#include <cstddef>
#include <iterator>
#include <ranges>
#include <type_traits>
#include <vector>

namespace Tessel {

struct IListUtils {
    // Appends every item of `collection` in its order; a null `collection` does nothing. An indexed
    // collection is read by index, anything else is iterated once (its iterator ends with the call,
    // also on error). The list itself as `collection` appends a snapshot of its items, so it doubles.
    template <List L, class C>
        requires ReadOnlyList<C> || std::ranges::input_range<const C>
    static void AddRange(L& list, const C* collection) {
        if (collection == nullptr) return;
        if constexpr (std::is_same_v<L, C>) {
            if (collection == &list) {
                std::vector<ElementOf<L>> snapshot;
                snapshot.reserve(list.size());
                for (std::ptrdiff_t i = 0; i < std::ssize(list); ++i) snapshot.push_back(detail::At(list, i));
                for (const auto& item : snapshot) list.push_back(item);
                return;
            }
        }
        if constexpr (ReadOnlyList<C>) {
            for (std::ptrdiff_t i = 0; i < std::ssize(*collection); ++i) list.push_back(detail::At(*collection, i));
        } else {
            for (auto&& item : *collection) list.push_back(item);
        }
    }

    // Appends `value` unless `comparer(value, list[i])` holds for some item.
    template <List L, class F>
        requires std::predicate<F&, const ElementOf<L>&, const ElementOf<L>&>
    static void AddUnique(L& list, const ElementOf<L>& value, F comparer) {
        if (FindMatch(list, value, comparer) < 0) list.push_back(value);
    }

    // Appends `value` unless `comparer->Equals(value, list[i])` holds for some item; a null `comparer`
    // means default equality.
    template <List L, class E>
        requires EqualityObject<E, ElementOf<L>>
    static void AddUnique(L& list, const ElementOf<L>& value, const E* comparer) {
        AddUnique(list, value, [comparer](const ElementOf<L>& a, const ElementOf<L>& b) {
            return detail::EqualsOrDefault(comparer, a, b);
        });
    }

    // Stores `value` over the first item for which `comparer(value, item)` holds and returns true;
    // returns false and changes nothing when no item matches.
    template <List L, class F>
        requires std::predicate<F&, const ElementOf<L>&, const ElementOf<L>&>
    static bool Replace(L& list, const ElementOf<L>& value, F comparer) {
        const auto index = FindMatch(list, value, comparer);
        if (index < 0) return false;
        detail::At(list, index) = value;
        return true;
    }

    // Replace, or append `value` when no item matches.
    template <List L, class F>
        requires std::predicate<F&, const ElementOf<L>&, const ElementOf<L>&>
    static void ReplaceOrAdd(L& list, const ElementOf<L>& value, F comparer) {
        if (!Replace(list, value, comparer)) list.push_back(value);
    }

    // Appends `fillValue` until the list holds `count` items; never removes. Every new slot is a copy
    // of the one `fillValue`, so shared pointers all point at the one object.
    template <List L>
    static void Enlarge(L& list, int count, const ElementOf<L>& fillValue) {
        while (std::ssize(list) < count) list.push_back(fillValue);
    }

    // Brings the list to `count` items (a negative `count` counts as 0): removes from the last index
    // down to `count`, or appends `fillValue` as Enlarge does.
    template <List L>
    static void Resize(L& list, int count, const ElementOf<L>& fillValue) {
        const std::ptrdiff_t target = count < 0 ? 0 : count;
        const auto start = std::ssize(list);
        if (start > target) {
            for (auto i = start - 1; i >= target; --i) detail::RemoveAt(list, i);
        } else {
            Enlarge(list, static_cast<int>(target), fillValue);
        }
    }

    // Fisher-Yates from the back: for n = count down to 2, swaps item `randomNextN(n)` with item n-1.
    // A draw outside 0..count-1 raises IndexOutOfRangeError; the swaps made before it stay made.
    template <List L, class F>
        requires std::invocable<F&, int> && std::convertible_to<std::invoke_result_t<F&, int>, std::ptrdiff_t>
    static void Shuffle(L& list, F randomNextN) {
        for (auto n = std::ssize(list); n > 1; --n) {
            const std::ptrdiff_t j = detail::Call(randomNextN, "randomNextN", static_cast<int>(n));
            ElementOf<L> atJ = detail::At(list, j);
            ElementOf<L> atLast = detail::At(list, n - 1);
            detail::At(list, j) = std::move(atLast);
            detail::At(list, n - 1) = std::move(atJ);
        }
    }

    // Shuffle with draws from `random`; a list of fewer than two items leaves `random` untouched.
    template <List L>
    static void Shuffle(L& list, Random& random) {
        Shuffle(list, [&random](int n) { return random.Next(n); });
    }

private:
    // The first index whose item `comparer(value, item)` accepts, or -1.
    template <class L, class F>
    static std::ptrdiff_t FindMatch(L& list, const ElementOf<L>& value, F& comparer) {
        for (std::ptrdiff_t i = 0; i < std::ssize(list); ++i) {
            if (detail::Call(comparer, "comparer", value, detail::At(list, i))) return i;
        }
        return -1;
    }
};

}  // namespace Tessel

#ifdef TESSEL_HOT_MODULE
// Hot-update code calls the client's copies of these (kept by keeper/).
#include <cstdint>
#include <functional>
#include <memory>

namespace Engine {
class SceneObject;
}
namespace Tessel {
extern template void IListUtils::Shuffle<std::vector<std::int32_t>>(std::vector<std::int32_t>&, Random&);
extern template void IListUtils::Shuffle<std::vector<std::shared_ptr<Engine::SceneObject>>>(
    std::vector<std::shared_ptr<Engine::SceneObject>>&, Random&);
extern template void IListUtils::Shuffle<std::vector<std::int32_t>, std::function<int(int)>>(
    std::vector<std::int32_t>&, std::function<int(int)>);
extern template void IListUtils::Shuffle<std::vector<std::shared_ptr<Engine::SceneObject>>, std::function<int(int)>>(
    std::vector<std::shared_ptr<Engine::SceneObject>>&, std::function<int(int)>);
}  // namespace Tessel
#endif
