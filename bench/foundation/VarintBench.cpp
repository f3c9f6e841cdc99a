// Writing and reading a million variable-length integers through a memory stream, the shape of a
// binary table load, beside protobuf's coded streams and a plain decode loop over the same bytes (the
// peers the ratios of scripts/bench-hotpaths.sh are taken against). The byte rate counts the encoded
// bytes.
#include "runtime/MemoryStream.h"
#include "tessel/BinaryRWUtils.h"

#include <benchmark/benchmark.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace {

constexpr std::size_t valueCount = 1'000'000;

// state.range(0): 0 spreads the encoded size evenly from 1 to 5 bytes, 90 makes nine values in ten
// one byte long and the rest 2 to 5 bytes, and 1 to 5 make every value that long.
std::vector<std::uint32_t> Values(std::int64_t shape) {
    std::mt19937 random(42);
    std::vector<std::uint32_t> values(valueCount);
    for (std::uint32_t& value : values) {
        int bytes = static_cast<int>(shape);
        if (shape == 0) bytes = static_cast<int>(random() % 5) + 1;
        if (shape == 90) bytes = random() % 10 != 0 ? 1 : static_cast<int>(random() % 4) + 2;
        const std::uint32_t low = bytes == 1 ? 0 : 1u << (7 * (bytes - 1));
        const std::uint32_t high = bytes == 5 ? 0xFFFFFFFFu : (1u << (7 * bytes)) - 1;
        value = low + static_cast<std::uint32_t>(random() % (std::uint64_t{high} - low + 1));
    }
    return values;
}

struct Data {
    std::vector<std::uint32_t> values;
    std::vector<std::uint8_t> encoded;
};

const Data& DataOf(std::int64_t shape) {
    static std::map<std::int64_t, Data> made;
    Data& data = made[shape];
    if (data.values.empty()) {
        data.values = Values(shape);
        Runtime::MemoryStream stream;
        {
            Runtime::BinaryWriter writer(stream);
            for (const std::uint32_t value : data.values) Tessel::BinaryRWUtils::WriteUIntV(writer, value);
        }
        data.encoded = stream.Bytes();
    }
    return data;
}

void Count(benchmark::State& state, const Data& data) {
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.encoded.size()));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(valueCount));
}

void WriteVarints(benchmark::State& state) {
    const Data& data = DataOf(state.range(0));
    // The stream is written over from the start each time, so that its growth stays out of the figure.
    Runtime::MemoryStream stream;
    for (auto _ : state) {
        stream.SetPosition(0);
        {
            Runtime::BinaryWriter writer(stream);
            for (const std::uint32_t value : data.values) Tessel::BinaryRWUtils::WriteUIntV(writer, value);
        }
        benchmark::DoNotOptimize(stream.Bytes().data());
    }
    Count(state, data);
}
BENCHMARK(WriteVarints)->ArgName("shape")->Arg(0)->Arg(90)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

// protobuf's writer into a buffer of the same block size as ours, handed to a string as ours hands
// its blocks to the memory stream.
void ProtobufWriteVarints(benchmark::State& state) {
    const Data& data = DataOf(state.range(0));
    std::string out;
    for (auto _ : state) {
        out.clear();
        {
            google::protobuf::io::StringOutputStream stream(&out);
            google::protobuf::io::CodedOutputStream coded(&stream);
            for (const std::uint32_t value : data.values) coded.WriteVarint32(value);
        }
        benchmark::DoNotOptimize(out.data());
    }
    Count(state, data);
}
BENCHMARK(ProtobufWriteVarints)->ArgName("shape")->Arg(0)->Arg(90)->Unit(benchmark::kMillisecond);

void ReadVarints(benchmark::State& state) {
    const Data& data = DataOf(state.range(0));
    Runtime::MemoryStream stream(data.encoded);
    for (auto _ : state) {
        stream.SetPosition(0);
        Runtime::BinaryReader reader(stream);
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < valueCount; ++i) sum += Tessel::BinaryRWUtils::ReadUIntV(reader);
        benchmark::DoNotOptimize(sum);
    }
    Count(state, data);
}
BENCHMARK(ReadVarints)->ArgName("shape")->Arg(0)->Arg(90)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

void ProtobufReadVarints(benchmark::State& state) {
    const Data& data = DataOf(state.range(0));
    for (auto _ : state) {
        google::protobuf::io::CodedInputStream coded(data.encoded.data(), static_cast<int>(data.encoded.size()));
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < valueCount; ++i) {
            std::uint32_t value = 0;
            coded.ReadVarint32(&value);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    Count(state, data);
}
BENCHMARK(ProtobufReadVarints)->ArgName("shape")->Arg(0)->Arg(90)->Unit(benchmark::kMillisecond);

// The plainest decode: a pointer over the bytes in memory, no stream and no end checks.
void ScalarLoopReadVarints(benchmark::State& state) {
    const Data& data = DataOf(state.range(0));
    for (auto _ : state) {
        const std::uint8_t* p = data.encoded.data();
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < valueCount; ++i) {
            std::uint32_t value = 0;
            int shift = 0;
            std::uint8_t byte = 0;
            do {
                byte = *p++;
                value |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
                shift += 7;
            } while ((byte & 0x80) != 0 && shift < 35);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    Count(state, data);
}
BENCHMARK(ScalarLoopReadVarints)->ArgName("shape")->Arg(0)->Arg(90)->Unit(benchmark::kMillisecond);

}  // namespace
