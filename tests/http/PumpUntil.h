// Drives a client the way the player loop does, but waits on socket activity between pumps instead of a
// frame, so a test finishes as soon as the transfers allow.
#pragma once

#include "http/Client.h"

#include <chrono>
#include <functional>

namespace HttpTest {

// Pumps until `done` holds; false if it still does not after `limit`, a guard against a hung test.
inline bool PumpUntil(Http::Client& client, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        client.Pump();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        client.WaitForActivity(std::chrono::milliseconds(5));
    }
}

inline bool PumpUntilDone(Http::Client& client, const Http::Request& request) {
    return PumpUntil(client, [&request] { return request.IsDone(); });
}

}  // namespace HttpTest
