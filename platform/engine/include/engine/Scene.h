// A scene: a named set of scene objects, built in code or by the asset layer, then loaded.
#pragma once

#include "engine/SceneObject.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class SceneManager;

// Appended to a scene's location to name its file in a package.
inline constexpr std::string_view SceneFileExtension = ".scene";

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene() { Unload(); }

    const std::string& Name() const { return name_; }
    bool IsLoaded() const { return loaded_; }

    SceneObject& CreateObject(std::string name);
    const std::vector<std::shared_ptr<SceneObject>>& Objects() const { return objects_; }

private:
    friend class SceneManager;
    friend class Player;
    friend class SceneObject;
    void Load();
    void Unload();

    std::string name_;
    std::vector<std::shared_ptr<SceneObject>> objects_;
    SceneManager* manager_ = nullptr;  // while loaded
    bool loaded_ = false;
};

}  // namespace Engine
