// Which members a lookup of a type selects: instance and/or static, public and/or non-public, and
// whether only the members declared on the type itself count.
#pragma once

#include <cstdint>

namespace Runtime {

enum class BindingFlags : std::uint32_t {
    None = 0,
    Instance = 1U << 0,
    Static = 1U << 1,
    Public = 1U << 2,
    NonPublic = 1U << 3,
    DeclaredOnly = 1U << 4,
};

constexpr BindingFlags operator|(BindingFlags a, BindingFlags b) {
    return static_cast<BindingFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr BindingFlags operator&(BindingFlags a, BindingFlags b) {
    return static_cast<BindingFlags>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr BindingFlags& operator|=(BindingFlags& a, BindingFlags b) { return a = a | b; }
constexpr bool HasFlag(BindingFlags flags, BindingFlags flag) { return (flags & flag) == flag; }

}  // namespace Runtime
