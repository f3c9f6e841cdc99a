#include "tessel/StringPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Tessel::StringPool;
using Text = std::shared_ptr<const std::string>;

Text Make(std::string_view text) {
    return std::make_shared<const std::string>(text);
}

TEST(StringPool, NullIsNeitherPooledNorFound) {
    StringPool pool;
    EXPECT_EQ(pool.Intern(Text()), nullptr);
    EXPECT_EQ(pool.IsInterned(Text()), nullptr);
    // The empty text is an ordinary value, not the absent one.
    const Text empty = Make("");
    EXPECT_EQ(pool.Intern(empty), empty);
    EXPECT_EQ(pool.IsInterned(""), empty);
}

TEST(StringPool, EqualTextsShareTheFirstInstance) {
    StringPool pool;
    const Text first = Make("sword");
    const Text second = Make("sword");
    EXPECT_EQ(pool.Intern(first), first);
    EXPECT_EQ(pool.Intern(second), first);
    EXPECT_EQ(pool.IsInterned(Make("sword")), first);
    EXPECT_EQ(pool.Intern(std::string_view("sword")), first);
    EXPECT_EQ(pool.IsInterned(std::string_view("sword")), first);
}

TEST(StringPool, LookupOfAnAbsentValueAddsNothing) {
    StringPool pool;
    EXPECT_EQ(pool.IsInterned(Make("shield")), nullptr);
    EXPECT_EQ(pool.IsInterned(std::string_view("shield")), nullptr);
    const Text later = Make("shield");
    EXPECT_EQ(pool.Intern(later), later);
}

TEST(StringPool, TextInternedByViewIsACopyPooledOnce) {
    StringPool pool;
    std::string buffer = "potion";
    const Text pooled = pool.Intern(std::string_view(buffer));
    ASSERT_NE(pooled, nullptr);
    buffer = "poison";
    EXPECT_EQ(*pooled, "potion");
    EXPECT_EQ(pool.Intern(Make("potion")), pooled);
    EXPECT_EQ(pool.IsInterned(std::string_view("poison")), nullptr);
}

TEST(StringPool, ValuesThatDifferInAnyByteAreSeparateEntries) {
    struct Row {
        const char* name;
        std::string a;
        std::string b;
    };
    const Row rows[] = {
        {"letter case", "Gold", "gold"},
        {"empty and blank", "", " "},
        {"embedded zero", std::string("a\0b", 3), "a"},
        {"composed and decomposed accent", "\xC3\xA9", "e\xCC\x81"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StringPool pool;
        const Text a = Make(row.a);
        const Text b = Make(row.b);
        EXPECT_EQ(pool.Intern(a), a);
        EXPECT_EQ(pool.Intern(b), b);
        EXPECT_EQ(pool.IsInterned(row.a), a);
        EXPECT_EQ(pool.IsInterned(row.b), b);
    }
}

TEST(StringPool, ClearForgetsEveryValueButLeavesHandedOutInstancesValid) {
    StringPool pool;
    const Text old = pool.Intern(std::string_view("helmet"));
    pool.Intern(Make("boots"));
    pool.Clear();
    EXPECT_EQ(pool.IsInterned(std::string_view("helmet")), nullptr);
    EXPECT_EQ(pool.IsInterned(std::string_view("boots")), nullptr);
    EXPECT_EQ(*old, "helmet");
    const Text fresh = Make("helmet");
    EXPECT_EQ(pool.Intern(fresh), fresh);
}

TEST(StringPool, DefaultIsOneSharedPool) {
    EXPECT_EQ(&StringPool::Default(), &StringPool::Default());
    const Text pooled = StringPool::Default().Intern(Make("default-pool-value"));
    EXPECT_EQ(StringPool::Default().Intern(Make("default-pool-value")), pooled);
    EXPECT_EQ(StringPool::Default().IsInterned(std::string_view("default-pool-value")), pooled);
}

// Both threads are released together for every value, so each round races an add against an add (or,
// with the view overload, against a lookup followed by an add). Whatever the interleaving, both calls
// must return the one instance that ended up pooled, and it must be one of the two offered.
TEST(StringPool, ThreadsInterningEqualTextsTogetherGetOneInstance) {
    constexpr int rounds = 2000;
    StringPool pool;
    std::vector<Text> offeredA(rounds), offeredB(rounds), gotA(rounds), gotB(rounds);
    for (int i = 0; i < rounds; ++i) {
        offeredA[i] = Make("cell-" + std::to_string(i));
        offeredB[i] = Make("cell-" + std::to_string(i));
    }
    std::barrier start(2);

    std::thread other([&] {
        for (int i = 0; i < rounds; ++i) {
            start.arrive_and_wait();
            gotB[i] = (i % 2 == 0) ? pool.Intern(offeredB[i]) : pool.Intern(std::string_view(*offeredB[i]));
        }
    });
    for (int i = 0; i < rounds; ++i) {
        start.arrive_and_wait();
        gotA[i] = pool.Intern(offeredA[i]);
    }
    other.join();

    for (int i = 0; i < rounds; ++i) {
        SCOPED_TRACE(*offeredA[i]);
        ASSERT_EQ(gotA[i], gotB[i]);
        if (i % 2 == 0) {
            EXPECT_TRUE(gotA[i] == offeredA[i] || gotA[i] == offeredB[i]);
        } else {
            // The view overload offers a copy of its own, so only A's instance is known here.
            EXPECT_EQ(*gotA[i], *offeredA[i]);
        }
        EXPECT_EQ(pool.IsInterned(std::string_view(*offeredA[i])), gotA[i]);
    }
}

// A text its holder can still change would change the pool's entry under it: only immutable text is
// taken as it is (a mutable one is copied through the view overload).
template <class P>
concept InternTakes = requires(StringPool& pool, P text) { pool.Intern(std::move(text)); };
static_assert(!InternTakes<std::shared_ptr<std::string>>);
static_assert(InternTakes<std::shared_ptr<const std::string>>);
static_assert(InternTakes<std::string_view>);

TEST(StringPool, AMutableTextIsPooledAsACopy) {
    StringPool pool;
    const auto mutableText = std::make_shared<std::string>("lance");
    const Text pooled = pool.Intern(std::string_view(*mutableText));
    *mutableText = "spear";
    EXPECT_EQ(*pooled, "lance");
    EXPECT_EQ(pool.IsInterned(std::string_view("lance")), pooled);
    EXPECT_EQ(pool.IsInterned(std::string_view("spear")), nullptr);
}

// The pool grows many times over while values are added; every value stays found, and a Clear in
// between starts it over.
TEST(StringPool, GrowingKeepsEveryValueFound) {
    StringPool pool;
    std::vector<Text> pooled;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        pooled.clear();
        for (int i = 0; i < 5000; ++i) pooled.push_back(pool.Intern(Make("value-" + std::to_string(i))));
        for (int i = 0; i < 5000; ++i) ASSERT_EQ(pool.IsInterned(std::string_view("value-" + std::to_string(i))), pooled[i]);
        pool.Clear();
        EXPECT_EQ(pool.IsInterned(std::string_view("value-0")), nullptr);
        EXPECT_EQ(*pooled[4999], "value-4999");
    }
}

// Lookups, adds that grow the pool and Clear run at once; every call returns an instance of its own
// text, and two threads that intern equal texts between two clears get the same instance.
TEST(StringPool, LookupsAddsAndClearsRunTogether) {
    StringPool pool;
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; !stop.load(); ++i) {
                const std::string text = "v" + std::to_string((i * 7 + t) % 3000);
                const Text got = (i % 2 == 0) ? pool.Intern(std::string_view(text)) : pool.Intern(Make(text));
                const Text found = pool.IsInterned(std::string_view(text));
                if (got == nullptr || *got != text || (found != nullptr && *found != text)) ++wrong;
            }
        });
    }
    for (int i = 0; i < 50; ++i) {
        std::this_thread::yield();
        pool.Clear();
    }
    stop = true;
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    const Text once = pool.Intern(Make("after"));
    EXPECT_EQ(pool.Intern(Make("after")), once);
}

}  // namespace
