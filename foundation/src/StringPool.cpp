#include "tessel/StringPool.h"

#include <functional>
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
        // The full fence orders the mark before the table is read, against a writer's replacement of
        // the table before it looks at the marks.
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
    std::atomic_thread_fence(std::memory_order_seq_cst);
    for (ReaderSlot* slot = readerSlots.load(std::memory_order_acquire); slot != nullptr; slot = slot->next) {
        const std::uint64_t seen = slot->sequence.load(std::memory_order_acquire);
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

StringPool::StringPool() : table_(new Table(64)) {}

StringPool::~StringPool() { delete table_.load(std::memory_order_relaxed); }

StringPool& StringPool::Default() {
    static StringPool pool;
    return pool;
}

std::shared_ptr<const std::string> StringPool::Find(std::string_view text, std::size_t hash) const {
    const ReadSection section;
    const Table& table = *table_.load(std::memory_order_acquire);
    for (std::size_t at = hash & table.mask;; at = (at + 1) & table.mask) {
        const Entry* entry = table.slots[at].load(std::memory_order_acquire);
        if (entry == nullptr) return nullptr;
        if (entry->hash == hash && *entry->text == text) return entry->text;
    }
}

std::shared_ptr<const std::string> StringPool::Add(std::string_view text, std::size_t hash,
                                                   std::shared_ptr<const std::string> made) {
    std::unique_ptr<Table> replaced;
    std::shared_ptr<const std::string> result;
    {
        const std::lock_guard lock(writeLock_);
        // Another thread may have pooled the value since the lookup; its instance is then the one.
        if (auto pooled = Find(text, hash)) return pooled;
        if (made == nullptr) made = std::make_shared<const std::string>(text);
        entries_.push_back(std::make_unique<Entry>(Entry{hash, made}));
        Table* table = table_.load(std::memory_order_relaxed);
        // At most half full, so that probes stay short and a lookup always meets an empty slot.
        if ((table->count + 1) * 2 > table->mask + 1) {
            auto grown = std::make_unique<Table>((table->mask + 1) * 2);
            for (const auto& entry : entries_) grown->Put(entry.get());
            replaced.reset(table);
            table_.store(grown.release(), std::memory_order_release);
        } else {
            table->Put(entries_.back().get());
        }
        result = std::move(made);
    }
    if (replaced != nullptr) WaitForReaders();
    return result;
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
    std::unique_ptr<Table> replaced;
    std::vector<std::unique_ptr<Entry>> removed;
    {
        const std::lock_guard lock(writeLock_);
        replaced.reset(table_.exchange(new Table(64), std::memory_order_acq_rel));
        removed.swap(entries_);
    }
    // The removed entries (and the pool's hold on their texts) go once no lookup can still see them.
    WaitForReaders();
}

}  // namespace Tessel
