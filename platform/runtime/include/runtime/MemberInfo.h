// What types, fields and properties have in common: a name, the type that declares them and the marks
// they carry, in declaration order.
#pragma once

#include "runtime/Attribute.h"

#include <memory>
#include <string>
#include <vector>

namespace Runtime {

class Type;

enum class MemberKind { Type, Field, Property };

enum class Access { Public, Protected, Private };

class MemberInfo {
public:
    MemberInfo(const MemberInfo&) = delete;
    MemberInfo& operator=(const MemberInfo&) = delete;

    MemberKind Kind() const noexcept { return kind; }
    const std::string& Name() const noexcept { return name; }
    // The type that declares a field or property; null for a type.
    const Type* DeclaringType() const noexcept { return declaringType; }

    // The member's own marks in declaration order.
    const std::vector<std::shared_ptr<const Attribute>>& Attributes() const noexcept { return attributes; }

    // The first mark that is an A (or derives from A): the member's own ones first and, when `inherit`
    // is true and this is a type, then those of its base types, nearest first. Null when there is none.
    template <class A>
    const A* GetAttribute(bool inherit) const;

protected:
    MemberInfo(MemberKind kind_, std::string name_, const Type* declaringType_)
        : kind(kind_), name(std::move(name_)), declaringType(declaringType_) {}
    ~MemberInfo() = default;

private:
    friend class TypeSetup;

    // The next level whose marks count as inherited: the base type for a type, nothing for a member.
    const MemberInfo* InheritedLevel() const noexcept;

    MemberKind kind;
    std::string name;
    const Type* declaringType;
    std::vector<std::shared_ptr<const Attribute>> attributes;
};

template <class A>
const A* MemberInfo::GetAttribute(bool inherit) const {
    for (const MemberInfo* level = this; level != nullptr; level = inherit ? level->InheritedLevel() : nullptr) {
        for (const auto& attribute : level->attributes)
            if (const auto* match = dynamic_cast<const A*>(attribute.get())) return match;
    }
    return nullptr;
}

}  // namespace Runtime
