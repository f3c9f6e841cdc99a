// The one way to fill in a Type: describers (TypeDescriber specialisations) use it when TypeOf<T>()
// first builds a type, and registrations use it when an author declares a record, an interface or an
// enumeration. Types are filled on the main thread before other threads read them.
#pragma once

#include "runtime/Type.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace Runtime {

namespace Detail {
// What a registration fills in on a type, saved before it so that a registration scope can put it back.
struct RegisteredState {
    TypeKind kind;
    std::string nameSpace, name;
    const Runtime::Assembly* assembly;
    const Type* baseType;
    void* (*toBase)(void*);
    std::vector<const Type*> interfaces;
    std::vector<void* (*)(void*)> interfaceCasts;
    bool isFlags, isDefined;
    std::vector<EnumMember> enumMembers;
    std::vector<const FieldInfo*> fields;
    std::vector<const PropertyInfo*> properties;
    std::vector<std::shared_ptr<const Attribute>> attributes;
    Object (*createDefault)();
};
}  // namespace Detail

class TypeSetup {
public:
    explicit TypeSetup(Type& type_) : type(type_) {}

    // A new immortal Type for `cppType`, findable by FindType from now on.
    static Type& Create(const std::type_info& cppType);
    // Goes on filling a type that TypeOf has built (registrations do this).
    static TypeSetup Edit(const Type& type);

    Type& Get() const noexcept { return type; }

    TypeSetup& Kind(TypeKind kind);
    TypeSetup& Name(std::string name);
    // "Tessel.Data.Record": the part after the last dot is the name, the rest the namespace.
    TypeSetup& FullName(std::string_view dottedName);
    TypeSetup& Assembly(const Runtime::Assembly* assembly);
    // `toBase` moves the address of a value of this type to its `base` part.
    TypeSetup& Base(const Type* base, void* (*toBase)(void*));
    // `toInterface` moves the address of a value of this type to its `interfaceType` part; without one
    // the type implements the interface but a value cannot be seen through it.
    TypeSetup& AddInterface(const Type& interfaceType, void* (*toInterface)(void*) = nullptr);
    TypeSetup& GenericArguments(std::vector<const Type*> arguments);
    TypeSetup& ElementType(const Type& elementType);
    TypeSetup& Enum(const Type& underlying, const EnumOps& ops);
    TypeSetup& Flags(bool isFlags);
    TypeSetup& AddEnumMember(EnumMember member);
    TypeSetup& List(const ListOps& ops);
    TypeSetup& Dictionary(const DictionaryOps& ops);
    TypeSetup& Abstract(bool isAbstract);
    TypeSetup& Defined(bool isDefined);
    TypeSetup& CreateDefault(Object (*create)());
    TypeSetup& CreateArray(Object (*create)(std::size_t length));
    // Raises ArgumentError when the type already declares a field or property of that name.
    TypeSetup& AddField(const FieldInfo& field);
    TypeSetup& AddProperty(const PropertyInfo& property);
    TypeSetup& AddAttribute(std::shared_ptr<const Attribute> attribute);

    Detail::RegisteredState SaveRegistered() const;
    void RestoreRegistered(Detail::RegisteredState state);

    // Marks on a member this type declares.
    static void AddAttribute(MemberInfo& member, std::shared_ptr<const Attribute> attribute);

private:
    bool HasMember(std::string_view name) const;

    Type& type;
};

}  // namespace Runtime
