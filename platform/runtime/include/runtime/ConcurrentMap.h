// A hash map that any number of threads may use at the same time. Keys are spread over stripes, each
// guarded by its own reader-writer lock: lookups share the lock and never wait for one another, a
// writer waits only for the users of its own stripe, and Clear holds every stripe at once, so each
// operation is atomic with respect to all the others.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unordered_map>
#include <utility>

namespace Runtime {

template <class Key, class Value, class Hash = std::hash<Key>, class KeyEqual = std::equal_to<Key>>
class ConcurrentMap {
public:
    // The value stored under `key`, or nothing when there is none.
    std::optional<Value> TryGetValue(const Key& key) const {
        const Stripe& stripe = StripeOf(key);
        std::shared_lock lock(stripe.lock);
        const auto found = stripe.entries.find(key);
        if (found == stripe.entries.end()) return std::nullopt;
        return found->second;
    }

    // The value stored under `key`; when there is none, stores `value` under `key` first. Of several
    // threads adding equal keys at the same time, exactly one stores its value and all of them get that
    // value back. A hit takes only the shared lock.
    Value GetOrAdd(const Key& key, Value value) {
        Stripe& stripe = StripeOf(key);
        {
            std::shared_lock lock(stripe.lock);
            const auto found = stripe.entries.find(key);
            if (found != stripe.entries.end()) return found->second;
        }
        std::unique_lock lock(stripe.lock);
        return stripe.entries.try_emplace(key, std::move(value)).first->second;
    }

    // Removes every entry in one step: an operation running at the same time sees the map either as it
    // was or empty. The removed entries are destroyed after the locks are released.
    void Clear() {
        std::array<Entries, StripeCount> removed;
        {
            std::array<std::unique_lock<std::shared_mutex>, StripeCount> locks;
            for (std::size_t i = 0; i < StripeCount; ++i) locks[i] = std::unique_lock(stripes[i].lock);
            for (std::size_t i = 0; i < StripeCount; ++i) removed[i].swap(stripes[i].entries);
        }
    }

private:
    using Entries = std::unordered_map<Key, Value, Hash, KeyEqual>;

    static constexpr int StripeBits = 6;
    static constexpr std::size_t StripeCount = std::size_t{1} << StripeBits;

    // A cache line each, so that threads working on neighbouring stripes do not slow one another.
    struct alignas(64) Stripe {
        mutable std::shared_mutex lock;
        Entries entries;
    };

    const Stripe& StripeOf(const Key& key) const { return stripes[StripeIndex(key)]; }
    Stripe& StripeOf(const Key& key) { return stripes[StripeIndex(key)]; }

    // The high bits of a multiplicative mix, so that a weak hash (the identity of small integers)
    // still spreads its keys over every stripe.
    std::size_t StripeIndex(const Key& key) const {
        const auto mixed = static_cast<std::uint64_t>(hash(key)) * 0x9E3779B97F4A7C15ULL;
        return static_cast<std::size_t>(mixed >> (64 - StripeBits));
    }

    std::array<Stripe, StripeCount> stripes;
    Hash hash;
};

}  // namespace Runtime
