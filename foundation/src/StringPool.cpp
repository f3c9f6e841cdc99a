#include "tessel/StringPool.h"

#include <cstdint>
#include <functional>
#include <vector>
#include <thread>
#include <utility>

namespace Tessel {

namespace {

// Each thread that reads a pool owns one of these, on a cache line of its own: it counts up on entering
// a lookup (odd: inside) and on leaving it (even). A writer that has replaced a table waits until every
// thread seen inside has left once; the replaced table is unreachable to every later lookup.
struct alignas(64) ReaderSlot {
    std::atomic<std::uint64_t> sequence{0};
    std::atomic<bool> taken{false};
    ReaderSlot* next = nullptr;
};

// Slots are never freed; a thread that ends hands its slot to the next new thread.
std::atomic<ReaderSlot*> readerSlots{nullptr};

ReaderSlot& TakeSlot() {
    for (ReaderSlot* slot = readerSlots.load(std::memory_order_acquire); slot != nullptr; slot = slot->next) {
        bool expected = false;
        if (!slot->taken.load(std::memory_order_relaxed) &&
            slot->taken.compare_exchange_strong(expected, true, std::memory_order_acq_rel))
            return *slot;
    }
    auto* slot = new ReaderSlot;
    slot->taken.store(true, std::memory_order_relaxed);
    slot->next = readerSlots.load(std::memory_order_relaxed);
    while (!readerSlots.compare_exchange_weak(slot->next, slot, std::memory_order_acq_rel)) {
    }
    return *slot;
}

struct SlotOwner {
    ReaderSlot& slot = TakeSlot();
    ~SlotOwner() { slot.taken.store(false, std::memory_order_release); }
};

ReaderSlot& MySlot() {
    thread_local SlotOwner owner;
    return owner.slot;
}

// Marks the calling thread inside a lookup for its lifetime.
class ReadSection {
public:
    ReadSection() : slot_(MySlot()), start_(slot_.sequence.load(std::memory_order_relaxed)) {
        // Sequentially consistent, as are the table's load and a writer's replacement of the table and
        // its look at the marks: a writer then either sees this mark or this lookup sees its table.
        slot_.sequence.exchange(start_ + 1, std::memory_order_seq_cst);
    }
    ~ReadSection() { slot_.sequence.store(start_ + 2, std::memory_order_release); }
    ReadSection(const ReadSection&) = delete;
    ReadSection& operator=(const ReadSection&) = delete;

private:
    ReaderSlot& slot_;
    std::uint64_t start_;
};

// Returns once every lookup that may have read a table replaced before the call has ended.
void WaitForReaders() {
    for (ReaderSlot* slot = readerSlots.load(std::memory_order_acquire); slot != nullptr; slot = slot->next) {
        const std::uint64_t seen = slot->sequence.load(std::memory_order_seq_cst);
        if ((seen & 1) == 0) continue;
        while (slot->sequence.load(std::memory_order_acquire) == seen) std::this_thread::yield();
    }
}

std::size_t HashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }

}  // namespace

struct StringPool::Entry {
    std::size_t hash;
    std::shared_ptr<const std::string> text;
};

// Open addressing with linear probing; slots are only ever filled, never emptied, so a lookup stops at
// the first empty one.
struct StringPool::Table {
    explicit Table(std::size_t capacity) : mask(capacity - 1), slots(new std::atomic<Entry*>[capacity]) {
        for (std::size_t i = 0; i < capacity; ++i) slots[i].store(nullptr, std::memory_order_relaxed);
    }

    void Put(Entry* entry) {
        std::size_t at = entry->hash & mask;
        while (slots[at].load(std::memory_order_relaxed) != nullptr) at = (at + 1) & mask;
        slots[at].store(entry, std::memory_order_release);
        ++count;
    }

    std::size_t mask;
    std::size_t count = 0;
    std::unique_ptr<std::atomic<Entry*>[]> slots;
};

// What Clear replaces in one step: every shard's table and entries. A shard's entries are shared by
// its table and the larger one that replaces it.
struct StringPool::Generation {
    Generation() {
        for (auto& table : tables) table.store(new Table(16), std::memory_order_relaxed);
    }
    ~Generation() {
        for (auto& table : tables) delete table.load(std::memory_order_relaxed);
    }
    Generation(const Generation&) = delete;
    Generation& operator=(const Generation&) = delete;

    std::atomic<Table*> tables[ShardCount];
    std::vector<std::unique_ptr<Entry>> entries[ShardCount];
};

StringPool::StringPool() : generation_(new Generation) {}

StringPool::~StringPool() { delete generation_.load(std::memory_order_relaxed); }

StringPool& StringPool::Default() {
    static StringPool pool;
    return pool;
}

// The top bits, as the tables index by the low ones.
std::size_t StringPool::ShardOf(std::size_t hash) noexcept {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ULL) >> 60);
}

std::shared_ptr<const std::string> StringPool::Find(std::string_view text, std::size_t hash) const {
    const ReadSection section;
    const Generation& generation = *generation_.load(std::memory_order_seq_cst);
    const Table& table = *generation.tables[ShardOf(hash)].load(std::memory_order_seq_cst);
    for (std::size_t at = hash & table.mask;; at = (at + 1) & table.mask) {
        const Entry* entry = table.slots[at].load(std::memory_order_acquire);
        if (entry == nullptr) return nullptr;
        if (entry->hash == hash && *entry->text == text) return entry->text;
    }
}

std::shared_ptr<const std::string> StringPool::Add(std::string_view text, std::size_t hash,
                                                   std::shared_ptr<const std::string> made) {
    // Made before the lock is taken, so that other adds do not wait for the allocations.
    if (made == nullptr) made = std::make_shared<const std::string>(text);
    auto added = std::make_unique<Entry>(Entry{hash, made});
    const std::size_t shard = ShardOf(hash);
    std::unique_ptr<Table> replaced;
    {
        const std::lock_guard lock(shardLocks_[shard].lock);
        // Another thread may have pooled the value since the lookup; its instance is then the one.
        if (auto pooled = Find(text, hash)) return pooled;
        // Clear takes this lock too, so the generation stays while it is held.
        Generation& generation = *generation_.load(std::memory_order_relaxed);
        auto& entries = generation.entries[shard];
        entries.push_back(std::move(added));
        Table* table = generation.tables[shard].load(std::memory_order_relaxed);
        // At most half full, so that probes stay short and a lookup always meets an empty slot.
        if ((table->count + 1) * 2 > table->mask + 1) {
            auto grown = std::make_unique<Table>((table->mask + 1) * 2);
            for (const auto& entry : entries) grown->Put(entry.get());
            replaced.reset(table);
            generation.tables[shard].store(grown.release(), std::memory_order_seq_cst);
        } else {
            table->Put(entries.back().get());
        }
    }
    if (replaced != nullptr) WaitForReaders();
    return made;
}

std::shared_ptr<const std::string> StringPool::Intern(std::shared_ptr<const std::string> str) {
    if (str == nullptr) return nullptr;
    const std::size_t hash = HashOf(*str);
    if (auto pooled = Find(*str, hash)) return pooled;
    const std::string_view text = *str;
    return Add(text, hash, std::move(str));
}

std::shared_ptr<const std::string> StringPool::Intern(std::string_view text) {
    const std::size_t hash = HashOf(text);
    if (auto pooled = Find(text, hash)) return pooled;
    // Another thread may pool the same value meanwhile; Add then returns its instance, so one instance
    // is pooled and handed to every caller.
    return Add(text, hash, nullptr);
}

std::shared_ptr<const std::string> StringPool::IsInterned(const std::shared_ptr<const std::string>& str) const {
    if (str == nullptr) return nullptr;
    return IsInterned(std::string_view(*str));
}

std::shared_ptr<const std::string> StringPool::IsInterned(std::string_view text) const { return Find(text, HashOf(text)); }

void StringPool::Clear() {
    std::unique_ptr<Generation> replaced(new Generation);
    {
        std::unique_lock<std::mutex> locks[ShardCount];
        for (std::size_t i = 0; i < ShardCount; ++i) locks[i] = std::unique_lock(shardLocks_[i].lock);
        replaced.reset(generation_.exchange(replaced.release(), std::memory_order_seq_cst));
    }
    // The removed entries (and the pool's hold on their texts) go once no lookup can still see them.
    WaitForReaders();
}

}  // namespace Tessel
