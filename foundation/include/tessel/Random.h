// A seeded pseudo-random source for game code that needs repeatable draws (shuffles among them): the
// same seed gives the same sequence of draws within one build.
#pragma once

#include "runtime/Errors.h"

#include <cstdint>
#include <random>
#include <string>

namespace Tessel {

class Random {
public:
    explicit Random(std::uint32_t seed) : engine(seed) {}

    // A uniformly drawn integer from 0 up to but excluding `n`. Raises ArgumentOutOfRangeError when `n`
    // is not positive, since no such integer exists.
    int Next(int n) {
        if (n <= 0) throw Runtime::ArgumentOutOfRangeError("cannot draw below " + std::to_string(n));
        return std::uniform_int_distribution<int>(0, n - 1)(engine);
    }

private:
    std::mt19937 engine;
};

}  // namespace Tessel
