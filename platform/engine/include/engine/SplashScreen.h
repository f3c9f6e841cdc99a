// The splash screen the player shows while it starts. It ends by itself after its duration, or at once
// when stopped; `Stop` may be called from any thread.
#pragma once

#include <atomic>
#include <thread>

namespace Engine {

enum class SplashStopBehaviour { FadeOut, StopImmediate };

class SplashScreen {
public:
    explicit SplashScreen(double seconds = 2.0) : seconds_(seconds) {}

    // Stops the splash screen of the current player. Thread-safe; does nothing without a player.
    static void Stop(SplashStopBehaviour behaviour);

    void Begin();
    void RequestStop(SplashStopBehaviour behaviour);
    // Advances the splash by one frame of unscaled time.
    void Update(double unscaledDelta);

    bool IsShowing() const { return showing_; }
    bool IsFinished() const { return begun_ && !showing_; }
    bool WasStoppedImmediately() const { return stoppedImmediately_; }
    std::thread::id StoppedFromThread() const { return stopThread_.load(); }

private:
    double seconds_;
    static constexpr double kFadeSeconds = 0.5;
    double shown_ = 0;
    double fadeLeft_ = -1;
    bool begun_ = false;
    bool showing_ = false;
    bool stoppedImmediately_ = false;
    std::atomic<int> stopRequest_{0};  // 0 none, 1 fade, 2 immediate
    std::atomic<std::thread::id> stopThread_{};
};

}  // namespace Engine
