// Interns texts: every distinct value maps to one canonical shared instance, so that equal texts loaded
// many times (table cells, names) share a single copy. Values are equal when their bytes are: no case
// folding, no normalisation. Any thread may use a pool at any time; the pool holds its instances until
// Clear, so its memory grows with the number of distinct values interned.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace Tessel {

class StringPool {
public:
    StringPool();
    ~StringPool();
    StringPool(const StringPool&) = delete;
    StringPool& operator=(const StringPool&) = delete;

    // The process-wide pool, created on first use and never replaced.
    static StringPool& Default();

    // The pooled instance equal to `str`; when there is none, pools `str` itself and returns it. A null
    // `str` returns null and pools nothing. A lookup of a pooled value takes no lock.
    std::shared_ptr<const std::string> Intern(std::shared_ptr<const std::string> str);
    // A text its holder may still change cannot be pooled: the pool's entry would change with it.
    std::shared_ptr<const std::string> Intern(std::shared_ptr<std::string> str) = delete;
    // As Intern of an instance holding `text`, but allocates that instance only when the value is not
    // pooled yet, so that interning a text read into a buffer costs no allocation on a hit.
    std::shared_ptr<const std::string> Intern(std::string_view text);

    // The pooled instance equal to `str`, or null when there is none or `str` is null. Never pools.
    std::shared_ptr<const std::string> IsInterned(const std::shared_ptr<const std::string>& str) const;
    // The pooled instance equal to `text`, or null. Never pools and never allocates.
    std::shared_ptr<const std::string> IsInterned(std::string_view text) const;

    // Empties the pool in one step. Instances handed out before stay valid for their holders.
    void Clear();

private:
    struct Entry;
    struct Table;
    struct Generation;

    // Values are spread over shards by their hash, each with a table and a lock of its own. Lookups
    // read the current generation's table without a lock; an add takes its shard's lock, Clear every
    // lock, and a table or generation that is replaced is freed only once no lookup can still be
    // reading it.
    static constexpr std::size_t ShardCount = 16;
    static std::size_t ShardOf(std::size_t hash) noexcept;

    std::shared_ptr<const std::string> Find(std::string_view text, std::size_t hash) const;
    std::shared_ptr<const std::string> Add(std::string_view text, std::size_t hash,
                                           std::shared_ptr<const std::string> made);

    struct alignas(64) ShardLock {
        std::mutex lock;
    };

    // On a cache line of its own: every lookup reads it, and a lock's line is written by every add.
    alignas(64) std::atomic<Generation*> generation_;
    ShardLock shardLocks_[ShardCount];
};

}  // namespace Tessel
