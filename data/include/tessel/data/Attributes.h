// The marks a record type puts on its fields and properties: which members make up the binary form
// (and what type their cell text is read as first), which are localised, which are define fields.
#pragma once

#include "runtime/Attribute.h"

namespace Runtime {
class Type;
}

namespace Tessel::Data {

// The member belongs to the binary form. A set `originType` is the type a cell's text is read as
// before the value is converted to the member's own type (a number member whose cells name an
// enumeration value, for instance).
class SerializeFieldAttribute : public Runtime::Attribute {
public:
    SerializeFieldAttribute() = default;
    explicit SerializeFieldAttribute(const Runtime::Type& originType_) : originType(&originType_) {}

    const Runtime::Type* originType = nullptr;
};

// A localised member. Nothing in the library reads this mark.
class L10nAttribute : public Runtime::Attribute {};

// A define-field member. Nothing in the library reads this mark.
class DefineFieldAttribute : public Runtime::Attribute {};

}  // namespace Tessel::Data
