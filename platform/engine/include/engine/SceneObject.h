// An object of a scene: a name, a rectangle transform and components.
#pragma once

#include "engine/Behaviour.h"
#include "engine/RectTransform.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Runtime {
class Type;
}

namespace Engine {

class Scene;
class SceneManager;

class SceneObject : public std::enable_shared_from_this<SceneObject> {
public:
    explicit SceneObject(std::string name) : name_(std::move(name)), transform_(*this) {}
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& Name() const { return name_; }
    RectTransform& Transform() { return transform_; }
    bool IsDestroyed() const { return destroyed_; }

    // Adds a component. On an object of a loaded scene its creation event runs at once; otherwise it runs
    // when the scene is loaded, after the scene's data (public fields) has been set. Raises
    // Runtime::InvalidOperationError on an object that is destroyed or being destroyed.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        if (destroyed_) RefuseComponent();
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        T& added = *component;
        Attach(std::move(component));
        return added;
    }

    // Adds a component of a registered type (one derived from Engine.Behaviour) made through the type
    // layer, so scene data can name a component type that a module registered. Raises
    // InvalidOperationError for a type that is no component or cannot be made without arguments.
    Behaviour& AddComponent(const Runtime::Type& type);

    template <class T>
    T* GetComponent() const {
        for (const auto& component : components_)
            if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
        return nullptr;
    }

    const std::vector<std::shared_ptr<Behaviour>>& Components() const { return components_; }

private:
    friend class Scene;
    friend class Player;
    void Activate();
    void Destroy();
    void RunGui();
    void Create(Behaviour& component);
    // Raises InvalidOperationError when the object is destroyed or being destroyed.
    void Attach(std::shared_ptr<Behaviour> component);
    [[noreturn]] void RefuseComponent() const;
    // The scene manager whose scene holds this object, or null.
    SceneManager* Manager() const;

    std::string name_;
    RectTransform transform_;
    std::vector<std::shared_ptr<Behaviour>> components_;
    Scene* scene_ = nullptr;
    bool active_ = false;
    bool destroyed_ = false;
};

}  // namespace Engine
