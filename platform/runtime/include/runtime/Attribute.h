// The base of every mark that a registration puts on a type or a member. A mark is an object of a
// class derived from Attribute; its fields are the mark's data.
#pragma once

namespace Runtime {

class Attribute {
public:
    virtual ~Attribute() = default;

protected:
    Attribute() = default;
    Attribute(const Attribute&) = default;
    Attribute& operator=(const Attribute&) = default;
};

}  // namespace Runtime
