// Reading the generated 1M-row balance sheet (about 100 MB) record by record: our reader, and libcsv
// over the same bytes. Both see every cell; neither converts one.
#include "benchsheet/BalanceSheet.h"
#include "csv/Reader.h"

#include <benchmark/benchmark.h>
#include <csv.h>

#include <cstdint>
#include <vector>

namespace {

// The sheet is built on the first call and then kept, so the second benchmark reads the same
// bytes. Callers fetch it before their loop, which keeps the generation out of the timing.
const std::vector<std::uint8_t>& Sheet() {
    static const std::vector<std::uint8_t> sheet = BenchSheet::MakeSheet(1'000'000);
    return sheet;
}

void CsvReaderSheet(benchmark::State& state) {
    const auto& sheet = Sheet();
    for (auto _ : state) {
        // A stream that has reached its end gives no more bytes, so each pass needs a new one. It
        // views the sheet without copying it.
        BenchSheet::ViewStream stream(sheet);
        Csv::Reader reader(stream, ",");
        std::size_t cells = 0;
        std::size_t bytes = 0;
        while (reader.Read()) {
            cells += reader.Cells().size();
            for (const auto cell : reader.Cells()) bytes += cell.size();
        }
        benchmark::DoNotOptimize(cells);
        benchmark::DoNotOptimize(bytes);
    }
    // The size counts the header lines too, not just the data rows.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sheet.size()));
}
BENCHMARK(CsvReaderSheet)->Unit(benchmark::kMillisecond);

struct Counts {
    std::size_t cells = 0;
    std::size_t bytes = 0;
    std::size_t records = 0;
};

// libcsv trims spaces and tabs around cells unless told that no character is a space.
int NoSpace(unsigned char) { return 0; }

void LibcsvSheet(benchmark::State& state) {
    const auto& sheet = Sheet();
    std::vector<std::uint8_t> block(std::size_t{64} << 10);
    for (auto _ : state) {
        csv_parser parser;
        csv_init(&parser, 0);
        csv_set_space_func(&parser, NoSpace);
        Counts counts;
        BenchSheet::ViewStream stream(sheet);
        // libcsv takes plain function pointers, so the lambdas capture nothing and the totals
        // travel through the data pointer.
        const auto onCell = [](void*, std::size_t size, void* data) {
            auto* c = static_cast<Counts*>(data);
            ++c->cells;
            c->bytes += size;
        };
        const auto onRecord = [](int, void* data) { ++static_cast<Counts*>(data)->records; };
        while (const std::size_t n = stream.Read(block)) csv_parse(&parser, block.data(), n, onCell, onRecord, &counts);
        // A cell or record may be cut by the end of a block; the parser keeps its state between
        // calls, and this call closes a last record without a newline.
        csv_fini(&parser, onCell, onRecord, &counts);
        csv_free(&parser);
        benchmark::DoNotOptimize(counts);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sheet.size()));
}
BENCHMARK(LibcsvSheet)->Unit(benchmark::kMillisecond);

}  // namespace
