// The running engine: the player loop and everything it owns. One player is current at a time; the
// static facades (application, resources, splash) read it.
//
// One frame: take the frame length from the clock; advance the splash; the update phase (systems in the
// order they were added, then waiting tasks); the GUI pass of every component; the end of the frame
// (queued scene loads, then the quit request).
#pragma once

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/FrameTime.h"
#include "engine/LoadHooks.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/SplashScreen.h"
#include "engine/System.h"
#include "tasks/Scheduler.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

namespace Engine {

struct PlayerSettings {
    RuntimePlatform platform = RuntimePlatform::Android;
    std::filesystem::path persistentDataPath;
    double splashSeconds = 2.0;
};

class Player {
public:
    Player(PlayerSettings settings, std::unique_ptr<Clock> clock);
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;
    ~Player();

    // The current player; raises std::logic_error when there is none.
    static Player& Current();
    static Player* TryCurrent();

    // Starts the player: runs the before-splash hooks, shows the splash screen and loads `firstScene`.
    void Start(std::unique_ptr<Scene> firstScene);
    // Runs one frame. Returns false once the application has quit.
    bool RunFrame();
    // Runs `count` frames (or fewer if the application quits).
    void RunFrames(int count);
    // Runs frames until `seconds` of scaled time have passed (or the application quits).
    void RunFor(double seconds);

    // True when nothing is left that a later frame would do: no waiting task, no busy system, no
    // queued scene load.
    bool IsIdle() const;
    bool HasQuit() const { return quit_; }

    const PlayerSettings& Settings() const { return settings_; }
    const FrameTime& Time() const { return time_; }
    void SetTimeScale(double scale) { time_.timeScale = scale; }
    SceneManager& Scenes() { return scenes_; }
    Resources& BuiltInResources() { return resources_; }
    SplashScreen& Splash() { return splash_; }
    LoadHooks& Hooks() { return hooks_; }
    Tasks::Scheduler& Scheduler() { return scheduler_; }

    void RequestQuit() { quitRequested_ = true; }
    bool IsQuitRequested() const { return quitRequested_; }

    // A layer that runs the GUI pass once per GUI event of the frame installs a driver; it calls `pass`
    // for each event. Without a driver the pass runs once per frame. An empty driver removes it.
    using GuiDriver = std::function<void(const std::function<void()>& pass)>;
    void SetGuiDriver(GuiDriver driver) { guiDriver_ = std::move(driver); }

    // The system of type T, added on first use.
    template <class T>
    T& GetSystem() {
        for (auto& entry : systems_)
            if (entry.type == typeid(T)) return static_cast<T&>(*entry.system);
        auto system = std::make_unique<T>();
        T& added = *system;
        systems_.push_back({typeid(T), std::move(system)});
        return added;
    }

private:
    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<System> system;
    };

    PlayerSettings settings_;
    std::unique_ptr<Clock> clock_;
    FrameTime time_;
    SceneManager scenes_;
    Resources resources_;
    SplashScreen splash_;
    LoadHooks hooks_;
    Tasks::Scheduler scheduler_;
    std::vector<SystemEntry> systems_;
    GuiDriver guiDriver_;
    Player* previous_ = nullptr;
    Tasks::Scheduler* previousScheduler_ = nullptr;
    bool quitRequested_ = false;
    bool quit_ = false;
};

}  // namespace Engine
