// Fields and properties of a registered type. Each one is bound at registration to its C++ member, so
// it can be read and written three ways:
//   - boxed: GetValue / SetValue with Object, for the untyped interface;
//   - typed: As<V>() checks once that the member holds a V, then Set / Get move a V with no boxing
//     and no lookup;
//   - from text: SetText parses straight into the member through the text parser of its C++ type
//     (runtime/TextParser.h), the path a table loader takes for each cell.
#pragma once

#include "runtime/Instance.h"
#include "runtime/MemberInfo.h"

#include <optional>
#include <string_view>
#include <typeinfo>
#include <utility>

namespace Runtime {

template <class V>
class MemberAccess;

class DataMember : public MemberInfo {
public:
    // The declared type: for a record member held as std::shared_ptr<T>, the Type of T.
    const Type& ValueType() const noexcept { return *valueType; }
    // The exact C++ type the member holds, which As<V>() must name.
    const std::type_info& StorageType() const noexcept { return *storageType; }
    Access GetAccess() const noexcept { return access; }
    bool IsPublic() const noexcept { return access == Access::Public; }
    bool IsStatic() const noexcept { return isStatic; }

    // The member's value, boxed (a copy, or the shared record). Raises TargetError for an instance
    // member without an instance, ArgumentError for an instance of another type or a property without
    // a getter.
    Object GetValue(Instance target) const;
    // Stores `value`, which must be of the member's type (a record may be of a derived type); the
    // absent value stores the type's default. Raises ArgumentError for another type, for an instance
    // of another type or a property without a setter, TargetError for an instance member without an
    // instance. A failed call leaves the member unchanged.
    void SetValue(Instance target, const Object& value) const;
    // Parses `text` with the text parser of the member's C++ type and stores the result; the parser's
    // errors propagate and leave a field unchanged. The target rules are those of SetValue.
    void SetText(Instance target, std::string_view text) const {
        // A table loader sets members this way per cell: an instance of the declaring type itself
        // needs no cast and no check beyond these.
        if (!isStatic && target.HasValue() && target.GetType() == DeclaringType())
            WriteText(target.Address(), text);
        else
            WriteText(Resolve(target), text);
    }

    // Typed access for a member that holds exactly a V. Raises InvalidCastError otherwise.
    template <class V>
    MemberAccess<V> As() const;

    // Where an instance field's value lies in `target` (a value of StorageType()), so that code bound
    // to the field once can reach it again by its offset in objects of one type; null for a property,
    // whose value lives behind code, and for a static field. The target rules are those of GetValue.
    void* ValueAddress(Instance target) const { return isStatic ? nullptr : SlotAddress(Resolve(target)); }

protected:
    DataMember(MemberKind kind_, std::string name_, const Type& declaringType_, const Type& valueType_,
               const std::type_info& storageType_, Access access_, bool isStatic_)
        : MemberInfo(kind_, std::move(name_), &declaringType_),
          valueType(&valueType_),
          storageType(&storageType_),
          access(access_),
          isStatic(isStatic_) {}
    virtual ~DataMember() = default;

    // The address of the declaring type's part of `target`, or null for a static member.
    void* Resolve(Instance target) const;
    // Raises ArgumentError naming what the member lacks.
    [[noreturn]] void ThrowMissing(const char* what) const;

private:
    template <class V>
    friend class MemberAccess;

    // Work on the declaring type's part of the object (null for a static member); `value` points at a
    // value of the storage type.
    virtual Object Read(void* self) const = 0;
    virtual void Write(void* self, const Object& value) const = 0;
    virtual void ReadTo(void* self, void* value) const = 0;
    virtual void WriteFrom(void* self, void* value) const = 0;
    virtual void WriteText(void* self, std::string_view text) const = 0;
    virtual void* SlotAddress(void* /*self*/) const { return nullptr; }

    const Type* valueType;
    const std::type_info* storageType;
    Access access;
    bool isStatic;
};

class FieldInfo : public DataMember {
protected:
    using DataMember::DataMember;
};

class PropertyInfo : public DataMember {
public:
    bool HasGetter() const noexcept { return hasGetter; }
    bool HasSetter() const noexcept { return hasSetter; }

protected:
    PropertyInfo(std::string name_, const Type& declaringType_, const Type& valueType_,
                 const std::type_info& storageType_, Access access_, bool isStatic_, bool hasGetter_, bool hasSetter_)
        : DataMember(MemberKind::Property, std::move(name_), declaringType_, valueType_, storageType_, access_,
                     isStatic_),
          hasGetter(hasGetter_),
          hasSetter(hasSetter_) {}

private:
    bool hasGetter;
    bool hasSetter;
};

// A typed handle on one member, made by DataMember::As<V>(). It is as cheap to copy as a pointer.
template <class V>
class MemberAccess {
public:
    explicit MemberAccess(const DataMember& member_) noexcept : member(&member_) {}

    // The target rules and errors are those of DataMember::SetValue and GetValue.
    void Set(Instance target, V value) const { member->WriteFrom(member->Resolve(target), &value); }
    V Get(Instance target) const {
        V value{};
        member->ReadTo(member->Resolve(target), &value);
        return value;
    }
    // Copies the value into `value`, which keeps its own storage where it can (a text's or a list's
    // capacity), so that reading many records through one buffer allocates nothing per read.
    void GetInto(Instance target, V& value) const { member->ReadTo(member->Resolve(target), &value); }

private:
    const DataMember* member;
};

namespace Detail {
[[noreturn]] void ThrowAccessMismatch(const DataMember& member, const std::type_info& requested);
}

template <class V>
MemberAccess<V> DataMember::As() const {
    if (typeid(V) != *storageType) Detail::ThrowAccessMismatch(*this, typeid(V));
    return MemberAccess<V>(*this);
}

}  // namespace Runtime
