// A component that hot-update code may add and whose operations do nothing: it exists so that the
// client carries the component and its nested types for that code.
#pragma once

#include "engine/Behaviour.h"

#include <cstdint>

class AvoidStripped : public Engine::Behaviour {
public:
    enum class EnumType : std::int32_t { None = 0 };
    struct StructType {};

    void GenericType();
    void RefMethods();
};
