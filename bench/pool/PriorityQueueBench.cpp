// A million random ints through the priority queue: one at a time in and out, and loaded in bulk. The
// standard library's heap queue runs the same work for scale: ours pays a virtual comparer call per
// comparison.
#include "tessel/PriorityQueue.h"

#include <benchmark/benchmark.h>

#include <queue>
#include <random>
#include <vector>

namespace {

constexpr int ItemCount = 1000000;

const std::vector<int>& Items() {
    static const std::vector<int> items = [] {
        std::mt19937 random(7);
        std::vector<int> made(ItemCount);
        for (int& item : made) item = static_cast<int>(random());
        return made;
    }();
    return items;
}

void Enqueue(benchmark::State& state) {
    for (auto _ : state) {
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
        for (int item : Items()) queue.Enqueue(item);
        state.ResumeTiming();
        while (!queue.IsEmpty()) benchmark::DoNotOptimize(queue.Dequeue());
    }
    state.SetItemsProcessed(state.iterations() * ItemCount);
}
BENCHMARK(Dequeue)->Unit(benchmark::kMillisecond);

void BulkLoad(benchmark::State& state) {
    for (auto _ : state) {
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
    state.SetItemsProcessed(state.iterations() * ItemCount);
}
BENCHMARK(EnqueueDequeue)->Unit(benchmark::kMillisecond);

void StdEnqueueDequeue(benchmark::State& state) {
    for (auto _ : state) {
        std::priority_queue<int> queue;
        for (int item : Items()) queue.push(item);
        while (!queue.empty()) {
            benchmark::DoNotOptimize(queue.top());
            queue.pop();
        }
    }
    state.SetItemsProcessed(state.iterations() * ItemCount);
}
BENCHMARK(StdEnqueueDequeue)->Unit(benchmark::kMillisecond);

}  // namespace
