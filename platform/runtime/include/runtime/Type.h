// The run-time description of one C++ type: what it is (kind, name, generic arguments, element type,
// enumeration members), where it comes from (assembly, base type, interfaces), what it holds (fields
// and properties) and how to make and fill values of it. There is one immortal Type per C++ type,
// reached by TypeOf<T>(); two descriptions are the same type exactly when they are the same object.
#pragma once

#include "runtime/BindingFlags.h"
#include "runtime/MemberInfo.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace Runtime {

class Assembly;
class DataMember;
class FieldInfo;
class Object;
class PropertyInfo;

enum class TypeKind {
    Object,  // the root type: a field of it holds any boxed value
    Text,
    Bool,
    Char,
    Int8,
    UInt8,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Float,
    Double,
    Enum,
    Array,
    List,
    Dictionary,
    Class,
    Struct,
    Interface,
};

// One member of an enumeration. `value` holds the member's bits widened to 64 (sign-extended for a
// signed underlying type).
struct EnumMember {
    std::string name;
    std::uint64_t value;
};

// The untyped list interface: every array type, the growable list, and any type described with it.
// Items cross it boxed; an item of the wrong type is an ArgumentError, an index outside the list an
// ArgumentOutOfRangeError, and adding to or clearing a fixed-length array a NotSupportedError.
struct ListOps {
    const Type* elementType;
    bool fixedSize;
    std::size_t (*count)(const void* list);
    Object (*get)(const void* list, std::size_t index);
    void (*set)(void* list, std::size_t index, const Object& item);
    void (*add)(void* list, const Object& item);
    void (*clear)(void* list);
};

// The untyped dictionary interface. `valueType` is the type each key maps to (for MultiDictionary the
// list of values). `add` raises DuplicateKeyError for a key already present and ArgumentError for a
// key or value of the wrong type or an absent key; `forEach` visits the entries in the dictionary's
// own order.
struct DictionaryOps {
    const Type* keyType;
    const Type* valueType;
    std::size_t (*count)(const void* dictionary);
    void (*add)(void* dictionary, const Object& key, const Object& value);
    void (*clear)(void* dictionary);
    void (*forEach)(const void* dictionary, const std::function<void(const Object& key, const Object& value)>& visit);
};

// Moving between an enumeration's storage and its members' 64-bit values.
struct EnumOps {
    std::uint64_t (*read)(const void* value);
    Object (*box)(std::uint64_t value);
};

class Type final : public MemberInfo {
public:
    TypeKind Kind() const noexcept { return kind; }
    // The dotted namespace of a registered type ("Tessel.Data"); empty for the built-in types.
    const std::string& Namespace() const noexcept { return nameSpace; }
    // The namespace and the name joined by a dot.
    std::string FullName() const;
    // The assembly the type belongs to; null for a type that was never registered.
    const Assembly* GetAssembly() const noexcept { return assembly; }
    const std::type_info& CppType() const noexcept { return *cppType; }

    // The base type: none for the root type and for interfaces; the root type for every type
    // registered without a base.
    const Type* BaseType() const noexcept { return baseType; }
    const std::vector<const Type*>& Interfaces() const noexcept { return interfaces; }
    // True when this type is `other` or derives from it.
    bool IsSameOrSubclassOf(const Type& other) const noexcept;
    // True when this type or one of its base types lists `interfaceType`.
    bool Implements(const Type& interfaceType) const noexcept;

    // A generic type has its type arguments in declaration order; arrays are not generic.
    bool IsGenericType() const noexcept { return !genericArguments.empty(); }
    const std::vector<const Type*>& GenericArguments() const noexcept { return genericArguments; }
    // The element type of an array type; null for every other type.
    const Type* ElementType() const noexcept { return kind == TypeKind::Array ? elementType : nullptr; }

    bool IsEnum() const noexcept { return kind == TypeKind::Enum; }
    bool IsArray() const noexcept { return kind == TypeKind::Array; }
    bool IsInterface() const noexcept { return kind == TypeKind::Interface; }
    // Value types (numbers, bool, char, enumerations, structs) have no absent value; every other type
    // does.
    bool IsValueType() const noexcept;
    bool IsAbstract() const noexcept { return isAbstract; }
    // True for the kinds the general conversion handles: text, bool, char, the integers, float, double
    // and enumerations.
    bool IsConvertible() const noexcept;

    // The integer type that stores an enumeration's values; null for other types.
    const Type* EnumUnderlyingType() const noexcept { return enumUnderlying; }
    bool IsFlags() const noexcept { return isFlags; }
    const std::vector<EnumMember>& EnumMembers() const noexcept { return enumMembers; }
    const EnumOps* Enum() const noexcept { return enumOps; }

    const ListOps* List() const noexcept { return listOps; }
    const DictionaryOps* Dictionary() const noexcept { return dictionaryOps; }

    // Fields and properties declared on this type itself, in declaration order.
    const std::vector<const FieldInfo*>& DeclaredFields() const noexcept { return fields; }
    const std::vector<const PropertyInfo*>& DeclaredProperties() const noexcept { return properties; }

    // Members chosen by `flags`: those declared here first, in declaration order, then (without
    // DeclaredOnly) the non-private instance members of each base type, nearest first.
    std::vector<const FieldInfo*> GetFields(BindingFlags flags) const;
    std::vector<const PropertyInfo*> GetProperties(BindingFlags flags) const;
    // The first member of that exact name in the same order, or null.
    const FieldInfo* GetField(std::string_view memberName, BindingFlags flags) const;
    const PropertyInfo* GetProperty(std::string_view memberName, BindingFlags flags) const;

    // A new value: an empty object through the parameterless constructor, an empty text or container,
    // or the zero value. Raises InvalidOperationError for an abstract type, an interface, the root
    // type, or a type without a public parameterless constructor.
    Object CreateDefault() const;
    bool CanCreateDefault() const noexcept { return createDefault != nullptr; }
    // A new array of `length` default elements; InvalidOperationError for a type that is no array.
    Object CreateArray(std::size_t length) const;

    // True once the type is in an assembly, or for a type described whole by its C++ form (numbers,
    // text, containers, generic types a describer fills).
    bool IsDefined() const noexcept { return isDefined; }

    // Moves `object`, the address of a value of this type, to the address of its `target` part, going
    // up the registered base types and, for an interface, through the interfaces each level lists.
    // Null when `target` is none of these, or an interface listed without a cast.
    void* CastTo(void* object, const Type& target) const noexcept;

    Type(const Type&) = delete;
    Type& operator=(const Type&) = delete;

private:
    friend class TypeSetup;

    explicit Type(const std::type_info& cppType_);

    TypeKind kind = TypeKind::Class;
    std::string nameSpace;
    const Assembly* assembly = nullptr;
    const std::type_info* cppType;
    const Type* baseType = nullptr;
    void* (*toBase)(void*) = nullptr;
    std::vector<const Type*> interfaces;
    std::vector<void* (*)(void*)> interfaceCasts;  // one per interface; null when none is known
    std::vector<const Type*> genericArguments;
    const Type* elementType = nullptr;
    const Type* enumUnderlying = nullptr;
    bool isFlags = false;
    bool isAbstract = false;
    bool isDefined = false;
    std::vector<EnumMember> enumMembers;
    const EnumOps* enumOps = nullptr;
    const ListOps* listOps = nullptr;
    const DictionaryOps* dictionaryOps = nullptr;
    std::vector<const FieldInfo*> fields;
    std::vector<const PropertyInfo*> properties;
    Object (*createDefault)() = nullptr;
    Object (*createArray)(std::size_t) = nullptr;
};

}  // namespace Runtime
