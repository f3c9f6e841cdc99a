// The members a registration binds: each class ties a FieldInfo or PropertyInfo to one C++ member
// (a data member pointer, a static variable, or getter and setter functions), so that every access
// runs code made for the member's own C++ type.
#pragma once

#include "runtime/DataMember.h"
#include "runtime/TextParser.h"
#include "runtime/TypeOf.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Runtime::Detail {

template <class C, class V>
class FieldBinding final : public FieldInfo {
public:
    FieldBinding(std::string name_, V C::*member_, Access access_)
        : FieldInfo(MemberKind::Field, std::move(name_), TypeOf<C>(), TypeOf<V>(), typeid(V), access_, false),
          member(member_) {}

private:
    V& Slot(void* self) const { return static_cast<C*>(self)->*member; }

    Object Read(void* self) const override { return Box<V>(Slot(self)); }
    void Write(void* self, const Object& value) const override { AssignFrom(Slot(self), value); }
    void ReadTo(void* self, void* value) const override { *static_cast<V*>(value) = Slot(self); }
    void WriteFrom(void* self, void* value) const override { Slot(self) = std::move(*static_cast<V*>(value)); }
    void WriteText(void* self, std::string_view text) const override {
        V value{};
        ParseText(text, value);
        Slot(self) = std::move(value);
    }
    void* SlotAddress(void* self) const override { return std::addressof(Slot(self)); }

    V C::*member;
};

template <class C, class V>
class StaticFieldBinding final : public FieldInfo {
public:
    StaticFieldBinding(std::string name_, V* variable_, Access access_)
        : FieldInfo(MemberKind::Field, std::move(name_), TypeOf<C>(), TypeOf<V>(), typeid(V), access_, true),
          variable(variable_) {}

private:
    Object Read(void*) const override { return Box<V>(*variable); }
    void Write(void*, const Object& value) const override { AssignFrom(*variable, value); }
    void ReadTo(void*, void* value) const override { *static_cast<V*>(value) = *variable; }
    void WriteFrom(void*, void* value) const override { *variable = std::move(*static_cast<V*>(value)); }
    void WriteText(void*, std::string_view text) const override {
        V value{};
        ParseText(text, value);
        *variable = std::move(value);
    }

    V* variable;
};

// A property's getter and setter: anything callable as getter(object) and setter(object, value), or
// getter() and setter(value) for a static property; std::nullptr_t for one it lacks.
template <class C, class V, class G, class S, bool Static>
class PropertyBinding final : public PropertyInfo {
public:
    static constexpr bool hasGetter = !std::is_null_pointer_v<G>;
    static constexpr bool hasSetter = !std::is_null_pointer_v<S>;

    PropertyBinding(std::string name_, G getter_, S setter_, Access access_)
        : PropertyInfo(std::move(name_), TypeOf<C>(), TypeOf<V>(), typeid(V), access_, Static, hasGetter, hasSetter),
          getter(std::move(getter_)),
          setter(std::move(setter_)) {}

private:
    V Get(void* self) const {
        if constexpr (!hasGetter) {
            ThrowMissing("getter");
        } else if constexpr (Static) {
            return V(std::invoke(getter));
        } else {
            return V(std::invoke(getter, *static_cast<const C*>(self)));
        }
    }
    void Put(void* self, V&& value) const {
        if constexpr (!hasSetter) {
            ThrowMissing("setter");
        } else if constexpr (Static) {
            std::invoke(setter, std::move(value));
        } else {
            std::invoke(setter, *static_cast<C*>(self), std::move(value));
        }
    }
    // Checked before the value is converted, so that a missing setter is what the caller hears of.
    void RequireSetter() const {
        if constexpr (!hasSetter) ThrowMissing("setter");
    }

    Object Read(void* self) const override { return Box<V>(Get(self)); }
    void Write(void* self, const Object& value) const override {
        RequireSetter();
        V converted{};
        AssignFrom(converted, value);
        Put(self, std::move(converted));
    }
    void ReadTo(void* self, void* value) const override { *static_cast<V*>(value) = Get(self); }
    void WriteFrom(void* self, void* value) const override { Put(self, std::move(*static_cast<V*>(value))); }
    void WriteText(void* self, std::string_view text) const override {
        RequireSetter();
        V value{};
        ParseText(text, value);
        Put(self, std::move(value));
    }

    G getter;
    S setter;
};

// The value type of a property: what the getter returns, or what a setter-only property's setter
// member function takes.
template <class C, class G, class S, bool Static>
struct PropertyValue {
    using type = std::remove_cvref_t<std::invoke_result_t<G, const C&>>;
};
template <class C, class G, class S>
struct PropertyValue<C, G, S, true> {
    using type = std::remove_cvref_t<std::invoke_result_t<G>>;
};
template <class S>
struct SetterParameter;
template <class C, class P>
struct SetterParameter<void (C::*)(P)> {
    using type = std::remove_cvref_t<P>;
};
template <class C, class S>
struct PropertyValue<C, std::nullptr_t, S, false> {
    using type = typename SetterParameter<S>::type;
};

}  // namespace Runtime::Detail
