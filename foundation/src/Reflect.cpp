/*
 * Answers questions about types and their members, and writes members with conversion. SetValue by
 * name finds the member through GetDataMember, converts the value through ChangeType and then
 * stores it. GetAllTypes pairs the loaded assemblies with a filter flag in a TypeScan, whose
 * iterator draws types from one assembly at a time through IsUserAssembly and GetLoadableTypes. A
 * null type raises NullReferenceError in the generic argument and field queries, but member lookup
 * and SetValue pass over it quietly.
 */
#include "tessel/Reflect.h"

#include "runtime/Convert.h"

#include <string>

namespace Tessel {

namespace {

const Runtime::Type* GenericArgument(const Runtime::Type* type, std::size_t index) {
    if (type == nullptr) throw Runtime::NullReferenceError("a generic argument was asked of an absent type");
    const auto& arguments = type->GenericArguments();
    // An index past the last argument gives null, not an error, so a type with one argument
    // answers null for index 1.
    return index < arguments.size() ? arguments[index] : nullptr;
}

}  // namespace

bool Reflect::IsList(const Runtime::Type* type) noexcept { return type != nullptr && type->List() != nullptr; }

bool Reflect::IsDictionary(const Runtime::Type* type) noexcept {
    return type != nullptr && type->Dictionary() != nullptr;
}

const Runtime::Type* Reflect::GetGenericArg0(const Runtime::Type* type) { return GenericArgument(type, 0); }
const Runtime::Type* Reflect::GetGenericArg1(const Runtime::Type* type) { return GenericArgument(type, 1); }
const Runtime::Type* Reflect::GetGenericArg2(const Runtime::Type* type) { return GenericArgument(type, 2); }

const Runtime::Type* Reflect::GetGenericArgAt(const Runtime::Type* type, std::int32_t index) {
    if (type == nullptr) throw Runtime::NullReferenceError("a generic argument was asked of an absent type");
    // Tested before the cast: -1 as a size_t would be a huge index and come back as null instead
    // of raising.
    if (index < 0) throw Runtime::IndexOutOfRangeError("generic argument index " + std::to_string(index));
    return GenericArgument(type, static_cast<std::size_t>(index));
}

void Reflect::GetFields(const Runtime::Type* objType, Runtime::BindingFlags bindingFlags, bool inherit,
                        std::optional<FieldList>& result,
                        const std::function<bool(const Runtime::FieldInfo*)>& predicate) {
    if (objType == nullptr) throw Runtime::NullReferenceError("GetFields needs a type");
    // A list that is already there is appended to, so one list can gather fields over several
    // calls.
    if (!result) result.emplace();
    // Each level reports only its own fields; otherwise the walk up the base types would meet
    // inherited ones again. Fields of objType come first, then those of its bases.
    const Runtime::BindingFlags ownOnly = bindingFlags | Runtime::BindingFlags::DeclaredOnly;
    for (const Runtime::Type* level = objType; level != nullptr; level = inherit ? level->BaseType() : nullptr) {
        for (const Runtime::FieldInfo* field : level->GetFields(ownOnly))
            if (field != nullptr && (!predicate || predicate(field))) result->push_back(field);
    }
}

const Runtime::DataMember* Reflect::GetDataMember(const Runtime::Type* objType, std::optional<std::string_view> name,
                                                  bool isStatic) {
    if (objType == nullptr || !name) return nullptr;
    const Runtime::BindingFlags flags = Runtime::BindingFlags::Public | Runtime::BindingFlags::NonPublic |
                                        (isStatic ? Runtime::BindingFlags::Static : Runtime::BindingFlags::Instance);
    // A property wins over a field of the same name.
    if (const Runtime::PropertyInfo* property = objType->GetProperty(*name, flags)) return property;
    return objType->GetField(*name, flags);
}

std::optional<Runtime::Array<const Runtime::DataMember*>> Reflect::GetDataMemebers(
    const Runtime::Type* objType, const Runtime::Array<std::optional<std::string>>* names, bool isStatic) {
    if (objType == nullptr || names == nullptr) return std::nullopt;
    // Results line up with names by index: an absent or unknown name leaves null in its place.
    Runtime::Array<const Runtime::DataMember*> members(names->size());
    for (std::size_t i = 0; i < names->size(); ++i) {
        const auto& name = (*names)[i];
        members[i] = name ? GetDataMember(objType, *name, isStatic) : nullptr;
    }
    return members;
}

Runtime::Object Reflect::ChangeType(const Runtime::Object& value, const Runtime::Type& conversionType) {
    if (value && value.GetType() == &conversionType) return value;
    return Runtime::ChangeType(value, conversionType, Runtime::Culture::Invariant());
}

void Reflect::SetValue(const Runtime::DataMember* member, const Runtime::Object& value,
                       const Runtime::Object& instanceObj) {
    if (member == nullptr) return;
    // Converted before the member is touched, so a conversion that throws leaves the old value
    // standing.
    const Runtime::Object prepared = ChangeType(value, member->ValueType());
    member->SetValue(instanceObj, prepared);
}

void Reflect::SetValue(const Runtime::Type* objType, std::optional<std::string_view> name,
                       const Runtime::Object& value, const Runtime::Object& instanceObj) {
    if (objType == nullptr || !name) return;
    // An empty instanceObj selects static members, any other selects instance members. A name that
    // matches nothing yields a null member, which the overload above ignores.
    SetValue(GetDataMember(objType, name, !instanceObj.HasValue()), value, instanceObj);
}

bool Reflect::IsUserAssembly(const Runtime::Assembly* assembly) {
    if (assembly == nullptr) throw Runtime::NullReferenceError("IsUserAssembly needs an assembly");
    const std::string name = assembly->FullName();
    for (const std::string_view prefix : SystemAssemblyPrefixList)
        if (name.starts_with(prefix)) return false;
    return true;
}

std::vector<const Runtime::Type*> Reflect::GetLoadableTypes(const Runtime::Assembly* assembly) {
    if (assembly == nullptr) throw Runtime::NullReferenceError("GetLoadableTypes needs an assembly");
    try {
        return assembly->GetTypes();
    } catch (const Runtime::ReflectionTypeLoadError& error) {
        std::vector<const Runtime::Type*> loadable;
        // When some types fail to load, the rest are still returned; null entries are dropped so
        // that callers need not test for them.
        for (const Runtime::Type* type : error.Types())
            if (type != nullptr) loadable.push_back(type);
        return loadable;
    }
}

TypeScan Reflect::GetAllTypes(bool userAssemblyOnly) {
    return TypeScan(TypeScan::Source{Runtime::LoadedAssemblies(), userAssemblyOnly});
}

// Moves on until position rests on a type, passing over assemblies that yield none, and sets
// source to null once the assemblies run out. A position still inside types changes nothing.
void TypeScan::Iterator::Settle() {
    while (position >= types.size()) {
        if (nextAssembly >= source->assemblies.size()) {
            source = nullptr;
            return;
        }
        const Runtime::Assembly* assembly = source->assemblies[nextAssembly++];
        // Emptied first, so an assembly the filter rejects leaves nothing behind and the loop goes
        // on to the next.
        types.clear();
        position = 0;
        if (!source->userAssemblyOnly || Reflect::IsUserAssembly(assembly))
            types = Reflect::GetLoadableTypes(assembly);
    }
}

}  // namespace Tessel
