// Interning as a table loader does it: a cell text in a buffer, interned by view. Hits find a pooled
// value, in a pool small enough to stay in cache and in one that is not; misses add a new value each
// time. All run from one thread and from eight at once on one pool. Beside them, the same work on TBB's
// concurrent_unordered_set of shared texts, for the ratios scripts/bench-hotpaths.sh prints: all hits,
// and nine hits in ten with a new value in the tenth.
#include "tessel/StringPool.h"

#include <benchmark/benchmark.h>
#include <oneapi/tbb/concurrent_unordered_set.h>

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

constexpr int StepsPerThread = 400000;
constexpr int PooledValues = 1000;

// The texts one thread interns: the pooled values in turn, from a start of its own; with `withMisses`
// every tenth is a value no other thread offers.
std::vector<std::string> StepTexts(int thread, bool withMisses) {
    std::vector<std::string> texts;
    texts.reserve(StepsPerThread);
    for (int i = 0; i < StepsPerThread; ++i) {
        if (withMisses && i % 10 == 9)
            texts.push_back("new-" + std::to_string(thread) + "-" + std::to_string(i));
        else
            texts.push_back("cell-" + std::to_string((thread * 125 + i) % PooledValues));
    }
    return texts;
}

struct TextEqual {
    using is_transparent = void;
    static std::string_view View(std::string_view text) { return text; }
    static std::string_view View(const std::shared_ptr<const std::string>& text) { return *text; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return View(a) == View(b);
    }
};
struct TextHash {
    using is_transparent = void;
    using transparent_key_equal = TextEqual;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    std::size_t operator()(const std::shared_ptr<const std::string>& text) const { return (*this)(std::string_view(*text)); }
};
using TbbSet = tbb::concurrent_unordered_set<std::shared_ptr<const std::string>, TextHash, TextEqual>;

std::unique_ptr<Tessel::StringPool> stepPool;
std::unique_ptr<TbbSet> stepSet;

void NewStepPools(const benchmark::State&) {
    stepPool = std::make_unique<Tessel::StringPool>();
    stepSet = std::make_unique<TbbSet>();
    for (int i = 0; i < PooledValues; ++i) {
        const std::string text = "cell-" + std::to_string(i);
        stepPool->Intern(std::string_view(text));
        stepSet->insert(std::make_shared<const std::string>(text));
    }
}
void DropStepPools(const benchmark::State&) {
    stepPool.reset();
    stepSet.reset();
}

std::shared_ptr<const std::string> TbbIntern(TbbSet& set, std::string_view text) {
    const auto found = set.find(text);
    if (found != set.end()) return *found;
    return *set.insert(std::make_shared<const std::string>(text)).first;
}

template <bool WithMisses>
void InternSteps(benchmark::State& state) {
    const std::vector<std::string> texts = StepTexts(state.thread_index(), WithMisses);
    std::size_t next = 0;
    for (auto _ : state) benchmark::DoNotOptimize(stepPool->Intern(std::string_view(texts[next++])));
    state.SetItemsProcessed(state.iterations());
}

template <bool WithMisses>
void TbbInternSteps(benchmark::State& state) {
    const std::vector<std::string> texts = StepTexts(state.thread_index(), WithMisses);
    std::size_t next = 0;
    for (auto _ : state) benchmark::DoNotOptimize(TbbIntern(*stepSet, texts[next++]));
    state.SetItemsProcessed(state.iterations());
}

void InternAllHits(benchmark::State& state) { InternSteps<false>(state); }
void TbbInternAllHits(benchmark::State& state) { TbbInternSteps<false>(state); }
void InternNinetyPercentHits(benchmark::State& state) { InternSteps<true>(state); }
void TbbInternNinetyPercentHits(benchmark::State& state) { TbbInternSteps<true>(state); }

#define TESSEL_STEP_BENCH(name) \
    BENCHMARK(name)->Setup(NewStepPools)->Teardown(DropStepPools)->Iterations(StepsPerThread)->Threads(1)->Threads(8)->UseRealTime()
TESSEL_STEP_BENCH(InternAllHits);
TESSEL_STEP_BENCH(TbbInternAllHits);
TESSEL_STEP_BENCH(InternNinetyPercentHits);
TESSEL_STEP_BENCH(TbbInternNinetyPercentHits);

}  // namespace
