// A component of a scene object. The engine calls its events: creation when its object becomes part of a
// loaded scene, the GUI pass once per GUI event of a frame while it is enabled, destruction when its
// object goes. An error an event raises, of any kind, is logged at exception level and goes no further.
// Member coroutines of a component (const ones too) are bound to its task lifetime and end with it.
#pragma once

#include "tasks/Lifetime.h"

namespace Engine {

class SceneObject;

class Behaviour {
public:
    Behaviour() = default;
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;
    virtual ~Behaviour() = default;

    SceneObject& Owner() const { return *owner_; }
    bool IsDestroyed() const { return destroyed_; }
    // Const, so that const member coroutines bind as well: ending a lifetime is not a change of state.
    Tasks::Lifetime& TaskLifetime() const { return lifetime_; }
    // A disabled component gets no GUI pass; its other events and its tasks go on.
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

protected:
    virtual void OnCreate() {}
    virtual void OnGui() {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    SceneObject* owner_ = nullptr;
    mutable Tasks::Lifetime lifetime_;
    bool created_ = false;
    bool destroyed_ = false;
    bool enabled_ = true;
};

}  // namespace Engine
