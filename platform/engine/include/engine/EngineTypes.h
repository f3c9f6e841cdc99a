// The engine's own registered types: the "Engine.Core" assembly with the component base
// "Engine.Behaviour", which every component type that scene data names derives from.
#pragma once

namespace Runtime {
class Type;
}

namespace Engine {

// Registers "Engine.Core" on first call; later calls do nothing. Main thread, like every registration.
void RegisterEngineTypes();

// The registered type of Engine::Behaviour (registers the engine's types first if need be).
const Runtime::Type& BehaviourType();

}  // namespace Engine
