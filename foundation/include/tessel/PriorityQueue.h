// A binary-heap priority queue: the item of highest priority leaves first. It serves as a max-queue
// (the greatest item by its comparer first) or as a min-queue (the smallest first), and the direction
// can be switched on a filled queue, which rebuilds the heap. One thread at a time.
#pragma once

#include "runtime/Errors.h"

#include <compare>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

namespace Tessel {

// An ordering of T: Compare(x, y) is negative when x orders before y, zero when they tie and positive
// when x orders after y.
template <class T>
class OrderComparer {
public:
    virtual ~OrderComparer() = default;
    virtual int Compare(const T& x, const T& y) const = 0;
};

namespace detail {

template <class T>
class DefaultOrderComparer final : public OrderComparer<T> {
public:
    // Values that do not order against each other (a NaN) tie.
    int Compare(const T& x, const T& y) const override { return Order(x, y); }
    static int Order(const T& x, const T& y) {
        const auto order = std::compare_three_way{}(x, y);
        if (order < 0) return -1;
        return order > 0 ? 1 : 0;
    }
};

// The ordering of T's own three-way comparison, one shared instance per T. Raises ArgumentError, naming
// "comparer", when T has none.
template <class T>
std::shared_ptr<const OrderComparer<T>> DefaultOrder() {
    if constexpr (std::three_way_comparable<T>) {
        static const std::shared_ptr<const OrderComparer<T>> order = std::make_shared<DefaultOrderComparer<T>>();
        return order;
    } else {
        throw Runtime::ArgumentError("the argument 'comparer' is null and the item type has no ordering of its own");
    }
}

// Whether an item may stand for "nothing": null pointers, shared pointers and empty functions are
// skipped where items are handed to a callback.
template <class T>
bool IsPresent(const T& item) {
    if constexpr (requires { item == nullptr; }) {
        return !(item == nullptr);
    } else {
        return true;
    }
}

}  // namespace detail

template <class T>
class PriorityQueue {
public:
    using ComparerPtr = std::shared_ptr<const OrderComparer<T>>;
    // Receives an item that Clear removes from the queue.
    using ItemCallback = std::function<void(T)>;
    using const_iterator = typename std::vector<T>::const_iterator;

    // A max-queue by T's own ordering.
    PriorityQueue()
        requires std::three_way_comparable<T>
        : PriorityQueue(true) {}
    explicit PriorityQueue(bool highAsPriority)
        requires std::three_way_comparable<T>
        : PriorityQueue(highAsPriority, ComparerPtr()) {}
    // An empty queue ordered by `comparer`; null means T's own ordering (ArgumentError when T has none).
    PriorityQueue(bool highAsPriority, ComparerPtr comparer) : _heap(InitialCapacity) {
        Init(highAsPriority, std::move(comparer));
    }
    // A queue of the items of `collection` by T's own ordering. Raises ArgumentError, naming
    // "collection", when `collection` is null.
    template <class C>
        requires std::three_way_comparable<T> && std::ranges::input_range<const C> &&
                 std::convertible_to<std::ranges::range_reference_t<const C>, T>
    PriorityQueue(bool highAsPriority, const C* collection) : PriorityQueue(highAsPriority, collection, nullptr) {}
    // A queue of the items of `collection`, ordered by `comparer` (null: T's own ordering). Raises
    // ArgumentError, naming "collection", when `collection` is null. An error of the enumeration or of
    // the comparer propagates.
    template <class C>
        requires std::ranges::input_range<const C> && std::convertible_to<std::ranges::range_reference_t<const C>, T>
    PriorityQueue(bool highAsPriority, const C* collection, ComparerPtr comparer) : _heap(InitialCapacity) {
        if (collection == nullptr) throw Runtime::ArgumentError("the argument 'collection' is null");
        Init(highAsPriority, std::move(comparer));
        BulkLoad(*collection);
    }

    // Copies only: a moved-from queue would be left without its storage.
    PriorityQueue(const PriorityQueue&) = default;
    PriorityQueue& operator=(const PriorityQueue&) = default;

    std::int32_t Count() const { return _tail; }
    std::int32_t Capacity() const { return _capacity; }
    bool HighAsPriority() const { return _highAsPriority; }

    // Switches the direction and rebuilds the heap over the held items; the same direction does nothing.
    void SetHighAsPriority(bool value) {
        if (value == _highAsPriority) return;
        _highAsPriority = value;
        Rebuild();
    }

    // Adds `item`. Growth beyond the largest storage raises std::bad_alloc with the queue unchanged; an
    // error of the comparer leaves the item stored, the heap order then not guaranteed.
    void Enqueue(T item) {
        if (_tail == _capacity) Grow();
        _heap[static_cast<std::size_t>(_tail)] = std::move(item);
        ++_tail;
        ShiftUp(_tail - 1);
    }

    // The next item to leave. Raises InvalidOperationError "Heap is empty" on an empty queue.
    const T& Peek() const {
        if (IsEmpty()) ThrowEmpty();
        return _heap[0];
    }

    // Removes and returns the next item; the queue keeps no copy of it. Raises InvalidOperationError
    // "Heap is empty", changing nothing, on an empty queue.
    T Dequeue() {
        if (IsEmpty()) ThrowEmpty();
        T top = std::exchange(_heap[0], T());
        --_tail;
        Swap(_tail, 0);
        ShiftDown(0);
        if (_tail == 0) _inHeapOrder = true;
        return top;
    }

    bool IsEmpty() const { return _tail <= 0; }

    // Empties the queue, handing each removed item to `callback` (when given) in storage order, top item
    // first; null items are skipped. Count keeps its old value while the callback runs. The capacity
    // stays. An error of `callback` propagates: the items handed over are gone, those not reached yet
    // stay queued.
    void Clear(const ItemCallback& callback) {
        for (std::int32_t i = 0; i < _tail; ++i) {
            T item = std::exchange(_heap[static_cast<std::size_t>(i)], T());
            if (!callback || !detail::IsPresent(item)) continue;
            try {
                callback(std::move(item));
            } catch (...) {
                KeepFrom(i + 1);
                throw;
            }
        }
        _tail = 0;
        _inHeapOrder = true;
    }

    // Replaces the content by the items of `collection`, keeping the comparer, direction and capacity.
    // Clears first (see Clear); a null `collection` then raises NullReferenceError, leaving the queue
    // empty. An error of the enumeration leaves the items read so far stored but unordered.
    template <class C>
        requires std::ranges::input_range<const C> && std::convertible_to<std::ranges::range_reference_t<const C>, T>
    void PushCollection(const C* collection, const ItemCallback& callback) {
        Clear(callback);
        if (collection == nullptr) throw Runtime::NullReferenceError("the collection is null");
        BulkLoad(*collection);
    }

    // Sets the comparer (null: T's own ordering) and the direction without reordering the held items:
    // on a filled queue the heap order holds again after the next rebuild or once they have left.
    // Raises ArgumentError, changing nothing, when `comparer` is null and T has no ordering.
    void Init(bool highAsPriority, ComparerPtr comparer) {
        _comparer = comparer != nullptr ? std::move(comparer) : detail::DefaultOrder<T>();
        if constexpr (std::three_way_comparable<T>) _defaultOrder = _comparer == detail::DefaultOrder<T>();
        _highAsPriority = highAsPriority;
        _inHeapOrder = _tail == 0;
    }

    // The held items in storage order: the top item first, the rest in heap order, not priority order.
    // Changing the queue ends the validity of an iteration.
    const_iterator begin() const { return _heap.begin(); }
    const_iterator end() const { return _heap.begin() + _tail; }

protected:
    const ComparerPtr& Comparer() const { return _comparer; }

    // Whether `x` may stand above `y`: ties do in the high direction and do not in the low one.
    bool Dominates(const T& x, const T& y) const {
        if constexpr (QuickOrder) {
            if (_defaultOrder) return _highAsPriority ? OwnDominates<true>(x, y) : OwnDominates<false>(x, y);
        }
        const int order = _comparer->Compare(x, y);
        return _highAsPriority ? order >= 0 : order < 0;
    }

private:
    static constexpr std::int32_t InitialCapacity = 10;
    static constexpr std::int32_t GrowFactor = 5;
    static constexpr std::int32_t MinGrow = 1;

    static std::int32_t GetParentIndex(std::int32_t i) { return (i + 1) / 2 - 1; }
    static std::int32_t GetLeftChildIndex(std::int32_t i) { return 2 * i + 1; }
    static std::int32_t GetRightChildIndex(std::int32_t i) { return 2 * i + 2; }

    [[noreturn]] static void ThrowEmpty() { throw Runtime::InvalidOperationError("Heap is empty"); }

    // T's own ordering is compared inline, with no virtual call, and the shifts move a hole rather than
    // swapping, which needs comparisons and moves that cannot throw: the item in hand would be lost.
    static constexpr bool QuickOrder = [] {
        if constexpr (std::three_way_comparable<T>) {
            return noexcept(std::compare_three_way{}(std::declval<const T&>(), std::declval<const T&>())) &&
                   std::is_nothrow_move_assignable_v<T> && std::is_nothrow_move_constructible_v<T>;
        } else {
            return false;
        }
    }();

    // Dominates under T's own ordering in the direction `High`; values that do not order tie.
    template <bool High>
    static bool OwnDominates(const T& x, const T& y) noexcept {
        const bool before = std::compare_three_way{}(x, y) < 0;
        return High ? !before : before;
    }

    T& At(std::int32_t i) { return _heap[static_cast<std::size_t>(i)]; }

    // The same steps as the swapping shifts below, with the item kept in hand and each displaced item
    // moved once. In the shift down, the dominating child is picked first (the left one when it
    // dominates the right one, else the right one), so a single test of the item against it tells whether to go on; that
    // picks the same child as testing the item against each child in turn.
    template <bool High>
    void QuickShiftUp(std::int32_t i) noexcept {
        T item = std::move(At(i));
        while (i != 0) {
            const std::int32_t parent = GetParentIndex(i);
            if (OwnDominates<High>(At(parent), item)) break;
            At(i) = std::move(At(parent));
            i = parent;
        }
        At(i) = std::move(item);
    }

    template <bool High>
    void QuickShiftDown(std::int32_t i) noexcept {
        T item = std::move(At(i));
        const std::int32_t tail = _tail;
        for (;;) {
            const std::int32_t left = GetLeftChildIndex(i);
            if (left >= tail) break;
            std::int32_t child = left;
            if (left + 1 < tail) child += OwnDominates<High>(At(left), At(left + 1)) ? 0 : 1;
            if (OwnDominates<High>(item, At(child))) break;
            At(i) = std::move(At(child));
            i = child;
        }
        At(i) = std::move(item);
    }

    // The same end as QuickShiftDown on a queue in heap order, where the items along the path of
    // dominating children are ordered: the path is followed to its end with one comparison a level,
    // and the item goes back up past the items it dominates. An item equal to one on the path stops
    // where the shift down stops it: below those that dominate it (high direction: below equal ones),
    // above those it dominates.
    template <bool High>
    void QuickShiftDownOrdered(std::int32_t i) noexcept {
        T item = std::move(At(i));
        const std::int32_t top = i;
        const std::int32_t tail = _tail;
        for (;;) {
            const std::int32_t left = GetLeftChildIndex(i);
            if (left >= tail) break;
            std::int32_t child = left;
            if (left + 1 < tail && !OwnDominates<High>(At(left), At(left + 1))) child = left + 1;
            At(i) = std::move(At(child));
            i = child;
        }
        while (i > top) {
            const std::int32_t parent = GetParentIndex(i);
            if (!OwnDominates<High>(item, At(parent))) break;
            At(i) = std::move(At(parent));
            i = parent;
        }
        At(i) = std::move(item);
    }

    void ShiftUp(std::int32_t i) {
        if constexpr (QuickOrder) {
            if (_defaultOrder) return _highAsPriority ? QuickShiftUp<true>(i) : QuickShiftUp<false>(i);
        }
        ShiftUpByComparer(i);
    }

    // The shifts through the comparer, kept out of line so that Enqueue and Dequeue stay small enough
    // to be inlined where the item's own ordering serves.
    [[gnu::noinline]] void ShiftUpByComparer(std::int32_t i) {
        while (i != 0) {
            const std::int32_t parent = GetParentIndex(i);
            if (Dominates(At(parent), At(i))) return;
            Swap(i, parent);
            i = parent;
        }
    }

    void ShiftDown(std::int32_t i) {
        if constexpr (QuickOrder) {
            if (_defaultOrder && _inHeapOrder)
                return _highAsPriority ? QuickShiftDownOrdered<true>(i) : QuickShiftDownOrdered<false>(i);
            if (_defaultOrder) return _highAsPriority ? QuickShiftDown<true>(i) : QuickShiftDown<false>(i);
        }
        ShiftDownByComparer(i);
    }

    [[gnu::noinline]] void ShiftDownByComparer(std::int32_t i) {
        for (;;) {
            const std::int32_t dominating = Dominating(i);
            if (dominating == i) return;
            Swap(i, dominating);
            i = dominating;
        }
    }

    // The slot that should stand at `i`: `i` itself or one of its children.
    std::int32_t Dominating(std::int32_t i) {
        const std::int32_t d = GetDominating(GetLeftChildIndex(i), i);
        return GetDominating(GetRightChildIndex(i), d);
    }

    std::int32_t GetDominating(std::int32_t newNode, std::int32_t dominatingNode) {
        if (newNode >= _tail || Dominates(At(dominatingNode), At(newNode))) return dominatingNode;
        return newNode;
    }

    void Swap(std::int32_t i, std::int32_t j) {
        using std::swap;
        swap(At(i), At(j));
    }

    // Capacity times 5 plus 1: 10, 51, 256, 1281... The last step that fits an int32_t is 500488281
    // slots, so child indexes never overflow. The new storage is complete before it replaces the old.
    [[gnu::noinline]] void Grow() {
        const std::int64_t grown = std::int64_t{_capacity} * GrowFactor + MinGrow;
        if (grown > std::numeric_limits<std::int32_t>::max()) throw std::bad_alloc();
        std::vector<T> storage;
        storage.reserve(static_cast<std::size_t>(grown));
        for (T& item : _heap) storage.push_back(std::move_if_noexcept(item));
        storage.resize(static_cast<std::size_t>(grown));
        _heap.swap(storage);
        _capacity = static_cast<std::int32_t>(grown);
    }

    template <class C>
    void BulkLoad(const C& collection) {
        _inHeapOrder = false;
        for (auto&& item : collection) {
            if (_tail == _capacity) Grow();
            At(_tail) = std::forward<decltype(item)>(item);
            ++_tail;
        }
        Rebuild();
    }

    // Bottom up, so that below each slot shifted down the items already stand in heap order.
    void Rebuild() {
        for (std::int32_t n = GetParentIndex(_tail - 1); n >= 0; --n) ShiftDown(n);
        _inHeapOrder = true;
    }

    // After a failed Clear: moves the items from slot `first` on to the front and orders them again.
    void KeepFrom(std::int32_t first) {
        const std::int32_t kept = _tail - first;
        for (std::int32_t i = 0; i < kept; ++i) At(i) = std::exchange(At(first + i), T());
        _tail = kept;
        Rebuild();
    }

    std::int32_t _capacity = InitialCapacity;
    std::vector<T> _heap;
    std::int32_t _tail = 0;
    bool _highAsPriority = true;
    ComparerPtr _comparer;
    // Whether `_comparer` is T's own ordering, which the shifts then compare inline.
    bool _defaultOrder = false;
    // False from an Init on a filled queue or a bulk load until the next rebuild: the held items may
    // then stand out of heap order for the current settings.
    bool _inHeapOrder = true;
};

}  // namespace Tessel
