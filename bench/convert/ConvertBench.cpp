// What a table loader pays per cell: the typed path (To<T>) for scalars, a list and a dictionary cell,
// the untyped To(text, type) for comparison, and a record member set from text through the parser slot
// the framework installs.
#include "runtime/Assembly.h"
#include "runtime/DataMember.h"
#include "tessel/Foundation.h"
#include "tessel/StringConvert.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Tessel::StringConvert;

// 1024 cells cycled through, so the parse does not see one text over and over.
std::vector<std::string> MakeCells(std::string (*make)(int)) {
    std::vector<std::string> cells;
    for (int i = 0; i < 1024; ++i) cells.push_back(make(i));
    return cells;
}

const std::vector<std::string>& IntCells() {
    static const auto cells = MakeCells([](int i) { return std::to_string(i * 7919 % 100000); });
    return cells;
}

const std::vector<std::string>& FloatCells() {
    static const auto cells = MakeCells([](int i) { return std::to_string(i * 7919 % 1000) + "." + std::to_string(i % 100); });
    return cells;
}

const std::vector<std::string>& ListCells() {
    static const auto cells = MakeCells([](int i) {
        std::string text;
        for (int item = 0; item < 16; ++item) text += std::to_string((i + 1) * (item + 3) % 10000) + (item < 15 ? "," : "");
        return text;
    });
    return cells;
}

const std::vector<std::string>& DictionaryCells() {
    static const auto cells = MakeCells([](int i) {
        std::string text;
        for (int entry = 0; entry < 8; ++entry)
            text += "key" + std::to_string(entry) + ":" + std::to_string((i + 1) * (entry + 7) % 1000) + (entry < 7 ? ";" : "");
        return text;
    });
    return cells;
}

// Runs `convert(cell)` over the cells and reports cells and bytes per second.
template <class F>
void OverCells(benchmark::State& state, const std::vector<std::string>& cells, F convert) {
    Tessel::InitFoundation();
    std::size_t i = 0;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const std::string& cell = cells[i++ & 1023];
        convert(cell);
        bytes += static_cast<std::int64_t>(cell.size());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(bytes);
}

void TypedInt(benchmark::State& state) {
    OverCells(state, IntCells(), [](const std::string& cell) { benchmark::DoNotOptimize(StringConvert::To<std::int32_t>(cell)); });
}
BENCHMARK(TypedInt);

void TypedFloat(benchmark::State& state) {
    OverCells(state, FloatCells(), [](const std::string& cell) { benchmark::DoNotOptimize(StringConvert::To<float>(cell)); });
}
BENCHMARK(TypedFloat);

void TypedText(benchmark::State& state) {
    OverCells(state, FloatCells(), [](const std::string& cell) { benchmark::DoNotOptimize(StringConvert::To<std::string>(cell)); });
}
BENCHMARK(TypedText);

void UntypedInt(benchmark::State& state) {
    const Runtime::Type* type = &Runtime::TypeOf<std::int32_t>();
    OverCells(state, IntCells(), [type](const std::string& cell) { benchmark::DoNotOptimize(StringConvert::To(cell, type)); });
}
BENCHMARK(UntypedInt);

// A list cell of 16 integers into a list that is reused from cell to cell, as a record's member is.
void TypedListOf16Ints(benchmark::State& state) {
    std::vector<std::int32_t> list;
    OverCells(state, ListCells(), [&list](const std::string& cell) {
        StringConvert::To(cell, list);
        benchmark::DoNotOptimize(list.data());
    });
}
BENCHMARK(TypedListOf16Ints);

void UntypedListOf16Ints(benchmark::State& state) {
    const Runtime::Type* type = &Runtime::TypeOf<std::vector<std::int32_t>>();
    OverCells(state, ListCells(), [type](const std::string& cell) { benchmark::DoNotOptimize(StringConvert::To(cell, type)); });
}
BENCHMARK(UntypedListOf16Ints);

// A dictionary cell of 8 text keys to integers.
void TypedDictionaryOf8(benchmark::State& state) {
    std::unordered_map<std::string, std::int32_t> dictionary;
    OverCells(state, DictionaryCells(), [&dictionary](const std::string& cell) {
        StringConvert::To(cell, dictionary);
        benchmark::DoNotOptimize(dictionary.size());
    });
}
BENCHMARK(TypedDictionaryOf8);

struct Row {
    std::int32_t id = 0;
};

// An int member set from a cell through the runtime's parser slot, which InitFoundation fills.
void MemberSetFromText(benchmark::State& state) {
    static const Runtime::FieldInfo* const id = [] {
        Runtime::RegisterAssembly("Bench.Convert").Class<Row>("Bench.Convert.Row").Field("id", &Row::id);
        return Runtime::TypeOf<Row>().GetField("id", Runtime::BindingFlags::Instance | Runtime::BindingFlags::Public);
    }();
    Row row;
    const Runtime::Instance target = Runtime::Instance::Of(row);
    OverCells(state, IntCells(), [&](const std::string& cell) {
        id->SetText(target, cell);
        benchmark::DoNotOptimize(row.id);
    });
}
BENCHMARK(MemberSetFromText);

}  // namespace
