#include "engine/Scene.h"
#include "engine/SceneManager.h"

namespace Engine {

SceneObject& Scene::CreateObject(std::string name) {
    auto object = std::make_shared<SceneObject>(std::move(name));
    objects_.push_back(object);
    if (loaded_) object->Activate();
    return *object;
}

void Scene::Load() {
    loaded_ = true;
    // Every object exists before the first creation event runs, as scene data would be.
    for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->Activate();
}

void Scene::Unload() {
    loaded_ = false;
    auto objects = std::move(objects_);
    objects_.clear();
    for (auto& object : objects) object->Destroy();
}

std::shared_ptr<SceneLoad> SceneManager::LoadScene(std::unique_ptr<Scene> scene, LoadSceneMode mode) {
    auto operation = std::make_shared<SceneLoad>();
    pending_.push_back({std::move(scene), mode, operation});
    return operation;
}

Scene& SceneManager::LoadSceneNow(std::unique_ptr<Scene> scene, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) UnloadAll();
    Scene& added = *scene;
    loaded_.push_back(std::move(scene));
    added.Load();
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i](added);
    return added;
}

std::size_t SceneManager::ObjectCount() const {
    std::size_t count = 0;
    for (const auto& scene : loaded_) count += scene->Objects().size();
    return count;
}

SceneObject* SceneManager::FindObject(std::string_view name) const {
    for (const auto& scene : loaded_)
        for (const auto& object : scene->Objects())
            if (object->Name() == name) return object.get();
    return nullptr;
}

void SceneManager::AddLoadedListener(std::function<void(Scene&)> listener) {
    listeners_.push_back(std::move(listener));
}

void SceneManager::ProcessPendingLoads() {
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& load : pending) {
        load.operation->scene_ = &LoadSceneNow(std::move(load.scene), load.mode);
        load.operation->done_ = true;
    }
}

void SceneManager::UnloadAll() {
    auto scenes = std::move(loaded_);
    loaded_.clear();
    for (auto& scene : scenes) scene->Unload();
}

}  // namespace Engine
