// Which object a member is read or written on: an address and the type of the object there. It does
// not own the object. The empty Instance stands for "no instance", the target of static members.
#pragma once

#include "runtime/Object.h"

namespace Runtime {

class Instance {
public:
    Instance() noexcept = default;
    // The object inside a box, with its own (dynamic) type.
    Instance(const Object& object) noexcept : address(object.Address()), type(object.GetType()) {}
    Instance(void* address_, const Type& type_) noexcept : address(address_), type(&type_) {}

    // `object` seen as a T.
    template <class T>
    static Instance Of(T& object) noexcept {
        return Instance(static_cast<void*>(&object), TypeOf<T>());
    }

    bool HasValue() const noexcept { return address != nullptr; }
    void* Address() const noexcept { return address; }
    const Type* GetType() const noexcept { return type; }

private:
    void* address = nullptr;
    const Type* type = nullptr;
};

}  // namespace Runtime
