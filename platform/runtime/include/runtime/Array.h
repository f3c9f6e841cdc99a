// The runtime's fixed-length array: an owning run of elements whose length is set when it is made.
// It is the system's array type, kept apart from the growable list (std::vector), which the system
// treats differently: an array is not generic, and its element type is its ElementType().
#pragma once

#include "runtime/Errors.h"
#include "runtime/TypeOf.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>

namespace Runtime {

template <class T>
class Array {
public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;

    Array() = default;
    // `length` default elements.
    explicit Array(std::size_t length) : items(length == 0 ? nullptr : new T[length]()), count(length) {}
    // Braces choose this constructor when the values convert to T: for int elements, Array{3}
    // holds the single element 3, while Array(3) holds three zeros.
    Array(std::initializer_list<T> values) : Array(values.size()) { std::copy(values.begin(), values.end(), begin()); }
    Array(const Array& other) : Array(other.count) { std::copy(other.begin(), other.end(), begin()); }
    // The source's count must drop to 0 along with its pointer; otherwise its begin() and end()
    // would span elements it no longer owns.
    Array(Array&& other) noexcept : items(std::move(other.items)), count(std::exchange(other.count, 0)) {}
    // Taking the argument by value serves both copy and move assignment. A copy that throws does
    // so before the body runs, so this array is unchanged; the old elements are freed with the
    // parameter.
    Array& operator=(Array other) noexcept {
        std::swap(items, other.items);
        std::swap(count, other.count);
        return *this;
    }
    ~Array() = default;

    std::size_t size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }

    // Unchecked, as for the standard containers; the untyped list interface checks.
    T& operator[](std::size_t index) noexcept { return items[index]; }
    const T& operator[](std::size_t index) const noexcept { return items[index]; }

    T* begin() noexcept { return items.get(); }
    T* end() noexcept { return items.get() + count; }
    const T* begin() const noexcept { return items.get(); }
    const T* end() const noexcept { return items.get() + count; }
    T* data() noexcept { return items.get(); }
    const T* data() const noexcept { return items.get(); }

    // Passing both ends makes arrays of different lengths unequal instead of reading past the
    // shorter one.
    friend bool operator==(const Array& a, const Array& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

private:
    // Null exactly when count is 0, so begin() equals end() for an empty array.
    std::unique_ptr<T[]> items;
    std::size_t count = 0;
};

namespace Detail {

// Where the table's last two operations end: they would change the length, which is fixed here.
[[noreturn]] void ThrowFixedSize(const Type& arrayType);

// Builds the untyped list interface for one element type. The table is a function-local static, so
// it is made once, on first use, and the returned reference stays valid afterwards.
template <class E>
const ListOps& FixedArrayOps() {
    using C = Array<E>;
    static const ListOps ops{
        &TypeOf<E>(),
        true,
        [](const void* list) { return static_cast<const C*>(list)->size(); },
        [](const void* list, std::size_t index) {
            const C& items = *static_cast<const C*>(list);
            // The length itself is already out of range: with 3 elements, index 2 is the last
            // accepted. An empty array accepts none.
            if (index >= items.size()) ThrowIndex(index, items.size());
            return Box<E>(items[index]);
        },
        [](void* list, std::size_t index, const Object& item) {
            C& items = *static_cast<C*>(list);
            // Checked before the item is converted. The conversion then fills a local value, so if
            // it throws, the stored element keeps its old content.
            if (index >= items.size()) ThrowIndex(index, items.size());
            E value{};
            AssignFrom(value, item);
            items[index] = std::move(value);
        },
        [](void*, const Object&) { ThrowFixedSize(TypeOf<C>()); },
        [](void*) { ThrowFixedSize(TypeOf<C>()); },
    };
    return ops;
}

}  // namespace Detail

template <class E>
struct TypeDescriber<Array<E>> {
    // The element's type is obtained first because the array's name is built from it: an element
    // named "X" gives "X[]", and an array of those gives "X[][]".
    static void Describe(TypeSetup& setup) {
        const Type& element = TypeOf<E>();
        setup.Kind(TypeKind::Array)
            .Name(element.Name() + "[]")
            .ElementType(element)
            .Assembly(Detail::CoreLibrary())
            .List(Detail::FixedArrayOps<E>())
            .Defined(true)
            .CreateDefault(&Detail::CreateBoxed<Array<E>>)
            .CreateArray([](std::size_t length) { return Object(std::make_shared<Array<E>>(length), TypeOf<Array<E>>()); });
    }
};

}  // namespace Runtime
