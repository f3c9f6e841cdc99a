#include "runtime/Errors.h"

#include <utility>

namespace Runtime {

ReflectionTypeLoadError::ReflectionTypeLoadError(const std::string& message, std::vector<const Type*> types_,
                                                 std::vector<std::string> loaderMessages_)
    : Error(message), types(std::move(types_)), loaderMessages(std::move(loaderMessages_)) {}

}  // namespace Runtime
