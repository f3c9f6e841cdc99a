// Loaded scenes and scene loading. A load asked for during a frame happens at the end of that frame,
// outside every component event and task, so that destroying the old scenes never pulls an object out
// from under running code.
#pragma once

#include "engine/Scene.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace Engine {

// Single: the new scene replaces every loaded scene (their objects are destroyed). Additive: it joins them.
enum class LoadSceneMode { Single, Additive };

// A scene load in progress; done once the scene is loaded and its creation events have run.
class SceneLoad {
public:
    bool IsDone() const { return done_; }
    Scene* LoadedScene() const { return scene_; }

private:
    friend class SceneManager;
    bool done_ = false;
    Scene* scene_ = nullptr;
};

class SceneManager {
public:
    // Queues `scene` to be loaded at the end of the current frame.
    std::shared_ptr<SceneLoad> LoadScene(std::unique_ptr<Scene> scene, LoadSceneMode mode);
    // Loads `scene` at once: for the first scene, before the loop runs.
    Scene& LoadSceneNow(std::unique_ptr<Scene> scene, LoadSceneMode mode);

    const std::vector<std::unique_ptr<Scene>>& LoadedScenes() const { return loaded_; }
    std::size_t ObjectCount() const;
    SceneObject* FindObject(std::string_view name) const;

    // Called after each scene has loaded.
    void AddLoadedListener(std::function<void(Scene&)> listener);

    bool HasPendingLoads() const { return !pending_.empty(); }
    // The end-of-frame step: loads what was queued, in order.
    void ProcessPendingLoads();
    // Unloads every scene (at shutdown).
    void UnloadAll();

private:
    struct Pending {
        std::unique_ptr<Scene> scene;
        LoadSceneMode mode;
        std::shared_ptr<SceneLoad> operation;
    };
    std::vector<std::unique_ptr<Scene>> loaded_;
    std::vector<Pending> pending_;
    std::vector<std::function<void(Scene&)>> listeners_;
};

}  // namespace Engine
