// A boxed value: a value of any described type carried with its Type, or the absent value. Boxing
// copies a plain value and shares a record (a std::shared_ptr), so a boxed record is the record
// itself. Boxes are for the untyped interface; typed code keeps its values unboxed.
#pragma once

#include "runtime/Errors.h"
#include "runtime/Type.h"

#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace Runtime {

class Object {
public:
    Object() noexcept = default;
    // `value` must point at an object of exactly `type`'s C++ type.
    Object(std::shared_ptr<void> value_, const Type& type_) noexcept : value(std::move(value_)), type(&type_) {}

    bool HasValue() const noexcept { return type != nullptr; }
    explicit operator bool() const noexcept { return HasValue(); }

    // The value's own type (for a record, the registered type of the object itself); null when absent.
    const Type* GetType() const noexcept { return type; }
    void* Address() const noexcept { return value.get(); }
    const std::shared_ptr<void>& Share() const noexcept { return value; }

private:
    std::shared_ptr<void> value;
    const Type* type = nullptr;
};

template <class T>
const Type& TypeOf();

namespace Detail {

template <class T>
struct SharedPointee {
    using type = void;
};
template <class T>
struct SharedPointee<std::shared_ptr<T>> {
    using type = T;
};
template <class V>
inline constexpr bool IsShared = !std::is_void_v<typename SharedPointee<V>::type>;

// The registered type of a `dynamic` object seen through a pointer to `staticType`, when it is one
// of its subclasses; null otherwise.
const Type* RegisteredSubclass(const std::type_info& dynamic, const Type& staticType) noexcept;

[[noreturn]] void ThrowUnboxMismatch(const Object& value, const Type& target);
[[noreturn]] void ThrowStoreMismatch(const Object& value, const Type& target);

// The part of `value` that is a T, or null.
template <class T>
T* PartOf(const Object& value) {
    return static_cast<T*>(value.GetType()->CastTo(value.Address(), TypeOf<T>()));
}

}  // namespace Detail

// Boxes `value`. A std::shared_ptr is shared, not copied, and is boxed with the registered type of the
// object it points at; a null one boxes as the absent value. An Object stays itself.
template <class V>
Object Box(V value) {
    using S = std::remove_cvref_t<V>;
    if constexpr (std::is_same_v<S, Object>) {
        return value;
    } else if constexpr (Detail::IsShared<S>) {
        using T = typename Detail::SharedPointee<S>::type;
        static_assert(!std::is_const_v<T>, "box a std::shared_ptr to a mutable record");
        if (value == nullptr) return {};
        if constexpr (std::is_polymorphic_v<T>) {
            const std::type_info& dynamic = typeid(*value);
            if (dynamic != typeid(T)) {
                if (const Type* derived = Detail::RegisteredSubclass(dynamic, TypeOf<T>())) {
                    void* whole = dynamic_cast<void*>(value.get());
                    return Object(std::shared_ptr<void>(std::move(value), whole), *derived);
                }
            }
        }
        return Object(std::shared_ptr<void>(std::move(value)), TypeOf<T>());
    } else {
        return Object(std::make_shared<S>(std::move(value)), TypeOf<S>());
    }
}

// The V inside `value`. A std::shared_ptr<T> shares the boxed record when it is a T or derives from
// one, and is null for the absent value; any other V must be exactly the boxed type. Raises
// InvalidCastError otherwise (also for the absent value and a V that cannot be absent).
template <class V>
V Unbox(const Object& value) {
    using S = std::remove_cvref_t<V>;
    if constexpr (std::is_same_v<S, Object>) {
        return value;
    } else if constexpr (Detail::IsShared<S>) {
        using T = typename Detail::SharedPointee<S>::type;
        if (!value) return nullptr;
        T* part = Detail::PartOf<T>(value);
        if (part == nullptr) Detail::ThrowUnboxMismatch(value, TypeOf<T>());
        return std::shared_ptr<T>(value.Share(), part);
    } else {
        if (value.GetType() != &TypeOf<S>()) Detail::ThrowUnboxMismatch(value, TypeOf<S>());
        return *static_cast<const S*>(value.Address());
    }
}

// Stores `value` into `target` the way a member or a container slot takes it: the absent value stores
// V's default (zero, empty text or container, null record); a record may be of a derived type; any
// other mismatch raises ArgumentError and leaves `target` unchanged.
template <class V>
void AssignFrom(V& target, const Object& value) {
    if (!value) {
        target = V{};
    } else if constexpr (std::is_same_v<V, Object>) {
        target = value;
    } else if constexpr (Detail::IsShared<V>) {
        using T = typename Detail::SharedPointee<V>::type;
        T* part = Detail::PartOf<T>(value);
        if (part == nullptr) Detail::ThrowStoreMismatch(value, TypeOf<T>());
        target = V(value.Share(), part);
    } else {
        if (value.GetType() != &TypeOf<V>()) Detail::ThrowStoreMismatch(value, TypeOf<V>());
        target = *static_cast<const V*>(value.Address());
    }
}

}  // namespace Runtime

#include "runtime/TypeOf.h"
