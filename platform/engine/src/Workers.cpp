/*
 * Keeps one thread per job in a shared list that `WaitAll` empties and joins.
 */
#include "engine/Workers.h"

#include <mutex>
#include <thread>
#include <vector>

namespace Engine {
namespace {

struct Pool {
    std::mutex mutex;
    std::vector<std::thread> threads;
};

Pool& WorkerPool() {
    static Pool pool;
    return pool;
}

}  // namespace

void Workers::Run(std::function<void()> job) {
    auto& pool = WorkerPool();
    std::lock_guard lock(pool.mutex);
    pool.threads.emplace_back([job = std::move(job)] {
        try {
            job();
        } catch (...) {
        }
    });
}

void Workers::WaitAll() {
    std::vector<std::thread> threads;
    {
        auto& pool = WorkerPool();
        std::lock_guard lock(pool.mutex);
        // Swapped out so the joins run without the lock and jobs can still call `Run`; threads
        // they add then wait for the next `WaitAll`.
        threads.swap(pool.threads);
    }
    for (auto& thread : threads) thread.join();
}

}  // namespace Engine
