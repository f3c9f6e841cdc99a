// What a table loader pays per cell: the typed path (To<T>) for scalars, a list and a dictionary cell,
// the untyped To(text, type), and a record member set from text through the parser slot the framework
// installs. Beside each hot path runs its peer on the same texts (std::from_chars, fast_float, a
// from_chars split loop, a hand-written field assignment); scripts/bench-hotpaths.sh prints the ratios.
#include "runtime/Assembly.h"
#include "runtime/DataMember.h"
#include "tessel/Foundation.h"
#include "tessel/StringConvert.h"

#include <benchmark/benchmark.h>
#include <fast_float/fast_float.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Tessel::StringConvert;

constexpr std::size_t textCount = 1'000'000;

// A million texts made by `make` from one random source.
template <class F>
std::vector<std::string> MakeTexts(F make) {
    std::mt19937_64 random(2024);
    std::vector<std::string> texts;
    texts.reserve(textCount);
    for (std::size_t i = 0; i < textCount; ++i) texts.push_back(make(random));
    return texts;
}

// Integers of 1 to 10 digits, evenly many of each length, a third of them negative.
const std::vector<std::string>& IntTexts() {
    static const auto texts = MakeTexts([](std::mt19937_64& random) {
        const int digits = static_cast<int>(random() % 10) + 1;
        std::int64_t value = static_cast<std::int64_t>(random() % 9) + 1;
        for (int d = 1; d < digits; ++d) value = value * 10 + static_cast<std::int64_t>(random() % 10);
        if (value > 2147483647) value %= 2147483647;
        return std::to_string(random() % 3 == 0 ? -value : value);
    });
    return texts;
}

// Doubles of 17 significant digits over many magnitudes.
const std::vector<std::string>& DoubleTexts() {
    static const auto texts = MakeTexts([](std::mt19937_64& random) {
        const double mantissa = std::uniform_real_distribution<double>(1.0, 10.0)(random);
        const int exponent = static_cast<int>(random() % 40) - 20;
        char text[40];
        std::snprintf(text, sizeof text, "%.16e", (random() % 4 == 0 ? -mantissa : mantissa) * std::pow(10.0, exponent));
        return std::string(text);
    });
    return texts;
}

// Floats in their shortest form, as a sheet exported from a float column holds them.
const std::vector<std::string>& FloatTexts() {
    static const auto texts = MakeTexts([](std::mt19937_64& random) {
        const float value = std::uniform_real_distribution<float>(-1000.0f, 1000.0f)(random);
        char text[40];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        return std::string(text, end);
    });
    return texts;
}

// 16 integers of 1 to 5 digits, comma separated.
const std::vector<std::string>& ListTexts() {
    static const auto texts = [] {
        std::mt19937_64 random(7);
        std::vector<std::string> made;
        for (int i = 0; i < 4096; ++i) {
            std::string text;
            for (int item = 0; item < 16; ++item) {
                text += std::to_string(random() % 100000 >> (random() % 14));
                if (item < 15) text += ',';
            }
            made.push_back(std::move(text));
        }
        return made;
    }();
    return texts;
}

// Runs `convert(text)` over every text once per iteration and reports texts and bytes per second.
template <class F>
void OverTexts(benchmark::State& state, const std::vector<std::string>& texts, F convert) {
    Tessel::InitFoundation();
    std::int64_t bytes = 0;
    for (const std::string& text : texts) bytes += static_cast<std::int64_t>(text.size());
    for (auto _ : state) {
        for (const std::string& text : texts) convert(text);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
    state.SetBytesProcessed(state.iterations() * bytes);
}

template <class N>
N StdFromChars(const std::string& text) {
    N value{};
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

template <class N>
N FastFloat(const std::string& text) {
    N value{};
    fast_float::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

void TypedInt(benchmark::State& state) {
    OverTexts(state, IntTexts(), [](const std::string& text) { benchmark::DoNotOptimize(StringConvert::To<std::int32_t>(text)); });
}
BENCHMARK(TypedInt)->Unit(benchmark::kMillisecond);

void PeerIntFromChars(benchmark::State& state) {
    OverTexts(state, IntTexts(), [](const std::string& text) { benchmark::DoNotOptimize(StdFromChars<std::int32_t>(text)); });
}
BENCHMARK(PeerIntFromChars)->Unit(benchmark::kMillisecond);

void TypedDouble(benchmark::State& state) {
    OverTexts(state, DoubleTexts(), [](const std::string& text) { benchmark::DoNotOptimize(StringConvert::To<double>(text)); });
}
BENCHMARK(TypedDouble)->Unit(benchmark::kMillisecond);

void PeerDoubleFastFloat(benchmark::State& state) {
    OverTexts(state, DoubleTexts(), [](const std::string& text) { benchmark::DoNotOptimize(FastFloat<double>(text)); });
}
BENCHMARK(PeerDoubleFastFloat)->Unit(benchmark::kMillisecond);

void TypedFloat(benchmark::State& state) {
    OverTexts(state, FloatTexts(), [](const std::string& text) { benchmark::DoNotOptimize(StringConvert::To<float>(text)); });
}
BENCHMARK(TypedFloat)->Unit(benchmark::kMillisecond);

void PeerFloatFastFloat(benchmark::State& state) {
    OverTexts(state, FloatTexts(), [](const std::string& text) { benchmark::DoNotOptimize(FastFloat<float>(text)); });
}
BENCHMARK(PeerFloatFastFloat)->Unit(benchmark::kMillisecond);

void TypedText(benchmark::State& state) {
    OverTexts(state, FloatTexts(), [](const std::string& text) { benchmark::DoNotOptimize(StringConvert::To<std::string>(text)); });
}
BENCHMARK(TypedText)->Unit(benchmark::kMillisecond);

void UntypedInt(benchmark::State& state) {
    const Runtime::Type* type = &Runtime::TypeOf<std::int32_t>();
    OverTexts(state, IntTexts(), [type](const std::string& text) { benchmark::DoNotOptimize(StringConvert::To(text, type)); });
}
BENCHMARK(UntypedInt)->Unit(benchmark::kMillisecond);

// A list cell of 16 integers into a list that is reused from cell to cell, as a record's member is.
void TypedListOf16Ints(benchmark::State& state) {
    std::vector<std::int32_t> list;
    OverTexts(state, ListTexts(), [&list](const std::string& text) {
        StringConvert::To(text, list);
        benchmark::DoNotOptimize(list.data());
    });
}
BENCHMARK(TypedListOf16Ints);

void UntypedListOf16Ints(benchmark::State& state) {
    const Runtime::Type* type = &Runtime::TypeOf<std::vector<std::int32_t>>();
    OverTexts(state, ListTexts(), [type](const std::string& text) { benchmark::DoNotOptimize(StringConvert::To(text, type)); });
}
BENCHMARK(UntypedListOf16Ints);

// The hand-written split: from_chars over each piece between the list separators, into a reused list.
void PeerListSplitLoop(benchmark::State& state) {
    std::vector<std::int32_t> list;
    OverTexts(state, ListTexts(), [&list](const std::string& text) {
        list.clear();
        const char* p = text.data();
        const char* const end = p + text.size();
        while (p < end) {
            const char* stop = p;
            while (stop < end && *stop != ',' && *stop != ';') ++stop;
            if (stop > p) {
                std::int32_t value = 0;
                std::from_chars(p, stop, value);
                list.push_back(value);
            }
            p = stop + 1;
        }
        benchmark::DoNotOptimize(list.data());
    });
}
BENCHMARK(PeerListSplitLoop);

// A dictionary cell of 8 text keys to integers.
void TypedDictionaryOf8(benchmark::State& state) {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> made;
        for (int i = 0; i < 1024; ++i) {
            std::string text;
            for (int entry = 0; entry < 8; ++entry)
                text += "key" + std::to_string(entry) + ":" + std::to_string((i + 1) * (entry + 7) % 1000) + (entry < 7 ? ";" : "");
            made.push_back(std::move(text));
        }
        return made;
    }();
    std::unordered_map<std::string, std::int32_t> dictionary;
    OverTexts(state, texts, [&dictionary](const std::string& text) {
        StringConvert::To(text, dictionary);
        benchmark::DoNotOptimize(dictionary.size());
    });
}
BENCHMARK(TypedDictionaryOf8);

struct Row {
    std::int32_t id = 0;
    double weight = 0;
};

const Runtime::FieldInfo& RowField(const char* name) {
    static const bool registered = [] {
        Runtime::RegisterAssembly("Bench.Convert").Class<Row>("Bench.Convert.Row").Field("id", &Row::id).Field("weight", &Row::weight);
        return true;
    }();
    (void)registered;
    return *Runtime::TypeOf<Row>().GetField(name, Runtime::BindingFlags::Instance | Runtime::BindingFlags::Public);
}

// An int and a double member set from cells through the runtime's parser slots, which InitFoundation
// fills, beside the same cells read by hand straight into the field.
void MemberSetIntFromText(benchmark::State& state) {
    Tessel::InitFoundation();
    const Runtime::FieldInfo& id = RowField("id");
    Row row;
    const Runtime::Instance target = Runtime::Instance::Of(row);
    OverTexts(state, IntTexts(), [&](const std::string& text) {
        id.SetText(target, text);
        benchmark::DoNotOptimize(row.id);
    });
}
BENCHMARK(MemberSetIntFromText)->Unit(benchmark::kMillisecond);

void PeerMemberIntByHand(benchmark::State& state) {
    Row row;
    OverTexts(state, IntTexts(), [&](const std::string& text) {
        std::from_chars(text.data(), text.data() + text.size(), row.id);
        benchmark::DoNotOptimize(row.id);
    });
}
BENCHMARK(PeerMemberIntByHand)->Unit(benchmark::kMillisecond);

void MemberSetDoubleFromText(benchmark::State& state) {
    Tessel::InitFoundation();
    const Runtime::FieldInfo& weight = RowField("weight");
    Row row;
    const Runtime::Instance target = Runtime::Instance::Of(row);
    OverTexts(state, DoubleTexts(), [&](const std::string& text) {
        weight.SetText(target, text);
        benchmark::DoNotOptimize(row.weight);
    });
}
BENCHMARK(MemberSetDoubleFromText)->Unit(benchmark::kMillisecond);

void PeerMemberDoubleByHand(benchmark::State& state) {
    Row row;
    OverTexts(state, DoubleTexts(), [&](const std::string& text) {
        std::from_chars(text.data(), text.data() + text.size(), row.weight);
        benchmark::DoNotOptimize(row.weight);
    });
}
BENCHMARK(PeerMemberDoubleByHand)->Unit(benchmark::kMillisecond);

}  // namespace
