#include "engine/SceneObject.h"

#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"

#include "runtime/Errors.h"
#include "runtime/Object.h"

#include <exception>
#include <string_view>

namespace Engine {
namespace {

// Runs one event of a component. Whatever it raises is the engine's to report; the pass goes on.
template <class Event>
void Dispatch(std::string_view event, Event&& run) noexcept {
    try {
        try {
            run();
        } catch (const std::exception& error) {
            Log::Exception(error);
        } catch (...) {
            Log::Write(LogLevel::Exception, "error of unknown kind in a " + std::string(event) + " event");
        }
    } catch (...) {
        // Not even the report could be written (out of memory): the event is still over.
    }
}

}  // namespace

SceneObject::~SceneObject() { Destroy(); }

SceneManager* SceneObject::Manager() const { return scene_ != nullptr ? scene_->manager_ : nullptr; }

void SceneObject::RefuseComponent() const {
    throw Runtime::InvalidOperationError("cannot add a component to the object '" + name_ + "': it is destroyed");
}

void SceneObject::Create(Behaviour& component) {
    if (component.created_ || component.destroyed_) return;
    component.created_ = true;
    SceneManager::Pass pass(Manager());
    Dispatch("creation", [&] { component.OnCreate(); });
}

void SceneObject::Attach(std::shared_ptr<Behaviour> component) {
    if (destroyed_) RefuseComponent();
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
    for (std::size_t i = 0; i < components_.size() && !destroyed_; ++i) Create(*components_[i]);
}

void SceneObject::RunGui() {
    SceneManager::Pass pass(Manager());
    // Components added during the pass have their first GUI call in the next one.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count && !destroyed_; ++i) {
        auto& component = *components_[i];
        if (!component.created_ || component.destroyed_ || !component.enabled_) continue;
        Dispatch("GUI", [&] { component.OnGui(); });
    }
}

void SceneObject::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    active_ = false;
    SceneManager::Pass pass(Manager());
    // No component can join from here on (AddComponent refuses), so the list stays as it is.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        auto& component = *components_[i];
        component.destroyed_ = true;
        if (component.created_) Dispatch("destruction", [&] { component.OnDestroy(); });
        // Pending steps of the component end here, before it is freed: none can resume on it later.
        component.lifetime_.End();
    }
    components_.clear();
}

}  // namespace Engine
