// The typed path (MemberAccess<int>::Set) and the text path with a parser slot are what a table loader
// uses per cell; the boxed path (DataMember::SetValue) is the untyped interface. All three set the same
// int field of a registered record.
#include "runtime/Assembly.h"
#include "runtime/DataMember.h"
#include "runtime/TextParser.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Row {
    std::int32_t id = 0;
    std::string name;
};

const Runtime::FieldInfo& IdField() {
    static const Runtime::FieldInfo* const field = [] {
        Runtime::RegisterAssembly("Bench.Records").Class<Row>("Bench.Row").Field("id", &Row::id).Field("name", &Row::name);
        return Runtime::TypeOf<Row>().GetField("id", Runtime::BindingFlags::Instance | Runtime::BindingFlags::Public);
    }();
    return *field;
}

void TypedSet(benchmark::State& state) {
    Row row;
    const Runtime::Instance target = Runtime::Instance::Of(row);
    const auto id = IdField().As<std::int32_t>();
    std::int32_t value = 0;
    for (auto _ : state) {
        id.Set(target, ++value);
        benchmark::DoNotOptimize(row.id);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TypedSet);

void BoxedSet(benchmark::State& state) {
    Row row;
    const Runtime::Instance target = Runtime::Instance::Of(row);
    const Runtime::FieldInfo& id = IdField();
    std::int32_t value = 0;
    for (auto _ : state) {
        id.SetValue(target, Runtime::Box(++value));
        benchmark::DoNotOptimize(row.id);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BoxedSet);

const std::vector<std::string>& Cells() {
    static const std::vector<std::string> cells = [] {
        std::vector<std::string> made;
        for (int i = 0; i < 1024; ++i) made.push_back(std::to_string(i * 7919 % 100000));
        return made;
    }();
    return cells;
}

// Sets the int member from the cell texts in turn, counting cells and bytes.
void SetFromCells(benchmark::State& state) {
    Row row;
    const Runtime::Instance target = Runtime::Instance::Of(row);
    const Runtime::FieldInfo& id = IdField();
    const auto& cells = Cells();
    std::size_t i = 0;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const std::string& cell = cells[i++ & 1023];
        id.SetText(target, cell);
        bytes += static_cast<std::int64_t>(cell.size());
        benchmark::DoNotOptimize(row.id);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(bytes);
}

// A cell text through a parser installed in the int slot, as the framework installs its own.
void TextSetWithParserSlot(benchmark::State& state) {
    Runtime::TextParser<std::int32_t>::func = [](std::string_view text, std::int32_t& result) {
        result = 0;
        return std::from_chars(text.data(), text.data() + text.size(), result).ec == std::errc{};
    };
    SetFromCells(state);
    Runtime::TextParser<std::int32_t>::func = nullptr;
}
BENCHMARK(TextSetWithParserSlot);

// The same cells with no parser installed: the general conversion, boxed.
void TextSetByGeneralConversion(benchmark::State& state) {
    SetFromCells(state);
}
BENCHMARK(TextSetByGeneralConversion);

}  // namespace
