#include "ListTypes.h"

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
    const auto found = Lists().find(&elementType);
    if (found == Lists().end())
        throw Runtime::InvalidOperationError("no growable list of " + elementType.Name() + " is known to the data layer");
    return found->second->CreateDefault();
}

}  // namespace Tessel::Data::Detail
