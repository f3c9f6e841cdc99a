// The chained registration a type's author writes next to the type (reached through
// Assembly::Class, Struct, Interface and Enum). Declaration order is the order of the calls. A mark
// (Attribute) applies to the member declared just before it, or to the type when no member is
// declared yet. C++ cannot tell a member's access, so the author states it; it defaults to public.
//
//     assembly.Class<Hero>("Game.Hero")
//         .Base<Unit>()
//         .Field("id", &Hero::id).Attribute(SerializeFieldAttribute())
//         .Field("_lvMax", &Hero::_lvMax, Runtime::Access::Private)
//         .Property("Name", &Hero::GetName, &Hero::SetName)
//         .Property("Power", &Hero::GetPower);
#pragma once

#include "runtime/Attribute.h"
#include "runtime/MemberBinding.h"
#include "runtime/TypeSetup.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

namespace Runtime {

namespace Detail {
// The registry lock a builder holds for as long as it lives (see Assembly.h). A copy of a builder, made
// on the registering thread, holds the lock once more, so the registration stays whole until the last
// copy ends.
class RegistryHold {
public:
    explicit RegistryHold(std::unique_lock<std::recursive_mutex> lock) : lock_(std::move(lock)) {}
    RegistryHold(const RegistryHold& other)
        : lock_(other.lock_.mutex() != nullptr ? std::unique_lock(*other.lock_.mutex())
                                               : std::unique_lock<std::recursive_mutex>()) {}
    RegistryHold(RegistryHold&&) noexcept = default;
    RegistryHold& operator=(const RegistryHold&) = delete;
    RegistryHold& operator=(RegistryHold&&) = delete;
    ~RegistryHold() = default;

private:
    std::unique_lock<std::recursive_mutex> lock_;
};
}  // namespace Detail

template <class T>
class ClassBuilder {
public:
    // `lock_` holds the registry until the builder ends (see Assembly.h).
    ClassBuilder(TypeSetup setup_, std::unique_lock<std::recursive_mutex> lock_)
        : setup(setup_), lock(std::move(lock_)) {}

    template <class B>
    ClassBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>() needs a base class of T");
        setup.Base(&TypeOf<B>(), [](void* object) -> void* { return static_cast<B*>(static_cast<T*>(object)); });
        return *this;
    }

    template <class I>
    ClassBuilder& Interface() {
        static_assert(std::is_base_of_v<I, T> && !std::is_same_v<I, T>, "Interface<I>() needs a base class of T");
        setup.AddInterface(TypeOf<I>(),
                           [](void* object) -> void* { return static_cast<I*>(static_cast<T*>(object)); });
        return *this;
    }

    // Raises ArgumentError when T already declares a member of that name (also for the members
    // below).
    template <class V>
    ClassBuilder& Field(std::string name, V T::*member, Access access = Access::Public) {
        static_assert(!std::is_const_v<V>, "a constant cannot be registered as a field");
        return Add<FieldInfo>(new Detail::FieldBinding<T, V>(std::move(name), member, access));
    }

    template <class V>
    ClassBuilder& StaticField(std::string name, V* variable, Access access = Access::Public) {
        static_assert(!std::is_const_v<V>, "a constant cannot be registered as a field");
        return Add<FieldInfo>(new Detail::StaticFieldBinding<T, V>(std::move(name), variable, access));
    }

    // `getter` is called as getter(const T&) and `setter` as setter(T&, value): member functions and
    // lambdas both do. Pass nullptr for the one a property lacks.
    template <class G, class S = std::nullptr_t>
    ClassBuilder& Property(std::string name, G getter, S setter = nullptr, Access access = Access::Public) {
        using V = typename Detail::PropertyValue<T, G, S, false>::type;
        return Add<PropertyInfo>(new Detail::PropertyBinding<T, V, G, S, false>(std::move(name), std::move(getter),
                                                                               std::move(setter), access));
    }

    // `getter` is called as getter() and `setter` as setter(value).
    template <class G, class S = std::nullptr_t>
    ClassBuilder& StaticProperty(std::string name, G getter, S setter = nullptr, Access access = Access::Public) {
        using V = typename Detail::PropertyValue<T, G, S, true>::type;
        return Add<PropertyInfo>(new Detail::PropertyBinding<T, V, G, S, true>(std::move(name), std::move(getter),
                                                                              std::move(setter), access));
    }

    template <class A>
    ClassBuilder& Attribute(A attribute) {
        static_assert(std::is_base_of_v<Runtime::Attribute, A>, "a mark derives from Runtime::Attribute");
        auto shared = std::make_shared<const A>(std::move(attribute));
        if (last != nullptr)
            TypeSetup::AddAttribute(*last, std::move(shared));
        else
            setup.AddAttribute(std::move(shared));
        return *this;
    }

private:
    template <class Kind, class Binding>
    ClassBuilder& Add(Binding* binding) {
        std::unique_ptr<Binding> owned(binding);
        if constexpr (std::is_same_v<Kind, FieldInfo>)
            setup.AddField(*owned);
        else
            setup.AddProperty(*owned);
        last = owned.release();  // immortal from here on, like the type
        return *this;
    }

    TypeSetup setup;
    Detail::RegistryHold lock;
    MemberInfo* last = nullptr;
};

template <class E>
class EnumBuilder {
public:
    EnumBuilder(TypeSetup setup_, std::unique_lock<std::recursive_mutex> lock_)
        : setup(setup_), lock(std::move(lock_)) {}

    // The members' values may combine as bit flags.
    EnumBuilder& Flags() {
        setup.Flags(true);
        return *this;
    }

    EnumBuilder& Member(std::string name, E value) {
        setup.AddEnumMember({std::move(name), static_cast<std::uint64_t>(static_cast<std::int64_t>(value))});
        return *this;
    }

    template <class A>
    EnumBuilder& Attribute(A attribute) {
        static_assert(std::is_base_of_v<Runtime::Attribute, A>, "a mark derives from Runtime::Attribute");
        setup.AddAttribute(std::make_shared<const A>(std::move(attribute)));
        return *this;
    }

private:
    TypeSetup setup;
    Detail::RegistryHold lock;
};

}  // namespace Runtime
