// The package manager's state in the player: its packages and settings, and the operations, downloads
// and loads it moves on once per frame in the update phase.
#pragma once

#include "assets/PackageManager.h"
#include "engine/System.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Assets::Detail {

// Something the manager moves on each frame until it says it has finished.
class Stepper {
public:
    virtual ~Stepper() = default;
    // `now` is the player's unscaled time. Returns true once there is nothing more to do.
    virtual bool Step(double now) = 0;
};

class ManagerSystem final : public Engine::System {
public:
    static ManagerSystem& Current();
    static double Now();

    void Update(const Engine::FrameTime& time) override;
    bool IsBusy() const override;

    // Moved on while someone else holds it: dropping the last reference ends it.
    void Add(const std::shared_ptr<Stepper>& stepper) { weak_.push_back(stepper); }
    // Moved on until it has finished, held by the manager.
    void Keep(std::shared_ptr<Stepper> stepper) { kept_.push_back(std::move(stepper)); }

    bool initialised = false;
    PackageManager::Logger logger;
    std::map<std::string, std::shared_ptr<Package>, std::less<>> packages;
    std::shared_ptr<AssetPackage> defaultPackage;
    bool webFileCache = true;
    std::shared_ptr<Stepper> loadQueue;  // the waiting asset loads, while there are any

private:
    std::vector<std::weak_ptr<Stepper>> weak_;
    std::vector<std::shared_ptr<Stepper>> kept_;
};

}  // namespace Assets::Detail
