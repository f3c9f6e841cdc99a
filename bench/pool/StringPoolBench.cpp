// Interning as a table loader does it: a cell text in a buffer, interned by view. Hits find a pooled
// value, in a pool small enough to stay in cache and in one that is not; misses add a new value each
// time. All run from one thread and from eight at once on one pool.
#include "tessel/StringPool.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int MissesPerThread = 200000;

template <int PooledCount>
struct HitData {
    HitData() {
        texts.reserve(PooledCount);
        for (int i = 0; i < PooledCount; ++i) {
            texts.push_back("cell-" + std::to_string(i));
            pool.Intern(std::string_view(texts.back()));
        }
    }
    Tessel::StringPool pool;
    std::vector<std::string> texts;
};

template <int PooledCount>
void InternHit(benchmark::State& state) {
    static HitData<PooledCount> data;
    // Threads start at different values so that they do not all share one instance's count.
    std::size_t next = static_cast<std::size_t>(state.thread_index()) * (PooledCount / 8);
    for (auto _ : state) {
        benchmark::DoNotOptimize(data.pool.Intern(std::string_view(data.texts[next])));
        if (++next == PooledCount) next = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_TEMPLATE(InternHit, 1000)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK_TEMPLATE(InternHit, 100000)->Threads(1)->Threads(8)->UseRealTime();

std::unique_ptr<Tessel::StringPool> missPool;

void NewMissPool(const benchmark::State&) {
    missPool = std::make_unique<Tessel::StringPool>();
}
void DropMissPool(const benchmark::State&) {
    missPool.reset();
}

void InternMiss(benchmark::State& state) {
    std::vector<std::string> texts;
    texts.reserve(MissesPerThread);
    for (int i = 0; i < MissesPerThread; ++i) {
        texts.push_back("cell-" + std::to_string(state.thread_index()) + "-" + std::to_string(i));
    }
    std::size_t next = 0;
    for (auto _ : state) benchmark::DoNotOptimize(missPool->Intern(std::string_view(texts[next++])));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(InternMiss)
    ->Setup(NewMissPool)
    ->Teardown(DropMissPool)
    ->Iterations(MissesPerThread)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime();

}  // namespace
