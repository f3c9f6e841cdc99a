// Writing and reading a million variable-length integers through a memory stream, the shape of a
// binary table load: the per-byte steps of the buffered writer and reader are what is measured. The
// byte rate counts the encoded bytes.
#include "runtime/MemoryStream.h"
#include "tessel/BinaryRWUtils.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr std::size_t valueCount = 1'000'000;

// Values whose encoded size is spread evenly from 1 to 5 bytes (state.range(0) == 0), or all of
// size state.range(0).
std::vector<std::uint32_t> Values(std::int64_t size) {
    std::mt19937 random(42);
    std::vector<std::uint32_t> values(valueCount);
    for (std::uint32_t& value : values) {
        const int bytes = size == 0 ? static_cast<int>(random() % 5) + 1 : static_cast<int>(size);
        const std::uint32_t low = bytes == 1 ? 0 : 1u << (7 * (bytes - 1));
        const std::uint32_t high = bytes == 5 ? 0xFFFFFFFFu : (1u << (7 * bytes)) - 1;
        value = low + static_cast<std::uint32_t>(random() % (std::uint64_t{high} - low + 1));
    }
    return values;
}

std::vector<std::uint8_t> Encoded(const std::vector<std::uint32_t>& values) {
    Runtime::MemoryStream stream;
    {
        Runtime::BinaryWriter writer(stream);
        for (const std::uint32_t value : values) Tessel::BinaryRWUtils::WriteUIntV(writer, value);
    }
    return stream.Bytes();
}

void WriteVarints(benchmark::State& state) {
    const std::vector<std::uint32_t> values = Values(state.range(0));
    const std::size_t bytes = Encoded(values).size();
    // The stream is written over from the start each time, so that its growth stays out of the figure.
    Runtime::MemoryStream stream;
    for (auto _ : state) {
        stream.SetPosition(0);
        {
            Runtime::BinaryWriter writer(stream);
            for (const std::uint32_t value : values) Tessel::BinaryRWUtils::WriteUIntV(writer, value);
        }
        benchmark::DoNotOptimize(stream.Bytes().data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(valueCount));
}
BENCHMARK(WriteVarints)->ArgName("bytes")->Arg(0)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

void ReadVarints(benchmark::State& state) {
    const std::vector<std::uint8_t> encoded = Encoded(Values(state.range(0)));
    Runtime::MemoryStream stream(encoded);
    for (auto _ : state) {
        stream.SetPosition(0);
        Runtime::BinaryReader reader(stream);
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < valueCount; ++i) sum += Tessel::BinaryRWUtils::ReadUIntV(reader);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(encoded.size()));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(valueCount));
}
BENCHMARK(ReadVarints)->ArgName("bytes")->Arg(0)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
