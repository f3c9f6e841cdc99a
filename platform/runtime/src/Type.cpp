/*
 * Implements runtime type descriptions: finding the Type of a C++ type, walking bases and
 * interfaces, searching members, and creating or casting objects through stored function pointers.
 * TypeSetup is the writing side: Create allocates a Type and enters it in the index, chained
 * setters fill it in, and FinishDescription supplies the root base where none was set. Types are
 * compared by address, which relies on there being one Type per C++ type. The lock covers the
 * index alone, not the contents of a Type.
 */
#include "runtime/Type.h"

#include "runtime/DataMember.h"
#include "runtime/Errors.h"
#include "runtime/TypeOf.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace Runtime {

namespace {

// The index from C++ type to Type. It is the one registry that other threads may reach while it
// grows (a worker's first TypeOf of a container, a dynamic type lookup), so it takes a lock.
struct TypeIndex {
    std::mutex lock;
    std::unordered_map<std::type_index, const Type*> types;
};

TypeIndex& Index() {
    static TypeIndex* const index = new TypeIndex;  // immortal, like the types it indexes
    return *index;
}

// A member needs both its scope flag and its visibility flag, so flags naming only Public select
// nothing: Instance or Static has to be there as well.
bool Selects(const DataMember& member, BindingFlags flags) {
    const BindingFlags scope = member.IsStatic() ? BindingFlags::Static : BindingFlags::Instance;
    const BindingFlags visibility = member.IsPublic() ? BindingFlags::Public : BindingFlags::NonPublic;
    return HasFlag(flags, scope) && HasFlag(flags, visibility);
}

// Decides what a derived type shows of its bases: their static and private members stay out
// whatever the flags say.
bool Inherits(const DataMember& member) { return !member.IsStatic() && member.GetAccess() != Access::Private; }

// Walks the members that `flags` select: the type's own, then the inherited ones of each base.
template <class M, class Visit>
void ForEachSelected(const Type& type, BindingFlags flags, const std::vector<const M*>& (Type::*declared)() const,
                     Visit visit) {
    // `declared` is a pointer to member function, so one walk serves fields and properties alike.
    // A visitor ends the whole walk by returning false.
    for (const M* member : (type.*declared)())
        if (Selects(*member, flags) && !visit(member)) return;
    if (HasFlag(flags, BindingFlags::DeclaredOnly)) return;
    // Nearest base first, so a search by name meets a redeclared member before the one it hides.
    for (const Type* base = type.BaseType(); base != nullptr; base = base->BaseType())
        for (const M* member : (base->*declared)())
            if (Inherits(*member) && Selects(*member, flags) && !visit(member)) return;
}

}  // namespace

Type::Type(const std::type_info& cppType_) : MemberInfo(MemberKind::Type, std::string(), nullptr), cppType(&cppType_) {}

std::string Type::FullName() const { return nameSpace.empty() ? Name() : nameSpace + "." + Name(); }

// A type counts as a subclass of itself here, and interfaces are not looked at; Implements covers
// those.
bool Type::IsSameOrSubclassOf(const Type& other) const noexcept {
    for (const Type* type = this; type != nullptr; type = type->baseType)
        if (type == &other) return true;
    return false;
}

bool Type::Implements(const Type& interfaceType) const noexcept {
    // Bases are searched because a class has the interfaces of its bases too, and the recursion
    // covers interfaces that list others. The type itself is not compared, so an interface does
    // not implement itself by this test.
    for (const Type* type = this; type != nullptr; type = type->baseType)
        for (const Type* listed : type->interfaces)
            if (listed == &interfaceType || listed->Implements(interfaceType)) return true;
    return false;
}

bool Type::IsValueType() const noexcept {
    switch (kind) {
        case TypeKind::Object:
        case TypeKind::Text:
        case TypeKind::Array:
        case TypeKind::List:
        case TypeKind::Dictionary:
        case TypeKind::Class:
        case TypeKind::Interface:
            return false;
        // A kind not listed above counts as a value type, so a new reference kind has to be added
        // to the list.
        default:
            return true;
    }
}

// Differs from the negative list of IsValueType in two kinds: Text is convertible though no value
// type, and Struct is a value type but not convertible.
bool Type::IsConvertible() const noexcept {
    switch (kind) {
        case TypeKind::Object:
        case TypeKind::Array:
        case TypeKind::List:
        case TypeKind::Dictionary:
        case TypeKind::Class:
        case TypeKind::Struct:
        case TypeKind::Interface:
            return false;
        default:
            return true;
    }
}

// Own fields come first, then those of each base going up. Hidden fields are not removed, so one
// name can occur more than once.
std::vector<const FieldInfo*> Type::GetFields(BindingFlags flags) const {
    std::vector<const FieldInfo*> result;
    ForEachSelected(*this, flags, &Type::DeclaredFields, [&result](const FieldInfo* field) {
        result.push_back(field);
        return true;
    });
    return result;
}

std::vector<const PropertyInfo*> Type::GetProperties(BindingFlags flags) const {
    std::vector<const PropertyInfo*> result;
    ForEachSelected(*this, flags, &Type::DeclaredProperties, [&result](const PropertyInfo* property) {
        result.push_back(property);
        return true;
    });
    return result;
}

// Returns the nearest selected field of that name, or null. A field that the flags exclude is
// never compared, so it does not hide a selected one of the same name in a base.
const FieldInfo* Type::GetField(std::string_view memberName, BindingFlags flags) const {
    const FieldInfo* found = nullptr;
    ForEachSelected(*this, flags, &Type::DeclaredFields, [&](const FieldInfo* field) {
        if (field->Name() == memberName) found = field;
        return found == nullptr;
    });
    return found;
}

const PropertyInfo* Type::GetProperty(std::string_view memberName, BindingFlags flags) const {
    const PropertyInfo* found = nullptr;
    ForEachSelected(*this, flags, &Type::DeclaredProperties, [&](const PropertyInfo* property) {
        if (property->Name() == memberName) found = property;
        return found == nullptr;
    });
    return found;
}

Object Type::CreateDefault() const {
    if (createDefault == nullptr) {
        // The first reason that applies is reported, so an abstract interface is called an
        // interface.
        const char* why = kind == TypeKind::Interface ? "it is an interface"
                          : isAbstract                ? "it is abstract"
                          : kind == TypeKind::Object  ? "it is the root type"
                                                      : "it has no public parameterless constructor";
        throw InvalidOperationError("cannot create a value of type '" + FullName() + "': " + why);
    }
    return createDefault();
}

Object Type::CreateArray(std::size_t length) const {
    if (createArray == nullptr) throw InvalidOperationError("type '" + FullName() + "' is no array type");
    return createArray(length);
}

// Follows the same chain as IsSameOrSubclassOf but adjusts the pointer at each step, since a base
// or interface part may lie at another address than the whole object. `object` must point to an
// instance of this very type; the result points to its `target` part, or is null if no path leads
// there.
void* Type::CastTo(void* object, const Type& target) const noexcept {
    for (const Type* type = this; type != nullptr; type = type->baseType) {
        if (type == &target) return object;
        if (target.IsInterface()) {
            for (std::size_t i = 0; i < type->interfaces.size(); ++i) {
                const Type* listed = type->interfaces[i];
                // Skips interfaces without a cast function and those that do not lead to the
                // target.
                if (type->interfaceCasts[i] == nullptr || (listed != &target && !listed->Implements(target)))
                    continue;
                // First moves to the listed interface, then lets that interface's own Type go the
                // rest of the way. If that yields null, the next interface is tried.
                if (void* part = listed->CastTo(type->interfaceCasts[i](object), target)) return part;
            }
        }
        // Without a cast function the way up ends. That is so for the root base added by
        // FinishDescription: such a type is a subclass of Object, yet CastTo does not reach it.
        if (type->toBase == nullptr) return nullptr;
        object = type->toBase(object);
    }
    return nullptr;
}

MemberInfo const* MemberInfo::InheritedLevel() const noexcept {
    // The downcast holds because the Type constructor passes MemberKind::Type as its kind.
    return kind == MemberKind::Type ? static_cast<const Type*>(this)->BaseType() : nullptr;
}

// --- TypeSetup -------------------------------------------------------------------------------------

Type& TypeSetup::Create(const std::type_info& cppType) {
    auto* type = new Type(cppType);  // immortal: one per C++ type for the life of the process
    TypeIndex& index = Index();
    const std::lock_guard guard(index.lock);
    // Expects one call per C++ type: emplace keeps an existing entry, so FindType would go on
    // returning the earlier Type.
    index.types.emplace(std::type_index(cppType), type);
    return *type;
}

TypeSetup TypeSetup::Edit(const Type& type) {
    // Every Type is made non-const by Create; readers only ever see it const.
    return TypeSetup(const_cast<Type&>(type));
}

TypeSetup& TypeSetup::Kind(TypeKind kind) {
    type.kind = kind;
    return *this;
}
TypeSetup& TypeSetup::Name(std::string name) {
    type.name = std::move(name);
    return *this;
}
TypeSetup& TypeSetup::FullName(std::string_view dottedName) {
    // The last dot outside template arguments: "Game.Box<Game.Item>" is the name "Box<Game.Item>".
    auto dot = std::string_view::npos;
    // Depth of open angle brackets. In "Game.Box<Game.Item>" the dot at index 4 is met at depth 0
    // and taken, the later one at depth 1 and passed over.
    int depth = 0;
    for (std::size_t i = 0; i < dottedName.size(); ++i) {
        if (dottedName[i] == '<') ++depth;
        if (dottedName[i] == '>') --depth;
        if (dottedName[i] == '.' && depth == 0) dot = i;
    }
    if (dot == std::string_view::npos) {
        // Cleared so that no namespace from an earlier name remains.
        type.nameSpace.clear();
        type.name = std::string(dottedName);
    } else {
        type.nameSpace = std::string(dottedName.substr(0, dot));
        type.name = std::string(dottedName.substr(dot + 1));
    }
    return *this;
}
TypeSetup& TypeSetup::Assembly(const Runtime::Assembly* assembly) {
    type.assembly = assembly;
    return *this;
}
// `toBase` turns a pointer to an object of this type into one to its base part; null bars CastTo
// from going further up.
TypeSetup& TypeSetup::Base(const Type* base, void* (*toBase)(void*)) {
    type.baseType = base;
    type.toBase = toBase;
    return *this;
}
TypeSetup& TypeSetup::AddInterface(const Type& interfaceType, void* (*toInterface)(void*)) {
    // The two vectors run in parallel: CastTo uses one index for both, so they must grow together.
    type.interfaces.push_back(&interfaceType);
    type.interfaceCasts.push_back(toInterface);
    return *this;
}
TypeSetup& TypeSetup::GenericArguments(std::vector<const Type*> arguments) {
    type.genericArguments = std::move(arguments);
    return *this;
}
TypeSetup& TypeSetup::ElementType(const Type& elementType) {
    type.elementType = &elementType;
    return *this;
}
TypeSetup& TypeSetup::Enum(const Type& underlying, const EnumOps& ops) {
    type.enumUnderlying = &underlying;
    // Only the address is kept, as in List and Dictionary, so the operations must live as long as
    // the Type, which is never freed.
    type.enumOps = &ops;
    return *this;
}
TypeSetup& TypeSetup::Flags(bool isFlags) {
    type.isFlags = isFlags;
    return *this;
}
TypeSetup& TypeSetup::AddEnumMember(EnumMember member) {
    type.enumMembers.push_back(std::move(member));
    return *this;
}
TypeSetup& TypeSetup::List(const ListOps& ops) {
    type.listOps = &ops;
    return *this;
}
TypeSetup& TypeSetup::Dictionary(const DictionaryOps& ops) {
    type.dictionaryOps = &ops;
    return *this;
}
TypeSetup& TypeSetup::Abstract(bool isAbstract) {
    type.isAbstract = isAbstract;
    return *this;
}
TypeSetup& TypeSetup::Defined(bool isDefined) {
    type.isDefined = isDefined;
    return *this;
}
TypeSetup& TypeSetup::CreateDefault(Object (*create)()) {
    type.createDefault = create;
    return *this;
}
TypeSetup& TypeSetup::CreateArray(Object (*create)(std::size_t)) {
    type.createArray = create;
    return *this;
}

Detail::RegisteredState TypeSetup::SaveRegistered() const {
    // The values are given by position, so their order must match RegisteredState. The element
    // type, generic arguments and operation tables are not among them and keep their current
    // values through a restore.
    return {type.kind,       type.nameSpace, type.name,        type.assembly,    type.baseType,
            type.toBase,     type.interfaces, type.interfaceCasts, type.isFlags, type.isDefined,
            type.enumMembers, type.fields,   type.properties,  type.attributes,  type.createDefault};
}

void TypeSetup::RestoreRegistered(Detail::RegisteredState state) {
    type.kind = state.kind;
    type.nameSpace = std::move(state.nameSpace);
    type.name = std::move(state.name);
    type.assembly = state.assembly;
    type.baseType = state.baseType;
    type.toBase = state.toBase;
    // Replaces the lists as a whole, so entries added since the state was saved drop out.
    // Interfaces and their casts have to come from the same state to stay in step.
    type.interfaces = std::move(state.interfaces);
    type.interfaceCasts = std::move(state.interfaceCasts);
    type.isFlags = state.isFlags;
    type.isDefined = state.isDefined;
    type.enumMembers = std::move(state.enumMembers);
    type.fields = std::move(state.fields);
    type.properties = std::move(state.properties);
    type.attributes = std::move(state.attributes);
    type.createDefault = state.createDefault;
}

// Fields and properties share one set of names. Bases are not searched, so a derived type may
// reuse a name and hide the inherited member.
bool TypeSetup::HasMember(std::string_view name) const {
    for (const FieldInfo* field : type.fields)
        if (field->Name() == name) return true;
    for (const PropertyInfo* property : type.properties)
        if (property->Name() == name) return true;
    return false;
}

TypeSetup& TypeSetup::AddField(const FieldInfo& field) {
    // Tested before the list changes, so a refused duplicate leaves the type as it was.
    if (HasMember(field.Name()))
        throw ArgumentError("type '" + type.FullName() + "' already declares a member named '" + field.Name() + "'");
    // Stored by address without taking ownership; the field must outlive the type's use of it.
    type.fields.push_back(&field);
    return *this;
}
TypeSetup& TypeSetup::AddProperty(const PropertyInfo& property) {
    if (HasMember(property.Name()))
        throw ArgumentError("type '" + type.FullName() + "' already declares a member named '" + property.Name() +
                            "'");
    type.properties.push_back(&property);
    return *this;
}
TypeSetup& TypeSetup::AddAttribute(std::shared_ptr<const Attribute> attribute) {
    type.attributes.push_back(std::move(attribute));
    return *this;
}
void TypeSetup::AddAttribute(MemberInfo& member, std::shared_ptr<const Attribute> attribute) {
    member.attributes.push_back(std::move(attribute));
}

// --- lookups and helpers ---------------------------------------------------------------------------

const Type* FindType(const std::type_info& cppType) noexcept {
    TypeIndex& index = Index();
    const std::lock_guard guard(index.lock);
    const auto found = index.types.find(std::type_index(cppType));
    // The pointer stays valid after the lock is released, because a Type is never destroyed.
    return found == index.types.end() ? nullptr : found->second;
}

namespace Detail {

// Null means there is nothing more specific to use: the dynamic type is unknown, is the static
// type itself, or does not derive from it.
const Type* RegisteredSubclass(const std::type_info& dynamic, const Type& staticType) noexcept {
    const Type* type = FindType(dynamic);
    return type != nullptr && type != &staticType && type->IsSameOrSubclassOf(staticType) ? type : nullptr;
}

std::string DottedCppName(const std::type_info& cppType) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. If it fails,
    // the mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(cppType.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled != nullptr ? demangled.get() : cppType.name();
    std::string dotted;
    dotted.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Turns "Game::Box<Game::Item>" into "Game.Box<Game.Item>", the form that
        // TypeSetup::FullName splits. The extra step skips the second colon.
        if (name.compare(i, 2, "::") == 0) {
            dotted += '.';
            ++i;
        } else {
            dotted += name[i];
        }
    }
    return dotted;
}

void DescribeBuiltin(TypeSetup& setup, TypeKind kind, const char* name) {
    setup.Kind(kind).Name(name).Assembly(CoreLibrary()).Defined(true);
}

void FinishDescription(TypeSetup& setup) {
    const Type& type = setup.Get();
    // Must run after the description had its chance to set a base. Object is left out because as
    // its own base it would make the walks up the chain endless.
    if (type.Kind() != TypeKind::Object && type.Kind() != TypeKind::Interface && type.BaseType() == nullptr)
        setup.Base(&TypeOf<Object>(), nullptr);
}

std::string GenericName(const char* name, const std::vector<const Type*>& arguments) {
    std::string text = name;
    text += '<';
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i != 0) text += ',';
        // Uses the short names of the arguments, without namespaces: "Map" with arguments named
        // "A" and "B" gives "Map<A,B>".
        text += arguments[i]->Name();
    }
    text += '>';
    return text;
}

}  // namespace Detail

}  // namespace Runtime
