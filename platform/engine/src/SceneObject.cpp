#include "engine/SceneObject.h"

#include "engine/EngineTypes.h"
#include "engine/Log.h"

#include "runtime/Errors.h"
#include "runtime/Object.h"

namespace Engine {

SceneObject::~SceneObject() { Destroy(); }

void SceneObject::Create(Behaviour& component) {
    if (component.created_ || component.destroyed_) return;
    component.created_ = true;
    // An error in a creation event is the engine's to report; the other components still get theirs.
    try {
        component.OnCreate();
    } catch (const std::exception& error) {
        Log::Exception(error);
    } catch (...) {
        Log::Write(LogLevel::Exception, "error of unknown kind in a creation event");
    }
}

void SceneObject::Attach(std::shared_ptr<Behaviour> component) {
    Behaviour& added = *component;
    added.owner_ = this;
    components_.push_back(std::move(component));
    if (active_) Create(added);
}

Behaviour& SceneObject::AddComponent(const Runtime::Type& type) {
    const Runtime::Type& behaviour = BehaviourType();
    if (!type.IsSameOrSubclassOf(behaviour) || &type == &behaviour)
        throw Runtime::InvalidOperationError("type " + type.FullName() + " is no component");
    // CreateDefault refuses abstract types and those without a public parameterless constructor.
    auto component = Runtime::Unbox<std::shared_ptr<Behaviour>>(type.CreateDefault());
    Behaviour& added = *component;
    Attach(std::move(component));
    return added;
}

void SceneObject::Activate() {
    if (active_ || destroyed_) return;
    active_ = true;
    // Index loop: a creation event may add components.
    for (std::size_t i = 0; i < components_.size(); ++i) Create(*components_[i]);
}

void SceneObject::RunGui() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        auto& component = *components_[i];
        if (!component.created_ || component.destroyed_) continue;
        try {
            component.OnGui();
        } catch (const std::exception& error) {
            Log::Exception(error);
        }
    }
}

void SceneObject::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    active_ = false;
    for (auto& component : components_) {
        component->destroyed_ = true;
        if (component->created_) {
            try {
                component->OnDestroy();
            } catch (const std::exception& error) {
                Log::Exception(error);
            }
        }
        // Pending steps of the component end here, before it is freed: none can resume on it later.
        component->lifetime_.End();
    }
    components_.clear();
}

}  // namespace Engine
