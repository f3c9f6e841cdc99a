// TypeOf<T>(): the one Type of a C++ type, built on first use by the type's describer. Numbers, bool,
// char16_t, std::string, Object and the standard containers describe themselves; enumerations and
// classes get their names, members and marks from a registration (runtime/Assembly.h). A header may
// specialise TypeDescriber for a container or generic type of its own; the specialisation must be
// visible wherever TypeOf of that type is used, so it belongs in the type's own header.
#pragma once

#include "runtime/Object.h"
#include "runtime/TypeSetup.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Runtime {

// Fills the Type of T through `setup`. The primary template covers enumerations and classes, which a
// registration completes, and refuses every other C++ type that no specialisation covers (plain
// char, long long, pointers...).
template <class T>
struct TypeDescriber;

// The Type that TypeOf has built for a C++ type, or null. Used for the dynamic type of a polymorphic
// object.
const Type* FindType(const std::type_info& cppType) noexcept;

namespace Detail {

template <class T>
inline constexpr bool AlwaysFalse = false;

// A std::shared_ptr<T> member or element holds a T by reference: both are described by T.
template <class T>
struct DescribedAs {
    using type = T;
};
template <class T>
struct DescribedAs<std::shared_ptr<T>> {
    using type = std::remove_cv_t<T>;
};

// The C++ name of a type in dotted form ("Game.Hero"), used until a registration names it.
std::string DottedCppName(const std::type_info& cppType);

// The runtime's own assemblies: the core library holds the built-in types, the standard-library facade
// the standard containers.
const Assembly* CoreLibrary() noexcept;
const Assembly* StandardLibrary() noexcept;

void DescribeBuiltin(TypeSetup& setup, TypeKind kind, const char* name);
// Gives every type but the root and interfaces the root as base when its describer named none.
void FinishDescription(TypeSetup& setup);
// "vector<int32>", "unordered_map<string,int32>".
std::string GenericName(const char* name, const std::vector<const Type*>& arguments);

template <class T>
Object CreateBoxed() {
    return Object(std::make_shared<T>(), TypeOf<T>());
}

template <class E>
void DescribeEnum(TypeSetup& setup) {
    using U = std::underlying_type_t<E>;
    static const EnumOps ops{
        [](const void* value) {
            return static_cast<std::uint64_t>(static_cast<std::int64_t>(*static_cast<const E*>(value)));
        },
        [](std::uint64_t value) {
            return Object(std::make_shared<E>(static_cast<E>(static_cast<U>(value))), TypeOf<E>());
        },
    };
    setup.Kind(TypeKind::Enum).FullName(DottedCppName(typeid(E))).Enum(TypeOf<U>(), ops).CreateDefault(&CreateBoxed<E>);
}

template <class T>
void DescribeClass(TypeSetup& setup) {
    setup.Kind(TypeKind::Class).FullName(DottedCppName(typeid(T))).Abstract(std::is_abstract_v<T>);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) setup.CreateDefault(&CreateBoxed<T>);
}

}  // namespace Detail

template <class T>
struct TypeDescriber {
    static void Describe(TypeSetup& setup) {
        if constexpr (std::is_enum_v<T>)
            Detail::DescribeEnum<T>(setup);
        else if constexpr (std::is_class_v<T>)
            Detail::DescribeClass<T>(setup);
        else
            static_assert(Detail::AlwaysFalse<T>,
                          "no runtime type for this C++ type: use bool, char16_t, the fixed-width integers, "
                          "float, double, std::string, an enumeration, a class or a described container");
    }
};

template <class T>
const Type& TypeOf() {
    using Plain = std::remove_cv_t<T>;
    using Described = typename Detail::DescribedAs<Plain>::type;
    if constexpr (!std::is_same_v<Described, T>) {
        return TypeOf<Described>();
    } else {
        static const Type* const type = [] {
            Type& created = TypeSetup::Create(typeid(Plain));
            TypeSetup setup(created);
            TypeDescriber<Plain>::Describe(setup);
            Detail::FinishDescription(setup);
            return &created;
        }();
        return *type;
    }
}

#define TESSEL_RUNTIME_BUILTIN(CppType, KindName, Text)                           \
    template <>                                                                  \
    struct TypeDescriber<CppType> {                                              \
        static void Describe(TypeSetup& setup) {                                 \
            Detail::DescribeBuiltin(setup, TypeKind::KindName, Text);            \
            setup.CreateDefault(&Detail::CreateBoxed<CppType>);                  \
        }                                                                        \
    };

TESSEL_RUNTIME_BUILTIN(bool, Bool, "bool")
TESSEL_RUNTIME_BUILTIN(char16_t, Char, "char")
TESSEL_RUNTIME_BUILTIN(std::int8_t, Int8, "int8")
TESSEL_RUNTIME_BUILTIN(std::uint8_t, UInt8, "uint8")
TESSEL_RUNTIME_BUILTIN(std::int16_t, Int16, "int16")
TESSEL_RUNTIME_BUILTIN(std::uint16_t, UInt16, "uint16")
TESSEL_RUNTIME_BUILTIN(std::int32_t, Int32, "int32")
TESSEL_RUNTIME_BUILTIN(std::uint32_t, UInt32, "uint32")
TESSEL_RUNTIME_BUILTIN(std::int64_t, Int64, "int64")
TESSEL_RUNTIME_BUILTIN(std::uint64_t, UInt64, "uint64")
TESSEL_RUNTIME_BUILTIN(float, Float, "float")
TESSEL_RUNTIME_BUILTIN(double, Double, "double")
TESSEL_RUNTIME_BUILTIN(std::string, Text, "string")

#undef TESSEL_RUNTIME_BUILTIN

// The root type. It cannot be created: a field of it holds whatever value is stored there.
template <>
struct TypeDescriber<Object> {
    static void Describe(TypeSetup& setup) { Detail::DescribeBuiltin(setup, TypeKind::Object, "object"); }
};

namespace Detail {

[[noreturn]] void ThrowIndex(std::size_t index, std::size_t count);
[[noreturn]] void ThrowAbsentKey();
[[noreturn]] void ThrowDuplicateKey(const Object& key);

// The untyped list interface over a container with size, indexing, push_back and clear.
template <class C>
const ListOps& GrowableListOps() {
    using E = typename C::value_type;
    static const ListOps ops{
        &TypeOf<E>(),
        false,
        [](const void* list) { return static_cast<const C*>(list)->size(); },
        [](const void* list, std::size_t index) {
            const C& items = *static_cast<const C*>(list);
            if (index >= items.size()) ThrowIndex(index, items.size());
            return Box<E>(E(items[index]));
        },
        [](void* list, std::size_t index, const Object& item) {
            C& items = *static_cast<C*>(list);
            if (index >= items.size()) ThrowIndex(index, items.size());
            E value{};
            AssignFrom(value, item);
            items[index] = std::move(value);
        },
        [](void* list, const Object& item) {
            E value{};
            AssignFrom(value, item);
            static_cast<C*>(list)->push_back(std::move(value));
        },
        [](void* list) { static_cast<C*>(list)->clear(); },
    };
    return ops;
}

// The untyped dictionary interface over a map with size, find, emplace, clear and pair iteration.
template <class M>
const DictionaryOps& MapOps() {
    using K = typename M::key_type;
    using V = typename M::mapped_type;
    static const DictionaryOps ops{
        &TypeOf<K>(),
        &TypeOf<V>(),
        [](const void* dictionary) { return static_cast<const M*>(dictionary)->size(); },
        [](void* dictionary, const Object& key, const Object& value) {
            if (!key) ThrowAbsentKey();
            K k{};
            AssignFrom(k, key);
            V v{};
            AssignFrom(v, value);
            M& map = *static_cast<M*>(dictionary);
            if (map.find(k) != map.end()) ThrowDuplicateKey(key);
            map.emplace(std::move(k), std::move(v));
        },
        [](void* dictionary) { static_cast<M*>(dictionary)->clear(); },
        [](const void* dictionary, const std::function<void(const Object&, const Object&)>& visit) {
            for (const auto& [k, v] : *static_cast<const M*>(dictionary)) visit(Box<K>(k), Box<V>(v));
        },
    };
    return ops;
}

}  // namespace Detail

// Describes a map-shaped container M (key_type, mapped_type, find, emplace) as a dictionary named
// `name` with the given generic arguments. The caller sets the assembly.
template <class M>
void DescribeDictionary(TypeSetup& setup, const char* name, std::vector<const Type*> arguments) {
    setup.Kind(TypeKind::Dictionary)
        .Name(Detail::GenericName(name, arguments))
        .GenericArguments(std::move(arguments))
        .Dictionary(Detail::MapOps<M>())
        .Defined(true)
        .CreateDefault(&Detail::CreateBoxed<M>);
}

template <class E, class A>
struct TypeDescriber<std::vector<E, A>> {
    static void Describe(TypeSetup& setup) {
        using C = std::vector<E, A>;
        std::vector<const Type*> arguments{&TypeOf<E>()};
        setup.Kind(TypeKind::List)
            .Name(Detail::GenericName("vector", arguments))
            .GenericArguments(std::move(arguments))
            .Assembly(Detail::StandardLibrary())
            .List(Detail::GrowableListOps<C>())
            .Defined(true)
            .CreateDefault(&Detail::CreateBoxed<C>);
    }
};

template <class K, class V, class H, class Eq, class A>
struct TypeDescriber<std::unordered_map<K, V, H, Eq, A>> {
    static void Describe(TypeSetup& setup) {
        DescribeDictionary<std::unordered_map<K, V, H, Eq, A>>(setup, "unordered_map", {&TypeOf<K>(), &TypeOf<V>()});
        setup.Assembly(Detail::StandardLibrary());
    }
};

template <class K, class V, class C, class A>
struct TypeDescriber<std::map<K, V, C, A>> {
    static void Describe(TypeSetup& setup) {
        DescribeDictionary<std::map<K, V, C, A>>(setup, "map", {&TypeOf<K>(), &TypeOf<V>()});
        setup.Assembly(Detail::StandardLibrary());
    }
};

}  // namespace Runtime
