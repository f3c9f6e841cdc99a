// What the keyed tables share: telling a null key (only pointers and optionals have one) and the
// error line of a record the unique index leaves out.
#pragma once

#include "runtime/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Tessel::Data::Detail {

template <class K>
struct NullableKey : std::is_pointer<K> {};
template <class V>
struct NullableKey<std::shared_ptr<V>> : std::true_type {};
template <class V>
struct NullableKey<std::optional<V>> : std::true_type {};

template <class K>
bool IsNullKey(const K& key) {
    if constexpr (NullableKey<K>::value)
        return !key;
    else
        return false;
}

// Raises ArgumentError: the indexes take no null key.
[[noreturn]] void ThrowNullKey();

// The key's text as the framework's conversion writes it.
std::string KeyText(const Runtime::Object& key);

// Logs "{0} {1} :{2}" at error level: the table's name, the key's text and the error's text.
void LogKeyError(std::string_view tableName, const std::string& keyText, std::string_view errorText);

}  // namespace Tessel::Data::Detail
