// Searches, conversion and comparison on an indexed list that is only read. Scans run from index 0 and
// stop at the first hit; an empty callback raises Runtime::NullReferenceError at its first call, and an
// error raised by a callback propagates unchanged.
#pragma once

#include "tessel/Callbacks.h"
#include "tessel/ContainerConcepts.h"

#include <concepts>
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <vector>

namespace Tessel {

struct IReadOnlyListUtils {
    // The first index whose item equals `value` by default equality, else -1. The count is read once,
    // so a list that shrinks under the scan raises IndexOutOfRangeError rather than being read past.
    template <ReadOnlyList L>
    static int IndexOf(const L& list, const ElementOf<L>& value) {
        const auto count = std::ssize(list);
        for (std::ptrdiff_t i = 0; i < count; ++i) {
            if (detail::DefaultEquals(detail::At(list, i), value)) return static_cast<int>(i);
        }
        return -1;
    }

    template <ReadOnlyList L>
    static bool Contains(const L& list, const ElementOf<L>& value) {
        return IndexOf(list, value) != -1;
    }

    // The first index whose item `match` accepts, else -1.
    template <ReadOnlyList L, class F>
        requires std::predicate<F&, const ElementOf<L>&>
    static int FindIndex(const L& list, F match) {
        for (std::ptrdiff_t i = 0; i < std::ssize(list); ++i) {
            if (detail::Call(match, "match", detail::At(list, i))) return static_cast<int>(i);
        }
        return -1;
    }

    template <ReadOnlyList L, class F>
        requires std::predicate<F&, const ElementOf<L>&>
    static bool Exists(const L& list, F match) {
        return FindIndex(list, match) != -1;
    }

    // The first item that `match` accepts, else the element type's default value (null, zero).
    template <ReadOnlyList L, class F>
        requires std::predicate<F&, const ElementOf<L>&>
    static ElementOf<L> Find(const L& list, F match) {
        for (std::ptrdiff_t i = 0; i < std::ssize(list); ++i) {
            const auto& item = detail::At(list, i);
            if (detail::Call(match, "match", item)) return item;
        }
        return ElementOf<L>{};
    }

    // A new list, with room for the input's count, of `converter(item)` for every item in order.
    template <ReadOnlyList L, class F, class TOutput = std::remove_cvref_t<std::invoke_result_t<F&, const ElementOf<L>&>>>
    static std::vector<TOutput> ConvertAll(const L& list, F converter) {
        std::vector<TOutput> output;
        output.reserve(list.size());
        ConvertAll(list, converter, output);
        return output;
    }

    // Appends `converter(item)` for every item in order to `output`, which keeps its old items, and
    // returns `output`.
    template <ReadOnlyList L, class F, List O>
        requires std::invocable<F&, const ElementOf<L>&>
    static O& ConvertAll(const L& list, F converter, O& output) {
        for (std::ptrdiff_t i = 0; i < std::ssize(list); ++i) {
            output.push_back(detail::Call(converter, "converter", detail::At(list, i)));
        }
        return output;
    }

    // False when the counts differ (without calling `comparer`), else whether `comparer(list[i],
    // other[i])` holds at every index. Two empty lists are equal.
    template <ReadOnlyList L, ReadOnlyList R, class F>
        requires std::predicate<F&, const ElementOf<L>&, const ElementOf<R>&>
    static bool SequenceEqual(const L& list, const R& other, F comparer) {
        if (std::ssize(list) != std::ssize(other)) return false;
        for (std::ptrdiff_t i = 0; i < std::ssize(list); ++i) {
            if (!detail::Call(comparer, "comparer", detail::At(list, i), detail::At(other, i))) return false;
        }
        return true;
    }

    // As above with `comparer->Equals(list[i], other[i])`; a null `comparer` means default equality.
    template <ReadOnlyList L, ReadOnlyList R, class E>
        requires std::same_as<ElementOf<L>, ElementOf<R>> && EqualityObject<E, ElementOf<L>>
    static bool SequenceEqual(const L& list, const R& other, const E* comparer) {
        return SequenceEqual(list, other, [comparer](const ElementOf<L>& a, const ElementOf<L>& b) {
            return detail::EqualsOrDefault(comparer, a, b);
        });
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
extern template bool IReadOnlyListUtils::Contains<std::vector<std::int32_t>>(const std::vector<std::int32_t>&,
                                                                             const std::int32_t&);
extern template bool IReadOnlyListUtils::Contains<std::vector<std::shared_ptr<Engine::SceneObject>>>(
    const std::vector<std::shared_ptr<Engine::SceneObject>>&, const std::shared_ptr<Engine::SceneObject>&);
extern template int IReadOnlyListUtils::FindIndex<std::vector<std::int32_t>, std::function<bool(const std::int32_t&)>>(
    const std::vector<std::int32_t>&, std::function<bool(const std::int32_t&)>);
extern template int IReadOnlyListUtils::FindIndex<std::vector<std::shared_ptr<Engine::SceneObject>>,
                                                  std::function<bool(const std::shared_ptr<Engine::SceneObject>&)>>(
    const std::vector<std::shared_ptr<Engine::SceneObject>>&,
    std::function<bool(const std::shared_ptr<Engine::SceneObject>&)>);
extern template int IReadOnlyListUtils::IndexOf<std::vector<std::int32_t>>(const std::vector<std::int32_t>&,
                                                                          const std::int32_t&);
extern template int IReadOnlyListUtils::IndexOf<std::vector<std::shared_ptr<Engine::SceneObject>>>(
    const std::vector<std::shared_ptr<Engine::SceneObject>>&, const std::shared_ptr<Engine::SceneObject>&);
}  // namespace Tessel
#endif
