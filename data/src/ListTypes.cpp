#include "ListTypes.h"

#include "runtime/Assembly.h"
#include "runtime/DataMember.h"
#include "runtime/Errors.h"
#include "runtime/Type.h"

#include <unordered_map>

namespace Tessel::Data::Detail {

namespace {

std::unordered_map<const Runtime::Type*, const Runtime::Type*>& Lists() {
    static std::unordered_map<const Runtime::Type*, const Runtime::Type*> lists;
    return lists;
}

}  // namespace

void NoteListType(const Runtime::Type& listType) {
    const Runtime::ListOps* ops = listType.List();
    if (!listType.IsGenericType() || ops == nullptr || ops->fixedSize || !listType.CanCreateDefault()) return;
    Lists().try_emplace(ops->elementType, &listType);
}

Runtime::Object NewGrowableList(const Runtime::Type& elementType) {
    auto found = Lists().find(&elementType);
    if (found == Lists().end()) {
        // The list types the loaded types' members hold: a list is made for a member in practice.
        for (const Runtime::Assembly* assembly : Runtime::LoadedAssemblies()) {
            for (const Runtime::Type* type : assembly->RegisteredTypes()) {
                for (const auto* field : type->DeclaredFields()) NoteListType(field->ValueType());
                for (const auto* property : type->DeclaredProperties()) NoteListType(property->ValueType());
            }
        }
        found = Lists().find(&elementType);
    }
    if (found == Lists().end())
        throw Runtime::InvalidOperationError("no growable list of " + elementType.Name() + " is known to the data layer");
    return found->second->CreateDefault();
}

}  // namespace Tessel::Data::Detail
