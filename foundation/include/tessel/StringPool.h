// Interns texts: every distinct value maps to one canonical shared instance, so that equal texts loaded
// many times (table cells, names) share a single copy. Values are equal when their bytes are: no case
// folding, no normalisation. Any thread may use a pool at any time; the pool holds its instances until
// Clear, so its memory grows with the number of distinct values interned.
#pragma once

#include "runtime/ConcurrentMap.h"

#include <memory>
#include <string>
#include <string_view>

namespace Tessel {

class StringPool {
public:
    StringPool() = default;
    StringPool(const StringPool&) = delete;
    StringPool& operator=(const StringPool&) = delete;

    // The process-wide pool, created on first use and never replaced.
    static StringPool& Default();

    // The pooled instance equal to `str`; when there is none, pools `str` itself and returns it. A null
    // `str` returns null and pools nothing.
    std::shared_ptr<const std::string> Intern(std::shared_ptr<const std::string> str);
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
    // Each key views the characters of its own mapped instance, so key and value are the one instance
    // and a lookup by any text needs no allocation.
    Runtime::ConcurrentMap<std::string_view, std::shared_ptr<const std::string>> _pool;
};

}  // namespace Tessel
