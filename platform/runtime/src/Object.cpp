#include "runtime/Object.h"

#include "runtime/Array.h"
#include "runtime/Convert.h"
#include "runtime/DataMember.h"

#include <string>

namespace Runtime::Detail {

namespace {

std::string Describe(const Object& value) { return value ? "a value of type '" + value.GetType()->FullName() + "'" : "the absent value"; }

}  // namespace

void ThrowUnboxMismatch(const Object& value, const Type& target) {
    throw InvalidCastError("cannot unbox " + Describe(value) + " as '" + target.FullName() + "'");
}

void ThrowStoreMismatch(const Object& value, const Type& target) {
    throw ArgumentError(Describe(value) + " cannot be stored where '" + target.FullName() + "' is expected");
}

void ThrowIndex(std::size_t index, std::size_t count) {
    throw ArgumentOutOfRangeError("index " + std::to_string(index) + " is outside a list of " + std::to_string(count) +
                                  " items");
}

void ThrowAbsentKey() { throw ArgumentError("a dictionary key cannot be absent"); }

void ThrowDuplicateKey(const Object& key) {
    std::string text;
    try {
        text = key.GetType()->IsConvertible() ? "'" + Unbox<std::string>(ChangeType(key, TypeOf<std::string>())) + "'"
                                              : "of type '" + key.GetType()->FullName() + "'";
    } catch (const Error&) {
        text = "of type '" + key.GetType()->FullName() + "'";
    }
    throw DuplicateKeyError("an item with the same key " + text + " has already been added");
}

void ThrowFixedSize(const Type& arrayType) {
    throw NotSupportedError("an array of type '" + arrayType.FullName() + "' has a fixed length");
}

void ThrowAccessMismatch(const DataMember& member, const std::type_info& requested) {
    throw InvalidCastError("member '" + member.DeclaringType()->FullName() + "." + member.Name() + "' holds '" +
                           DottedCppName(member.StorageType()) + "', not '" + DottedCppName(requested) + "'");
}

}  // namespace Runtime::Detail
