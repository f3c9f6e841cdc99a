#include "runtime/DataMember.h"

#include "runtime/Errors.h"
#include "runtime/Type.h"

namespace Runtime {

namespace {

std::string QualifiedName(const DataMember& member) { return member.DeclaringType()->FullName() + "." + member.Name(); }

}  // namespace

void* DataMember::Resolve(Instance target) const {
    if (isStatic) return nullptr;
    if (!target.HasValue())
        throw TargetError("the instance member '" + QualifiedName(*this) + "' needs an instance");
    if (target.GetType() == DeclaringType()) return target.Address();
    void* part = target.GetType()->CastTo(target.Address(), *DeclaringType());
    if (part == nullptr)
        throw ArgumentError("an object of type '" + target.GetType()->FullName() + "' has no member '" +
                            QualifiedName(*this) + "'");
    return part;
}

void DataMember::ThrowMissing(const char* what) const {
    throw ArgumentError("property '" + QualifiedName(*this) + "' has no " + std::string(what));
}

Object DataMember::GetValue(Instance target) const { return Read(Resolve(target)); }

void DataMember::SetValue(Instance target, const Object& value) const { Write(Resolve(target), value); }

}  // namespace Runtime
