// Worker threads for short jobs off the main thread. Every job is joined by `WaitAll` (the player does
// it when it shuts down), so no job outlives the player.
#pragma once

#include <functional>

namespace Engine {

class Workers {
public:
    // Starts `job` on a worker thread and returns at once. An error escaping the job is dropped.
    static void Run(std::function<void()> job);
    // Waits until every job started so far has finished.
    static void WaitAll();
};

}  // namespace Engine
