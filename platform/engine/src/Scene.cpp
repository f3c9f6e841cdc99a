/*
 * Keeps the loaded scenes and controls when they may change. Outside a pass a load or unload runs
 * at once; inside one it is queued in `deferred_`, and `RunDeferred` carries it out later, in the
 * order asked. `LoadScene` instead queues in `pending_`, which the player empties at the end of a
 * frame. Unloading destroys a scene's objects before the scene itself is freed.
 */
#include "engine/Scene.h"
#include "engine/SceneManager.h"

#include "engine/Log.h"

namespace Engine {

SceneObject& Scene::CreateObject(std::string name) {
    auto object = std::make_shared<SceneObject>(std::move(name));
    object->scene_ = this;
    objects_.push_back(object);
    // In a scene not yet loaded the object stays inactive until `Load` activates it.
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
    // Taken out first, so destruction events that look at the scene find it empty.
    auto objects = std::move(objects_);
    objects_.clear();
    for (auto& object : objects) {
        object->Destroy();
        // Cleared only now: `Destroy` reaches the manager through it to open its pass.
        object->scene_ = nullptr;
    }
    manager_ = nullptr;
}

std::shared_ptr<SceneLoad> SceneManager::LoadScene(std::unique_ptr<Scene> scene, LoadSceneMode mode) {
    auto operation = std::make_shared<SceneLoad>();
    pending_.push_back({std::move(scene), mode, operation});
    return operation;
}

Scene& SceneManager::LoadSceneNow(std::unique_ptr<Scene> scene, LoadSceneMode mode) {
    Scene& added = *scene;
    if (passDepth_ > 0) {
        deferred_.push_back({std::move(scene), mode});
        // The caller gets the queued scene, whose objects are activated only once the deferred
        // load runs.
        return added;
    }
    Pass pass(this);
    return Load(std::move(scene), mode);
}

Scene& SceneManager::Load(std::unique_ptr<Scene> scene, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) Unload();
    Scene& added = *scene;
    added.manager_ = this;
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
    // Taken out before loading, so a load that a creation event asks for waits for the next call.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& load : pending) {
        load.operation->scene_ = &LoadSceneNow(std::move(load.scene), load.mode);
        load.operation->done_ = true;
    }
}

void SceneManager::UnloadAll() {
    if (passDepth_ > 0) {
        // A null scene stands for a plain unload in `RunDeferred`.
        deferred_.push_back({nullptr, LoadSceneMode::Single});
        return;
    }
    Pass pass(this);
    Unload();
}

void SceneManager::Unload() {
    auto scenes = std::move(loaded_);
    loaded_.clear();
    for (auto& scene : scenes) scene->Unload();
}

void SceneManager::RunDeferred() noexcept {
    // The changes run one after the other, each as a pass of its own; what they ask for in turn is
    // appended and run by this same loop.
    if (runningDeferred_) return;
    runningDeferred_ = true;
    for (std::size_t i = 0; i < deferred_.size(); ++i) {
        // Moved out, as running the change may append to `deferred_` while it is in use.
        Deferred change = std::move(deferred_[i]);
        try {
            Pass pass(this);
            if (change.scene) {
                Load(std::move(change.scene), change.mode);
            } else {
                Unload();
            }
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
    deferred_.clear();
    runningDeferred_ = false;
}

}  // namespace Engine
