// Routines a module asks the player to run while it starts, at a chosen point of the start.
#pragma once

#include <functional>
#include <vector>

namespace Engine {

enum class LoadPhase { BeforeSplashScreen };

class LoadHooks {
public:
    void Add(LoadPhase phase, std::function<void()> hook) { hooks_.push_back({phase, std::move(hook)}); }
    // Runs the hooks of `phase` in the order they were added.
    void Run(LoadPhase phase) const {
        for (const auto& entry : hooks_)
            if (entry.phase == phase) entry.hook();
    }

private:
    struct Entry {
        LoadPhase phase;
        std::function<void()> hook;
    };
    std::vector<Entry> hooks_;
};

}  // namespace Engine
