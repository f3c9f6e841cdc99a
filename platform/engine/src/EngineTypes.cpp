/*
 * Registers the engine's component base with the type layer once, on first need, so
 * `BehaviourType` can be called without any earlier set-up call.
 */
#include "engine/EngineTypes.h"

#include "engine/Behaviour.h"

#include "runtime/Assembly.h"

namespace Engine {

void RegisterEngineTypes() {
    static const bool registered = [] {
        auto& assembly = Runtime::RegisterAssembly("Engine.Core");
        assembly.Class<Behaviour>("Engine.Behaviour");
        return true;
    }();
    (void)registered;
}

const Runtime::Type& BehaviourType() {
    RegisterEngineTypes();
    return Runtime::TypeOf<Behaviour>();
}

}  // namespace Engine
