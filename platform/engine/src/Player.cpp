/*
 * Ties scenes, systems, tasks and the splash together and drives them frame by frame. `Start` runs
 * the early hooks, begins the splash and loads the first scene. Each `RunFrame` then advances
 * time, updates the splash, the systems and the tasks, runs the GUI and lastly performs queued
 * scene loads. A new player becomes the current one and remembers the one before.
 */
#include "engine/Player.h"

#include "engine/Log.h"
#include "engine/Workers.h"
#include "tasks/UnobservedErrors.h"

#include <atomic>
#include <stdexcept>

namespace Engine {
namespace {
std::atomic<Player*> current{nullptr};
}

Player::Player(PlayerSettings settings, std::unique_ptr<Clock> clock)
    : settings_(std::move(settings)), clock_(std::move(clock)), splash_(settings_.splashSeconds) {
    // Checked before the exchange below, so a missing clock leaves the current player untouched.
    if (!clock_) throw std::invalid_argument("a player needs a clock");
    previous_ = current.exchange(this);
    previousScheduler_ = Tasks::Scheduler::TryCurrent();
    Tasks::Scheduler::SetCurrent(&scheduler_);
    scheduler_.SetUnobservedErrorHandler([](std::exception_ptr error) { Log::Exception(error); });
}

Player::~Player() {
    // Objects go first: their pending tasks end with them, before the systems and the scheduler.
    scenes_.UnloadAll();
    // Jobs are joined while the systems and the scheduler still exist, since a job may use them.
    Workers::WaitAll();
    systems_.clear();
    // Players end in reverse order of their start; one that ends out of order leaves the current one be.
    if (Tasks::Scheduler::TryCurrent() == &scheduler_) Tasks::Scheduler::SetCurrent(previousScheduler_);
    Player* self = this;
    current.compare_exchange_strong(self, previous_);
}

Player& Player::Current() {
    Player* player = current.load();
    if (player == nullptr) throw std::logic_error("no player is running");
    return *player;
}

Player* Player::TryCurrent() { return current.load(); }

void Player::Start(std::unique_ptr<Scene> firstScene) {
    hooks_.Run(LoadPhase::BeforeSplashScreen);
    splash_.Begin();
    if (firstScene) scenes_.LoadSceneNow(std::move(firstScene), LoadSceneMode::Single);
}

bool Player::RunFrame() {
    if (quit_) return false;
    double unscaled = clock_->NextFrameDelta();
    time_.unscaledDeltaTime = unscaled;
    // At a scale of 0.5, a frame of 0.02 seconds adds 0.01 to `time` but 0.02 to `unscaledTime`.
    time_.deltaTime = unscaled * time_.timeScale;
    time_.unscaledTime += unscaled;
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    splash_.Update(unscaled);

    {
        // Scene changes that systems or tasks ask for wait until this pass ends, so no scene is
        // unloaded beneath them.
        SceneManager::Pass update(&scenes_);
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->Update(time_);
        scheduler_.Update(time_.deltaTime);
    }
    const std::function<void()> gui = [this] {
        // Objects created during the pass have their first GUI call in the next one.
        SceneManager::Pass pass(&scenes_);
        for (const auto& scene : scenes_.LoadedScenes()) {
            const std::size_t count = scene->Objects().size();
            for (std::size_t i = 0; i < count; ++i) scene->Objects()[i]->RunGui();
        }
    };
    if (guiDriver_) guiDriver_(gui);
    else gui();

    scenes_.ProcessPendingLoads();
    // A quit asked for during the frame still lets it finish; later calls return false before
    // doing anything.
    if (quitRequested_) quit_ = true;
    return !quit_;
}

void Player::RunFrames(int count) {
    for (int i = 0; i < count && RunFrame(); ++i) {
    }
}

void Player::RunFor(double seconds) {
    // Counts scaled time in whole frames: 1 second with steps of 0.4 runs three frames, to 1.2.
    // While the scale is zero, only a quit ends the loop.
    double end = time_.time + seconds;
    while (time_.time < end && RunFrame()) {
    }
}

bool Player::IsIdle() const {
    if (scheduler_.PendingCount() > 0 || scenes_.HasPendingLoads()) return false;
    for (const auto& entry : systems_)
        if (entry.system->IsBusy()) return false;
    return true;
}

}  // namespace Engine
