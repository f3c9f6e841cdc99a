// Where the player loop takes the length of each frame from: real time for the program, a manual clock
// that tests step frame by frame.
#pragma once

#include <chrono>

namespace Engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds of unscaled time since the previous call (the first call measures from construction).
    virtual double NextFrameDelta() = 0;
};

class RealClock final : public Clock {
public:
    RealClock() : last_(std::chrono::steady_clock::now()) {}
    double NextFrameDelta() override {
        auto now = std::chrono::steady_clock::now();
        double delta = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        return delta;
    }

private:
    std::chrono::steady_clock::time_point last_;
};

// Every frame lasts `frameDelta` seconds until the test chooses another length.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double frameDelta = 1.0 / 60) : frameDelta_(frameDelta) {}
    void SetFrameDelta(double seconds) { frameDelta_ = seconds; }
    double NextFrameDelta() override { return frameDelta_; }

private:
    double frameDelta_;
};

}  // namespace Engine
