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
    SceneManager() = default;
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Queues `scene` to be loaded at the end of the current frame.
    std::shared_ptr<SceneLoad> LoadScene(std::unique_ptr<Scene> scene, LoadSceneMode mode);
    // Loads `scene` now: for the first scene, before the loop runs. Asked for during a pass (below), the
    // load happens when the pass ends. The scene stays valid until it is unloaded.
    Scene& LoadSceneNow(std::unique_ptr<Scene> scene, LoadSceneMode mode);

    const std::vector<std::unique_ptr<Scene>>& LoadedScenes() const { return loaded_; }
    std::size_t ObjectCount() const;
    SceneObject* FindObject(std::string_view name) const;

    // Called after each scene has loaded.
    void AddLoadedListener(std::function<void(Scene&)> listener);

    bool HasPendingLoads() const { return !pending_.empty(); }
    // The end-of-frame step: loads what was queued, in order.
    void ProcessPendingLoads();
    // Unloads every scene (at shutdown); during a pass, when it ends.
    void UnloadAll();

    // A pass of the engine over scenes, objects or components: the update phase, the GUI pass, creation
    // and destruction events, a load or an unload. A scene change asked for while one runs (a
    // `LoadSceneNow` or `UnloadAll` from a handler or a task) would free what the pass walks or runs
    // on, so it waits until the outermost pass ends, and then runs in the order asked.
    class Pass {
    public:
        explicit Pass(SceneManager* manager) : manager_(manager) {
            if (manager_ != nullptr) ++manager_->passDepth_;
        }
        ~Pass() {
            if (manager_ != nullptr && --manager_->passDepth_ == 0) manager_->RunDeferred();
        }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        SceneManager* manager_;
    };

private:
    struct Pending {
        std::unique_ptr<Scene> scene;
        LoadSceneMode mode;
        std::shared_ptr<SceneLoad> operation;
    };
    // A change held back until the passes end: a load (with its scene) or, without one, an unload.
    struct Deferred {
        std::unique_ptr<Scene> scene;
        LoadSceneMode mode;
    };
    Scene& Load(std::unique_ptr<Scene> scene, LoadSceneMode mode);
    void Unload();
    void RunDeferred() noexcept;

    std::vector<std::unique_ptr<Scene>> loaded_;
    std::vector<Pending> pending_;
    std::vector<Deferred> deferred_;
    std::vector<std::function<void(Scene&)>> listeners_;
    int passDepth_ = 0;
    bool runningDeferred_ = false;
};

}  // namespace Engine
