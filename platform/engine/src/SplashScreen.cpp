/*
 * Runs the splash as a small state machine that `Begin` starts and `Update` advances, while other
 * threads only leave a request in an atomic.
 */
#include "engine/SplashScreen.h"

namespace Engine {

void SplashScreen::Begin() {
    begun_ = true;
    showing_ = true;
    shown_ = 0;
}

void SplashScreen::RequestStop(SplashStopBehaviour behaviour) {
    stopThread_.store(std::this_thread::get_id());
    // Stored after the thread id, so whoever sees the request also sees who made it.
    stopRequest_.store(behaviour == SplashStopBehaviour::StopImmediate ? 2 : 1);
}

void SplashScreen::Update(double unscaledDelta) {
    if (!showing_) return;
    // A stop asked for before the splash began takes effect on its first frame.
    int request = stopRequest_.load();
    if (request == 2) {
        stoppedImmediately_ = true;
        showing_ = false;
        return;
    }
    // A negative value means no fade yet, so it starts once: frames of 0.2 leave 0.3, then 0.1,
    // and the third ends it.
    if (request == 1 && fadeLeft_ < 0) fadeLeft_ = kFadeSeconds;
    if (fadeLeft_ >= 0) {
        fadeLeft_ -= unscaledDelta;
        if (fadeLeft_ <= 0) showing_ = false;
        return;
    }
    shown_ += unscaledDelta;
    if (shown_ >= seconds_) showing_ = false;
}

}  // namespace Engine
