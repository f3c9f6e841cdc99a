// The tables on the generated 1M-row balance sheet (about 100 MB). `HandLoadLibcsv` is the peer: the
// same records filled by code written for this one record type over libcsv, with no reflection, no
// binding by name and no conversion registry, which is what a loader that knows nothing but the
// sheet could do at best. `SkippedSheet` loads 1 GB of rows that the define column all skips, made
// on the fly, and reports the process's peak resident memory. The loads are first loads: freeing the
// records of an earlier load is left out of the measure; run it alone
// (--benchmark_filter=SkippedSheet) so that nothing else has raised the peak.
#include "benchsheet/BalanceSheet.h"

#include "tessel/data/Attributes.h"
#include "tessel/data/Record.h"
#include "tessel/data/Table.h"

#include "runtime/Assembly.h"
#include "runtime/MemoryStream.h"

#include <benchmark/benchmark.h>
#include <csv.h>
#include <malloc.h>
#include <sys/resource.h>

#include <charconv>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using Tessel::Data::SerializeFieldAttribute;

class Hero : public Tessel::Data::Record {
public:
    std::int32_t id = 0;
    std::int32_t lv = 0;
    std::int32_t count = 0;
    float rate = 0;
    double weight = 0;
    std::string name;
    std::vector<std::int32_t> tags;
    std::string note;

    static void Register(Runtime::Assembly& assembly) {
        assembly.Class<Hero>("Bench.Hero")
            .Base<Tessel::Data::Record>()
            .Field("id", &Hero::id).Attribute(SerializeFieldAttribute())
            .Field("lv", &Hero::lv).Attribute(SerializeFieldAttribute())
            .Field("count", &Hero::count).Attribute(SerializeFieldAttribute())
            .Field("rate", &Hero::rate).Attribute(SerializeFieldAttribute())
            .Field("weight", &Hero::weight).Attribute(SerializeFieldAttribute())
            .Field("name", &Hero::name).Attribute(SerializeFieldAttribute())
            .Field("tags", &Hero::tags).Attribute(SerializeFieldAttribute())
            .Field("note", &Hero::note).Attribute(SerializeFieldAttribute());
    }
};

class HeroTable : public Tessel::Data::Table<Hero> {};

// glibc gives the freed records of one load back to the kernel or not depending on how the heap lies,
// and the next load then faults them in again: that swings a load by half either way. Keeping the heap
// makes every load, ours and the peer's, measure its own work (as the records benchmark does).
const bool heapKept = [] {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return true;
}();

void Setup() {
    static const bool registered = [] {
        Tessel::Data::InitData();
        Hero::Register(Runtime::RegisterAssembly("Bench.Tables"));
        return true;
    }();
    (void)registered;
}

const std::vector<std::uint8_t>& Sheet() {
    static const std::vector<std::uint8_t> sheet = BenchSheet::MakeSheet(1'000'000);
    return sheet;
}

void LoadCsv(benchmark::State& state) {
    Setup();
    const auto& sheet = Sheet();
    std::int32_t loaded = 0;
    for (auto _ : state) {
        // A first load: the records of a table loaded before are freed outside the measure.
        auto table = std::make_unique<HeroTable>();
        BenchSheet::ViewStream stream(sheet);
        table->LoadCSV(stream);
        loaded = table->Count();
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    if (loaded != 1'000'000) state.SkipWithError("the sheet did not load whole");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sheet.size()));
}
BENCHMARK(LoadCsv)->Unit(benchmark::kMillisecond);

struct HandRow {
    std::int32_t id = 0;
    std::int32_t lv = 0;
    std::int32_t count = 0;
    float rate = 0;
    double weight = 0;
    std::string name;
    std::vector<std::int32_t> tags;
    std::string note;
};

struct HandLoad {
    std::vector<std::shared_ptr<HandRow>> rows;
    std::shared_ptr<HandRow> row;
    int column = 0;
    int record = 0;

    template <class V>
    static void Number(const char* text, std::size_t size, V& out) {
        std::from_chars(text, text + size, out);
    }

    void Cell(const char* text, std::size_t size) {
        if (record < 4) return;  // the names and header rows
        if (!row) row = std::make_shared<HandRow>();
        switch (column++) {
            case 1: Number(text, size, row->id); break;
            case 2: Number(text, size, row->lv); break;
            case 3: Number(text, size, row->count); break;
            case 4: Number(text, size, row->rate); break;
            case 5: Number(text, size, row->weight); break;
            case 6: row->name.assign(text, size); break;
            case 7:
                for (std::size_t start = 0; start < size;) {
                    std::size_t end = start;
                    while (end < size && text[end] != ';') ++end;
                    std::int32_t tag = 0;
                    Number(text + start, end - start, tag);
                    row->tags.push_back(tag);
                    start = end + 1;
                }
                break;
            case 8: row->note.assign(text, size); break;
            default: break;
        }
    }
    void End() {
        if (row) rows.push_back(std::move(row));
        column = 0;
        ++record;
    }
};

int NoSpace(unsigned char) { return 0; }

void HandLoadLibcsv(benchmark::State& state) {
    const auto& sheet = Sheet();
    std::vector<std::uint8_t> block(std::size_t{64} << 10);
    std::size_t loaded = 0;
    for (auto _ : state) {
        csv_parser parser;
        csv_init(&parser, 0);
        csv_set_space_func(&parser, NoSpace);
        auto load = std::make_unique<HandLoad>();
        BenchSheet::ViewStream stream(sheet);
        const auto onCell = [](void* text, std::size_t size, void* data) {
            static_cast<HandLoad*>(data)->Cell(static_cast<const char*>(text), size);
        };
        const auto onRecord = [](int, void* data) { static_cast<HandLoad*>(data)->End(); };
        while (const std::size_t n = stream.Read(block)) csv_parse(&parser, block.data(), n, onCell, onRecord, load.get());
        csv_fini(&parser, onCell, onRecord, load.get());
        csv_free(&parser);
        loaded = load->rows.size();
        state.PauseTiming();
        load.reset();
        state.ResumeTiming();
    }
    if (loaded != 1'000'000) state.SkipWithError("the sheet did not load whole");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sheet.size()));
}
BENCHMARK(HandLoadLibcsv)->Unit(benchmark::kMillisecond);

HeroTable& LoadedTable() {
    Setup();
    static HeroTable table;
    if (table.Count() == 0) {
        BenchSheet::ViewStream stream(Sheet());
        table.LoadCSV(stream);
    }
    return table;
}

void SaveBinary(benchmark::State& state) {
    HeroTable& table = LoadedTable();
    std::size_t bytes = 0;
    for (auto _ : state) {
        Runtime::MemoryStream file;
        table.SaveBinary(file);
        bytes = file.Bytes().size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["records_per_second"] =
        benchmark::Counter(static_cast<double>(table.Count()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(SaveBinary)->Unit(benchmark::kMillisecond);

void LoadBinary(benchmark::State& state) {
    HeroTable& source = LoadedTable();
    Runtime::MemoryStream saved;
    source.SaveBinary(saved);
    const std::vector<std::uint8_t>& file = saved.Bytes();
    std::int32_t loaded = 0;
    for (auto _ : state) {
        auto table = std::make_unique<HeroTable>();
        BenchSheet::ViewStream stream(file);
        table->LoadBinary(stream);
        loaded = table->Count();
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    if (loaded != source.Count()) state.SkipWithError("the file did not load whole");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
    state.counters["records_per_second"] =
        benchmark::Counter(static_cast<double>(loaded), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(LoadBinary)->Unit(benchmark::kMillisecond);

double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

void SkippedSheet(benchmark::State& state) {
    Setup();
    const double before = PeakResidentMegabytes();
    constexpr std::uint64_t sheetBytes = std::uint64_t{1} << 30;
    HeroTable table;
    for (auto _ : state) {
        BenchSheet::SkippedRowsStream stream(sheetBytes);
        table.LoadCSV(stream);
        if (table.Count() != 0) state.SkipWithError("a skipped row was loaded");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sheetBytes));
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
    state.counters["peak_rss_growth_MB"] = PeakResidentMegabytes() - before;
}
BENCHMARK(SkippedSheet)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
