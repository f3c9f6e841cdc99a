// A million random ints through the priority queue: one at a time in and out, and loaded in bulk; and
// a queue holding 1k or 100k items while items leave and others come in, beside std::priority_queue
// doing the same work (the ratio scripts/bench-hotpaths.sh prints).
#include "tessel/PriorityQueue.h"

#include <benchmark/benchmark.h>

#include <queue>
#include <random>
#include <vector>

namespace {

constexpr int ItemCount = 1000000;

// The fixed seed gives the same sequence in each run, and all the benchmarks here draw on this one
// vector.
const std::vector<int>& Items() {
    static const std::vector<int> items = [] {
        std::mt19937 random(7);
        std::vector<int> made(ItemCount);
        // The generator yields unsigned 32-bit values; the upper half turns negative in the cast,
        // so 4294967295 becomes -1.
        for (int& item : made) item = static_cast<int>(random());
        return made;
    }();
    return items;
}

void Enqueue(benchmark::State& state) {
    for (auto _ : state) {
        // Starting from an empty queue in each pass puts the growth of its storage into the
        // figure.
        Tessel::PriorityQueue<int> queue;
        for (int item : Items()) queue.Enqueue(item);
        benchmark::DoNotOptimize(queue.Peek());
    }
    state.SetItemsProcessed(state.iterations() * ItemCount);
}
BENCHMARK(Enqueue)->Unit(benchmark::kMillisecond);

void Dequeue(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Tessel::PriorityQueue<int> queue;
        // Filling is done with the clock stopped, so the figure covers taking the items out.
        for (int item : Items()) queue.Enqueue(item);
        state.ResumeTiming();
        while (!queue.IsEmpty()) benchmark::DoNotOptimize(queue.Dequeue());
    }
    state.SetItemsProcessed(state.iterations() * ItemCount);
}
BENCHMARK(Dequeue)->Unit(benchmark::kMillisecond);

void BulkLoad(benchmark::State& state) {
    for (auto _ : state) {
        // The whole vector is handed to the constructor instead of going through Enqueue item by
        // item.
        Tessel::PriorityQueue<int> queue(true, &Items());
        benchmark::DoNotOptimize(queue.Peek());
    }
    state.SetItemsProcessed(state.iterations() * ItemCount);
}
BENCHMARK(BulkLoad)->Unit(benchmark::kMillisecond);

void EnqueueDequeue(benchmark::State& state) {
    for (auto _ : state) {
        Tessel::PriorityQueue<int> queue;
        for (int item : Items()) queue.Enqueue(item);
        while (!queue.IsEmpty()) benchmark::DoNotOptimize(queue.Dequeue());
    }
    // An item here stands for one insertion and one removal together.
    state.SetItemsProcessed(state.iterations() * ItemCount);
}
BENCHMARK(EnqueueDequeue)->Unit(benchmark::kMillisecond);

void StdEnqueueDequeue(benchmark::State& state) {
    for (auto _ : state) {
        std::priority_queue<int> queue;
        for (int item : Items()) queue.push(item);
        while (!queue.empty()) {
            // The standard queue splits removal in two: top() refers to an element inside the
            // queue, so it has to be read before pop() destroys it.
            benchmark::DoNotOptimize(queue.top());
            queue.pop();
        }
    }
    state.SetItemsProcessed(state.iterations() * ItemCount);
}
BENCHMARK(StdEnqueueDequeue)->Unit(benchmark::kMillisecond);

// Holds state.range(0) items; each step takes the top item out and puts a new one in.
constexpr int HoldSteps = 1000000;

// The queue is filled once and lives across all passes, so neither filling nor growth is timed.
// Each step removes before it adds: with 1000 held, the size drops to 999 and returns to 1000.
void HoldQueue(benchmark::State& state) {
    const auto held = static_cast<std::size_t>(state.range(0));
    const std::vector<int>& items = Items();
    Tessel::PriorityQueue<int> queue;
    for (std::size_t i = 0; i < held; ++i) queue.Enqueue(items[i]);
    for (auto _ : state) {
        for (int step = 0; step < HoldSteps; ++step) {
            benchmark::DoNotOptimize(queue.Dequeue());
            // The step indexes the shared items directly, so HoldSteps must not exceed ItemCount.
            // The walk starts at index 0 again, so the values used for filling come in a second
            // time.
            queue.Enqueue(items[static_cast<std::size_t>(step)]);
        }
    }
    state.SetItemsProcessed(state.iterations() * HoldSteps);
}
BENCHMARK(HoldQueue)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Follows HoldQueue step for step, with the same fill and the same incoming values; a change to
// one has to be made in the other for the ratio to keep its meaning.
void StdHoldQueue(benchmark::State& state) {
    const auto held = static_cast<std::size_t>(state.range(0));
    const std::vector<int>& items = Items();
    std::priority_queue<int> queue;
    for (std::size_t i = 0; i < held; ++i) queue.push(items[i]);
    for (auto _ : state) {
        for (int step = 0; step < HoldSteps; ++step) {
            benchmark::DoNotOptimize(queue.top());
            queue.pop();
            queue.push(items[static_cast<std::size_t>(step)]);
        }
    }
    state.SetItemsProcessed(state.iterations() * HoldSteps);
}
BENCHMARK(StdHoldQueue)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
