/*
 * Tests a binary heap that serves as a priority queue in either direction, ordered by a comparer
 * or by the item type itself. Items enter through Enqueue, a collection passed to the constructor,
 * or PushCollection, and leave through Dequeue or Clear. Drain shows the order of leaving and
 * Stored the order of the slots, so both the result and the inner layout are pinned down.
 * Direction and comparer are shared state: SetHighAsPriority rebuilds the heap when the direction
 * changes, whereas Init leaves held items where they are. Further cases cover ties, growth, errors
 * in callbacks and sources, and released references.
 */
#include "tessel/PriorityQueue.h"

#include "CountingEnumerator.h"
#include "tessel/EnumeratorUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using Tessel::OrderComparer;
using Tessel::PriorityQueue;
using Ints = std::vector<int>;

// A named item that is ordered by its number only, so that ties show which of two equal items leaves
// first.
struct Item {
    char name = 0;
    int number = 0;
};

// Gives 1, 0 or -1 from two comparisons: 5 against 3 is 1 - 0 = 1, and equal numbers give 0
// whatever the names are.
class ByNumber final : public OrderComparer<Item> {
public:
    int Compare(const Item& x, const Item& y) const override { return (x.number > y.number) - (x.number < y.number); }
};

// Natural order of int that counts its calls, so that a test can prove that an operation compared
// nothing.
class CountingOrder final : public OrderComparer<int> {
public:
    int Compare(const int& x, const int& y) const override {
        ++calls;
        return (x > y) - (x < y);
    }
    // Mutable because Compare is const and still has to count.
    mutable int calls = 0;
};

// Empties the queue it is given, so checks of the count or the slots must come before it.
template <class T>
std::vector<T> Drain(PriorityQueue<T>& queue) {
    std::vector<T> out;
    while (!queue.IsEmpty()) out.push_back(queue.Dequeue());
    return out;
}

// Copies the held items slot by slot without changing the queue; apart from the first, their order
// is not the order of leaving.
template <class T>
std::vector<T> Stored(const PriorityQueue<T>& queue) {
    return std::vector<T>(queue.begin(), queue.end());
}

std::string Names(const std::vector<Item>& items) {
    std::string names;
    for (const Item& item : items) names += item.name;
    return names;
}

// Every parent stands above its children in the queue's direction.
::testing::AssertionResult IsHeap(const PriorityQueue<int>& queue) {
    // In an array heap the children of slot i sit at 2i + 1 and 2i + 2, so the parent of slot i is
    // (i - 1) / 2: slots 1 and 2 lie under 0, slots 3 and 4 under 1. The scan starts at 1 because
    // the root has no parent, and an empty queue passes. Equal neighbours are accepted in both
    // directions.
    const Ints stored = Stored(queue);
    for (std::size_t i = 1; i < stored.size(); ++i) {
        const int parent = stored[(i - 1) / 2];
        if (queue.HighAsPriority() ? parent < stored[i] : parent > stored[i]) {
            return ::testing::AssertionFailure() << "slot " << i << " holds " << stored[i] << " under " << parent;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(PriorityQueue, StartsEmptyAsAMaxQueueOfTenSlotsAndGrowsFiveFoldPlusOne) {
    PriorityQueue<int> queue;
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(queue.Capacity(), 10);
    EXPECT_TRUE(queue.HighAsPriority());
    EXPECT_TRUE(queue.IsEmpty());

    Ints capacities{queue.Capacity()};
    // Each full storage grows to five times its size plus one: 10 * 5 + 1 = 51, 51 * 5 + 1 = 256,
    // and so on. The 1282nd item overfills 1281 slots and forces the last step to 6406.
    for (int i = 0; i < 1282; ++i) {
        queue.Enqueue(i);
        if (queue.Capacity() != capacities.back()) {
            capacities.push_back(queue.Capacity());
            // The new capacity was just pushed, so the entry before it is the old one. Growth must
            // come with the first item that no longer fits, not earlier.
            EXPECT_EQ(queue.Count(), capacities[capacities.size() - 2] + 1);
        }
    }
    EXPECT_EQ(capacities, (Ints{10, 51, 256, 1281, 6406}));
    EXPECT_EQ(queue.Count(), 1282);

    const Ints drained = Drain(queue);
    // Ascending when read from the back means that the largest item left first.
    EXPECT_TRUE(std::is_sorted(drained.rbegin(), drained.rend()));
    // Removing items does not shrink the storage.
    EXPECT_EQ(queue.Capacity(), 6406);
}

TEST(PriorityQueue, TiesLeaveInTheOrderTheDirectionGives) {
    struct Row {
        const char* name;
        bool high;
        std::vector<Item> enqueued;
        std::string dequeued;
    };
    // With high priority an equal parent holds its place, so c stays below a and leaves second.
    // With low priority an equal newcomer climbs: c passes a to the root, giving c, a, b.
    const Row rows[] = {
        {"high keeps the earlier of two equal items first", true, {{'a', 5}, {'b', 3}, {'c', 5}}, "acb"},
        {"low lets the later of two equal items climb past", false, {{'a', 3}, {'b', 5}, {'c', 3}}, "cab"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PriorityQueue<Item> queue(row.high, std::make_shared<ByNumber>());
        for (const Item& item : row.enqueued) queue.Enqueue(item);
        EXPECT_EQ(queue.Peek().name, row.dequeued[0]);
        EXPECT_EQ(Names(Drain(queue)), row.dequeued);
    }
}

TEST(PriorityQueue, PeekAndDequeueOnAnEmptyQueueRaiseHeapIsEmpty) {
    PriorityQueue<int> queue;
    // Caught by hand because the message is checked too; FAIL is reached only when Peek returns
    // normally.
    try {
        queue.Peek();
        FAIL() << "Peek returned";
    } catch (const Runtime::InvalidOperationError& error) {
        EXPECT_STREQ(error.what(), "Heap is empty");
    }
    queue.Enqueue(7);
    EXPECT_EQ(queue.Dequeue(), 7);
    // Repeated after an item has come and gone, since a used slot must not be handed out again.
    // The failed call also leaves the count at 0 instead of lowering it.
    try {
        queue.Dequeue();
        FAIL() << "Dequeue returned";
    } catch (const Runtime::InvalidOperationError& error) {
        EXPECT_STREQ(error.what(), "Heap is empty");
    }
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(queue.Capacity(), 10);
}

TEST(PriorityQueue, BuildsFromACollectionAndSwitchesDirectionByRebuilding) {
    // A linked list offers no index access, so the constructor has to read it by iteration.
    const std::list<int> items{1, 5, 3, 4, 2};

    PriorityQueue<int> high(true, &items);
    EXPECT_TRUE(IsHeap(high));
    EXPECT_EQ(Drain(high), (Ints{5, 4, 3, 2, 1}));

    PriorityQueue<int> switched(true, &items);
    // Turning a filled max-heap into a min-heap moves items, so the heap property is checked
    // before draining.
    switched.SetHighAsPriority(false);
    EXPECT_FALSE(switched.HighAsPriority());
    EXPECT_TRUE(IsHeap(switched));
    EXPECT_EQ(Drain(switched), (Ints{1, 2, 3, 4, 5}));

    PriorityQueue<int> low(false, &items, std::make_shared<CountingOrder>());
    EXPECT_EQ(Drain(low), (Ints{1, 2, 3, 4, 5}));
}

TEST(PriorityQueue, SettingTheCurrentDirectionDoesNoWork) {
    const auto order = std::make_shared<CountingOrder>();
    const Ints items{1, 5, 3, 4, 2};
    PriorityQueue<int> queue(true, &items, order);
    const Ints before = Stored(queue);
    // Building the heap has already called the comparer, so the count is noted here and compared
    // after the setter.
    const int calls = order->calls;
    queue.SetHighAsPriority(true);
    EXPECT_EQ(order->calls, calls);
    EXPECT_EQ(Stored(queue), before);
}

TEST(PriorityQueue, RejectsANullCollectionAtConstruction) {
    // The typed pointer makes this a null collection rather than a null comparer.
    const Ints* none = nullptr;
    try {
        PriorityQueue<int> queue(true, none);
        FAIL() << "constructed";
    } catch (const Runtime::ArgumentError& error) {
        EXPECT_NE(std::string(error.what()).find("collection"), std::string::npos) << error.what();
    }
}

TEST(PriorityQueue, EnumeratesStorageOrderTopFirst) {
    PriorityQueue<int> queue;
    for (int item : {5, 4, 3}) queue.Enqueue(item);
    EXPECT_EQ(Stored(queue), (Ints{5, 4, 3}));
    // The last item, 3, moves to the root and sinks below 4.
    queue.Dequeue();
    EXPECT_EQ(Stored(queue), (Ints{4, 3}));

    const Ints items{1, 2, 3, 4, 5, 6, 7};
    PriorityQueue<int> built(true, &items);
    // This layout comes from sifting down from the last parent to the root: 3 trades with 7, 2
    // with 5, then 1 sinks below 7 and 6. Enqueuing the same items one by one would give 7, 4, 6,
    // 1, 3, 2, 5 instead.
    EXPECT_EQ(Stored(built), (Ints{7, 5, 6, 4, 2, 1, 3}));
}

TEST(PriorityQueue, ClearHandsOverTheHeldItemsInStorageOrderAndKeepsTheCapacity) {
    PriorityQueue<int> queue;
    for (int item : {5, 4, 3}) queue.Enqueue(item);
    Ints handed;
    Ints countsSeen;
    // The callback reads the queue while it is being cleared and sees the full count of 3 each
    // time, so the count drops only after the last item is handed over.
    queue.Clear([&](int item) {
        handed.push_back(item);
        countsSeen.push_back(queue.Count());
    });
    // Only the three held items: the seven empty slots of the storage are not items.
    EXPECT_EQ(handed, (Ints{5, 4, 3}));
    EXPECT_EQ(countsSeen, (Ints{3, 3, 3}));
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(queue.Capacity(), 10);

    queue.Enqueue(1);
    // The callback is optional; null just discards the items.
    queue.Clear(nullptr);
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(PriorityQueue, ClearSkipsNullItemsAndKeepsNoReference) {
    auto first = std::make_shared<int>(1);
    auto second = std::make_shared<int>(2);
    // The weak pointers watch the objects without owning them. After the moves below the queue is
    // the sole owner, so they expire only if Clear also empties its slots.
    const std::weak_ptr<int> watchFirst = first, watchSecond = second;
    PriorityQueue<std::shared_ptr<int>> queue;
    queue.Enqueue(std::move(first));
    queue.Enqueue(nullptr);
    queue.Enqueue(std::move(second));
    int calls = 0;
    // Two of the three queued items are non-null, hence two calls. The by-value parameter lets go
    // of its item when the callback returns.
    queue.Clear([&](std::shared_ptr<int> item) {
        ++calls;
        EXPECT_NE(item, nullptr);
    });
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(watchFirst.expired());
    EXPECT_TRUE(watchSecond.expired());
}

TEST(PriorityQueue, AFailingClearCallbackLeavesTheItemsNotReachedQueuedInOrder) {
    const Ints items{1, 2, 3, 4, 5, 6};
    PriorityQueue<int> queue(true, &items);
    const Ints stored = Stored(queue);
    Ints handed;
    // The heap is stored as 6, 5, 3, 4, 2, 1. The callback throws on its second item, so 6 and 5
    // count as handed over and four items remain.
    EXPECT_THROW(queue.Clear([&](int item) {
        handed.push_back(item);
        if (handed.size() == 2) throw std::runtime_error("callback failed");
    }),
                 std::runtime_error);
    EXPECT_EQ(handed, (Ints(stored.begin(), stored.begin() + 2)));
    EXPECT_EQ(queue.Count(), 4);
    // The leftovers 3, 4, 2, 1 are no heap as they stand, since 3 would sit above 4, so the queue
    // has to restore the order before the error leaves Clear.
    EXPECT_TRUE(IsHeap(queue));
    Ints rest(stored.begin() + 2, stored.end());
    // Sorting through reverse iterators gives descending order, as a high-first queue drains: 4,
    // 3, 2, 1.
    std::sort(rest.rbegin(), rest.rend());
    EXPECT_EQ(Drain(queue), rest);
}

TEST(PriorityQueue, PushCollectionReplacesTheContentKeepingOrderDirectionAndCapacity) {
    PriorityQueue<Item> queue(false, std::make_shared<ByNumber>());
    // Eleven items exceed the initial ten slots and raise the capacity to 51, a value that later
    // steps can be seen to keep.
    for (int i = 0; i < 11; ++i) queue.Enqueue({'x', i});
    ASSERT_EQ(queue.Capacity(), 51);

    int handed = 0;
    const std::vector<Item> none;
    // An empty collection is valid and leaves just the clearing, with the old items handed to the
    // callback.
    queue.PushCollection(&none, [&](const Item&) { ++handed; });
    EXPECT_EQ(handed, 11);
    EXPECT_TRUE(queue.IsEmpty());

    const std::vector<Item> items{{'a', 3}, {'b', 1}, {'c', 2}};
    queue.PushCollection(&items, nullptr);
    EXPECT_FALSE(queue.HighAsPriority());
    EXPECT_EQ(queue.Capacity(), 51);
    // The queue is still low-first by number: b has 1, c has 2, a has 3.
    EXPECT_EQ(Names(Drain(queue)), "bca");
}

TEST(PriorityQueue, PushCollectionOfNullFailsAfterClearing) {
    PriorityQueue<int> queue;
    for (int item : {2, 1}) queue.Enqueue(item);
    Ints handed;
    const Ints* none = nullptr;
    // Clearing comes before the collection is touched, so the old items are handed over and gone
    // when the error arrives. The constructor reports a null collection with ArgumentError
    // instead.
    EXPECT_THROW(queue.PushCollection(none, [&](int item) { handed.push_back(item); }), Runtime::NullReferenceError);
    EXPECT_EQ(handed, (Ints{2, 1}));
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(PriorityQueue, AFailingEnumerationKeepsTheItemsReadAndReleasesTheEnumerator) {
    // Step 3 fails after 0, 1 and 2 were delivered, and these three stay in the queue.
    auto enumerator = std::make_shared<CountingEnumerator>(10, 3);
    const auto items = Tessel::EnumeratorUtils::AsEnumerable(enumerator);
    PriorityQueue<int> queue;
    EXPECT_THROW(queue.PushCollection(&items, nullptr), std::runtime_error);
    EXPECT_EQ(enumerator->releases, 1);
    EXPECT_EQ(queue.Count(), 3);
    // Changing the direction rebuilds the heap, so the drain does not depend on how the
    // interrupted read left the slots.
    queue.SetHighAsPriority(false);
    EXPECT_EQ(Drain(queue), (Ints{0, 1, 2}));
}

TEST(PriorityQueue, InitChangesOrderWithoutReorderingHeldItems) {
    PriorityQueue<int> queue;
    for (int item : {5, 4, 3}) queue.Enqueue(item);
    // Init only sets direction and order. The slots still read 5, 4, 3, which is not a low-first
    // heap, so Init suits an empty queue and SetHighAsPriority a filled one.
    queue.Init(false, nullptr);
    EXPECT_FALSE(queue.HighAsPriority());
    EXPECT_EQ(Stored(queue), (Ints{5, 4, 3}));

    PriorityQueue<int> empty;
    empty.Init(false, std::make_shared<CountingOrder>());
    for (int item : {2, 3, 1}) empty.Enqueue(item);
    EXPECT_EQ(Drain(empty), (Ints{1, 2, 3}));
}

TEST(PriorityQueue, DequeueKeepsNoReferenceToTheRemovedItem) {
    PriorityQueue<std::shared_ptr<int>> queue;
    for (int i = 0; i < 3; ++i) queue.Enqueue(std::make_shared<int>(i));
    const std::shared_ptr<int> top = queue.Dequeue();
    // A use count of 1 shows that neither the vacated slot nor another one still shares the item.
    EXPECT_EQ(top.use_count(), 1);
    EXPECT_EQ(queue.Count(), 2);
}

TEST(PriorityQueue, MatchesASortedReferenceUnderRandomWork) {
    std::mt19937 random(20240611);
    for (const bool high : {true, false}) {
        SCOPED_TRACE(high ? "high" : "low");
        PriorityQueue<int> queue(high);
        // The multiset keeps duplicates sorted, so the expected next item is at its end for high
        // and at its beginning for low.
        std::multiset<int> reference;
        for (int step = 0; step < 20000; ++step) {
            // Two of three steps enqueue on average, so the queue grows, while an empty one is
            // always filled first. Values from 0 to 99 make ties frequent.
            if (reference.empty() || random() % 3 != 0) {
                const int item = static_cast<int>(random() % 100);
                queue.Enqueue(item);
                reference.insert(item);
            } else {
                const auto next = high ? std::prev(reference.end()) : reference.begin();
                ASSERT_EQ(queue.Peek(), *next);
                ASSERT_EQ(queue.Dequeue(), *next);
                // Erasing by iterator removes one entry; erasing by value would take out all its
                // duplicates.
                reference.erase(next);
            }
            ASSERT_EQ(queue.Count(), static_cast<int>(reference.size()));
        }
        EXPECT_TRUE(IsHeap(queue));
        queue.SetHighAsPriority(!high);
        EXPECT_TRUE(IsHeap(queue));
        Ints expected(reference.begin(), reference.end());
        // The direction has just been switched: the high queue now drains ascending, as the
        // multiset is sorted, and the low one descending.
        if (!high) std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(Drain(queue), expected);
    }
}

// Ordered by its number only through its own three-way comparison, so that a queue by the item's own
// ordering shows where equal items stand.
struct OwnOrderedItem {
    char name = 0;
    int number = 0;
    // The names take no part in either comparison, so two items can be equal and still be told
    // apart.
    auto operator<=>(const OwnOrderedItem& other) const noexcept { return number <=> other.number; }
    bool operator==(const OwnOrderedItem& other) const noexcept { return number == other.number; }
};

// The same order as OwnOrderedItem's own, but reached through a comparer object.
class OwnOrderedByComparer final : public OrderComparer<OwnOrderedItem> {
public:
    int Compare(const OwnOrderedItem& x, const OwnOrderedItem& y) const override {
        return (x.number > y.number) - (x.number < y.number);
    }
};

// Reads the names in slot order without emptying the queue, which lets the test compare layouts
// after each step.
std::string Names(const PriorityQueue<OwnOrderedItem>& queue) {
    std::string names;
    for (const OwnOrderedItem& item : queue) names += item.name;
    return names;
}

// A queue by the item's own ordering and one by a comparer of the same ordering keep every item, equal
// ones included, in the same slot after every step: in both directions, across a rebuild, and after an
// Init that leaves the held items out of order.
TEST(PriorityQueue, OwnOrderingKeepsTheSameStorageOrderAsAComparer) {
    std::mt19937 random(99);
    for (const bool high : {true, false}) {
        SCOPED_TRACE(high ? "high" : "low");
        PriorityQueue<OwnOrderedItem> own(high);
        PriorityQueue<OwnOrderedItem> byComparer(high, std::make_shared<OwnOrderedByComparer>());
        for (int step = 0; step < 5000; ++step) {
            // Of 17 outcomes, 9 enqueue, 6 dequeue, one switches direction and one calls Init. The
            // action and the item are drawn once and applied to both queues, so they see the same
            // work.
            const unsigned action = random() % 17;
            if (own.IsEmpty() || action < 9) {
                // Only eight different numbers make equal items common, and the letters tell them
                // apart.
                const OwnOrderedItem item{static_cast<char>('a' + step % 26), static_cast<int>(random() % 8)};
                own.Enqueue(item);
                byComparer.Enqueue(item);
            } else if (action < 15) {
                ASSERT_EQ(own.Dequeue().name, byComparer.Dequeue().name);
            } else if (action == 15) {
                own.SetHighAsPriority(!own.HighAsPriority());
                byComparer.SetHighAsPriority(!byComparer.HighAsPriority());
            } else {
                // Null keeps this queue on the item's own ordering, while the other one gets a
                // fresh comparer.
                own.Init(!own.HighAsPriority(), nullptr);
                byComparer.Init(!byComparer.HighAsPriority(), std::make_shared<OwnOrderedByComparer>());
            }
            ASSERT_EQ(Names(own), Names(byComparer)) << "after step " << step;
        }
        // Building from a collection is a separate path, so both kinds are also built from the
        // same items and compared.
        const std::vector<OwnOrderedItem> items(own.begin(), own.end());
        const PriorityQueue<OwnOrderedItem> ownBuilt(high, &items);
        const PriorityQueue<OwnOrderedItem> builtByComparer(high, &items, std::make_shared<OwnOrderedByComparer>());
        EXPECT_EQ(Names(ownBuilt), Names(builtByComparer));
    }
}

// A derived queue reaches the comparer and the dominance test.
class InspectableQueue : public PriorityQueue<int> {
public:
    using PriorityQueue<int>::PriorityQueue;
    using PriorityQueue<int>::Comparer;
    using PriorityQueue<int>::Dominates;
};

TEST(PriorityQueue, DerivedQueuesSeeTheComparerAndDominance) {
    const auto order = std::make_shared<CountingOrder>();
    InspectableQueue queue(true, order);
    EXPECT_EQ(queue.Comparer(), order);
    EXPECT_TRUE(queue.Dominates(3, 3));
    EXPECT_TRUE(queue.Dominates(4, 3));
    queue.SetHighAsPriority(false);
    // Equal items dominate each other in the high direction but not in the low one, which is what
    // decides the order of ties.
    EXPECT_FALSE(queue.Dominates(3, 3));
    EXPECT_TRUE(queue.Dominates(3, 4));

    InspectableQueue byDefault(true, nullptr);
    // Asking for the default order still yields a comparer object, so derived classes do not meet
    // null here.
    EXPECT_NE(byDefault.Comparer(), nullptr);
}

struct Unordered {
    int value = 0;
};

class ByValue final : public OrderComparer<Unordered> {
public:
    int Compare(const Unordered& x, const Unordered& y) const override { return x.value - y.value; }
};

TEST(PriorityQueue, AnItemTypeWithoutOrderingNeedsAComparer) {
    // Without an ordering, default construction is ruled out at compile time. A null comparer is a
    // run-time value, so that case is refused with an exception.
    static_assert(!std::is_default_constructible_v<PriorityQueue<Unordered>>);
    EXPECT_THROW(PriorityQueue<Unordered>(true, nullptr), Runtime::ArgumentError);
    PriorityQueue<Unordered> queue(true, std::make_shared<ByValue>());
    EXPECT_THROW(queue.Init(false, nullptr), Runtime::ArgumentError);
    // The rejected Init asked for low priority; the direction is still high, so a failed call
    // changes nothing here.
    EXPECT_TRUE(queue.HighAsPriority());
    queue.Enqueue({1});
    queue.Enqueue({2});
    EXPECT_EQ(queue.Dequeue().value, 2);
}

}  // namespace
