// How the collection helpers call what the caller hands them: tests, predicates and converters that
// may be empty, equality objects that may be absent, and the default equality used in their place.
#pragma once

#include "runtime/Errors.h"

#include <concepts>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace Tessel {

// An object that decides equality with `Equals(a, b)`, passed by pointer; a null pointer stands for
// default equality.
template <class E, class T>
concept EqualityObject = requires(const E& comparer, const T& a, const T& b) {
    { comparer.Equals(a, b) } -> std::convertible_to<bool>;
};

namespace detail {

template <class F>
struct IsStdFunction : std::false_type {};
template <class Signature>
struct IsStdFunction<std::function<Signature>> : std::true_type {};

// Only these kinds of callable can be empty; a lambda or function object is always callable.
template <class F>
constexpr bool CanBeNull = std::is_pointer_v<F> || std::is_member_pointer_v<F> || IsStdFunction<F>::value;

// Calls `callback`. Raises NullReferenceError, naming the parameter, when it is empty; checking at the
// call lets an empty input pass with an empty callback.
template <class F, class... Args>
decltype(auto) Call(F& callback, const char* name, Args&&... args) {
    if constexpr (CanBeNull<F>) {
        if (callback == nullptr) throw Runtime::NullReferenceError(std::string("the callback '") + name + "' is null");
    }
    return std::invoke(callback, std::forward<Args>(args)...);
}

// The element type's own equality; for pointers and shared pointers that is identity, and null equals
// only null.
template <class A, class B>
bool DefaultEquals(const A& a, const B& b) {
    return a == b;
}

template <class T, class E>
bool EqualsOrDefault(const E* comparer, const T& a, const T& b) {
    return comparer == nullptr ? DefaultEquals(a, b) : static_cast<bool>(comparer->Equals(a, b));
}

}  // namespace detail

}  // namespace Tessel
