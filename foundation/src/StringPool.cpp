#include "tessel/StringPool.h"

#include <utility>

namespace Tessel {

StringPool& StringPool::Default() {
    static StringPool pool;
    return pool;
}

std::shared_ptr<const std::string> StringPool::Intern(std::shared_ptr<const std::string> str) {
    if (str == nullptr) return nullptr;
    const std::string_view key = *str;
    return _pool.GetOrAdd(key, std::move(str));
}

std::shared_ptr<const std::string> StringPool::Intern(std::string_view text) {
    if (auto pooled = _pool.TryGetValue(text)) return std::move(*pooled);
    // Another thread may pool the same value meanwhile; GetOrAdd then returns its instance and ours is
    // dropped, so one instance is pooled and handed to every caller.
    auto made = std::make_shared<const std::string>(text);
    const std::string_view key = *made;
    return _pool.GetOrAdd(key, std::move(made));
}

std::shared_ptr<const std::string> StringPool::IsInterned(const std::shared_ptr<const std::string>& str) const {
    if (str == nullptr) return nullptr;
    return IsInterned(std::string_view(*str));
}

std::shared_ptr<const std::string> StringPool::IsInterned(std::string_view text) const {
    return _pool.TryGetValue(text).value_or(nullptr);
}

void StringPool::Clear() {
    _pool.Clear();
}

}  // namespace Tessel
