// A table's worth of rows (1M of them) written to and read from memory in the binary record form,
// beside protocol buffers on the same rows. items_per_second is rows per second; the size counters
// give the bytes of each form and our size over protobuf's.
#include "tessel/data/Attributes.h"
#include "tessel/data/Record.h"
#include "tessel/data/Serialization.h"

#include "rows.pb.h"
#include "runtime/Assembly.h"
#include "runtime/BinaryReader.h"
#include "runtime/BinaryWriter.h"
#include "runtime/MemoryStream.h"
#include "tessel/BinaryRWUtils.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using Tessel::Data::SerializeFieldAttribute;

class BenchRow : public Tessel::Data::Record {
public:
    std::int32_t id = 0;
    std::int32_t level = 0;
    std::int32_t score = 0;
    float rate = 0;
    double weight = 0;
    std::string name;
    std::vector<std::int32_t> tags;
    std::string desc;

    // Each member is listed here with its own serialization attribute. A member added to the class
    // has to be added here too, and to ProtoRows and its message, or the two forms no longer carry
    // the same data.
    static void Register(Runtime::Assembly& assembly) {
        assembly.Class<BenchRow>("Bench.BenchRow")
            .Base<Tessel::Data::Record>()
            .Field("id", &BenchRow::id)
            .Attribute(SerializeFieldAttribute())
            .Field("level", &BenchRow::level)
            .Attribute(SerializeFieldAttribute())
            .Field("score", &BenchRow::score)
            .Attribute(SerializeFieldAttribute())
            .Field("rate", &BenchRow::rate)
            .Attribute(SerializeFieldAttribute())
            .Field("weight", &BenchRow::weight)
            .Attribute(SerializeFieldAttribute())
            .Field("name", &BenchRow::name)
            .Attribute(SerializeFieldAttribute())
            .Field("tags", &BenchRow::tags)
            .Attribute(SerializeFieldAttribute())
            .Field("desc", &BenchRow::desc)
            .Attribute(SerializeFieldAttribute());
    }
};

// glibc gives the freed rows of one iteration back to the kernel and faults them in again in the
// next; keeping the heap makes both sides measure their own work rather than page faults.
const bool heapKept = [] {
    // The threshold is 1 GiB of free memory at the top of the heap. The call sits in the
    // initializer of a namespace-scope constant so that it takes effect before any benchmark runs.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return true;
}();

constexpr std::int32_t rowCount = 1'000'000;

// Sets up the data library and registers BenchRow before the first row exists, all inside a static
// initializer, so it happens once whichever benchmark runs first. SavedRecords and ProtoRows both
// come through here.
const std::vector<std::shared_ptr<BenchRow>>& Rows() {
    static const std::vector<std::shared_ptr<BenchRow>> rows = [] {
        Tessel::Data::InitData();
        BenchRow::Register(Runtime::RegisterAssembly("Bench.Data"));
        std::vector<std::shared_ptr<BenchRow>> made;
        made.reserve(rowCount);
        for (std::int32_t i = 0; i < rowCount; ++i) {
            auto row = std::make_shared<BenchRow>();
            row->id = 100000 + i;
            row->level = i % 100;
            // The product needs 64 bits: for the last row, 999999 * 7919 is 7918992081, beyond the
            // int32 range. The remainder, 992081, fits again.
            row->score = static_cast<std::int32_t>((std::int64_t{i} * 7919) % 1000000);
            row->rate = static_cast<float>(i % 1000) / 1000.0F;
            row->weight = static_cast<double>(i) * 0.25;
            // Names repeat after 5000 rows, so each one occurs 200 times in the table.
            row->name = "hero_" + std::to_string(i % 5000);
            // Row 1234 gets the tags 4, 34, 234 and 2.
            row->tags = {i % 10, i % 100, i % 1000, i % 7};
            row->desc = "desc of row " + std::to_string(i % 100000000);
            // Pads to a fixed length of 20. The prefix has 12 characters and the row number at
            // most 6 digits, so nothing is cut off; row 7 gets 13 characters and seven dots.
            row->desc.resize(20, '.');
            made.push_back(std::move(row));
        }
        return made;
    }();
    return rows;
}

// Copies the values out of Rows() field by field, so both forms encode identical data.
const tessel::bench::Rows& ProtoRows() {
    static const tessel::bench::Rows rows = [] {
        tessel::bench::Rows made;
        for (const auto& row : Rows()) {
            tessel::bench::Row* out = made.add_rows();
            out->set_id(row->id);
            out->set_level(row->level);
            out->set_score(row->score);
            out->set_rate(row->rate);
            out->set_weight(row->weight);
            out->set_name(row->name);
            for (std::int32_t tag : row->tags) out->add_tags(tag);
            out->set_desc(row->desc);
        }
        return made;
    }();
    return rows;
}

// A table's binary form: the row count, then the rows, from the start of `stream`.
void SaveRecords(Runtime::MemoryStream& stream) {
    // Going back to the start lets RecordsSave call this repeatedly on one stream without it
    // growing. The writer is local, so it has been destroyed before a caller looks at the stream's
    // bytes.
    stream.SetPosition(0);
    Runtime::BinaryWriter writer(stream);
    Tessel::BinaryRWUtils::WriteUIntV(writer, static_cast<std::uint32_t>(Rows().size()));
    for (const auto& row : Rows()) Tessel::Data::Serialization::WriteRecord(writer, row);
}

// The lambda returns by value, so the kept bytes are independent of the local stream they were
// written to.
const std::vector<std::uint8_t>& SavedRecords() {
    static const std::vector<std::uint8_t> bytes = [] {
        Runtime::MemoryStream stream;
        SaveRecords(stream);
        return stream.Bytes();
    }();
    return bytes;
}

const std::string& SavedProto() {
    static const std::string bytes = ProtoRows().SerializeAsString();
    return bytes;
}

// Called after the timed loop, because the first call may still have to build and encode the other
// form. A size_vs_protobuf below 1 means that our form is the smaller one.
void SetSizes(benchmark::State& state) {
    state.counters["ours_bytes"] = static_cast<double>(SavedRecords().size());
    state.counters["protobuf_bytes"] = static_cast<double>(SavedProto().size());
    state.counters["size_vs_protobuf"] =
        static_cast<double>(SavedRecords().size()) / static_cast<double>(SavedProto().size());
}

void RecordsSave(benchmark::State& state) {
    // Written over memory that is already there, as protobuf sizes its output before it writes.
    Runtime::MemoryStream stream{std::vector<std::uint8_t>(SavedRecords())};
    for (auto _ : state) {
        // The rows do not change, so each pass writes the same number of bytes over the previous
        // ones.
        SaveRecords(stream);
        benchmark::DoNotOptimize(stream.Bytes().data());
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
    SetSizes(state);
}
BENCHMARK(RecordsSave)->Unit(benchmark::kMillisecond);

void RecordsLoad(benchmark::State& state) {
    // Fetching the saved bytes goes through Rows(), so BenchRow is registered before the first
    // read even when this benchmark runs alone.
    const std::vector<std::uint8_t>& saved = SavedRecords();
    for (auto _ : state) {
        state.PauseTiming();
        // Copying the input and reserving the vector happen while the clock is stopped; the timed
        // part is decoding and creating the rows.
        auto stream = std::make_unique<Runtime::MemoryStream>(std::vector<std::uint8_t>(saved));
        std::vector<std::shared_ptr<BenchRow>> rows;
        rows.reserve(rowCount);
        state.ResumeTiming();
        {
            // The reader refers to the stream, so the inner scope ends it before the stream is
            // released below.
            Runtime::BinaryReader reader(*stream);
            const std::int32_t count = Tessel::BinaryRWUtils::ReadIntV(reader);
            for (std::int32_t i = 0; i < count; ++i)
                rows.push_back(Tessel::Data::Serialization::ReadRecord<BenchRow>(reader));
        }
        benchmark::DoNotOptimize(rows.data());
        state.PauseTiming();
        // Dropping the last pointers destroys a million rows, which would otherwise count as
        // loading time.
        rows = {};
        stream.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
    SetSizes(state);
}
BENCHMARK(RecordsLoad)->Unit(benchmark::kMillisecond);

void ProtobufSave(benchmark::State& state) {
    const tessel::bench::Rows& rows = ProtoRows();
    // The returned string is a temporary, so its allocation and release are part of each timed
    // pass.
    for (auto _ : state) benchmark::DoNotOptimize(rows.SerializeAsString());
    state.SetItemsProcessed(state.iterations() * rowCount);
    SetSizes(state);
}
BENCHMARK(ProtobufSave)->Unit(benchmark::kMillisecond);

void ProtobufLoad(benchmark::State& state) {
    const std::string& saved = SavedProto();
    for (auto _ : state) {
        // Creating the message is timed along with the parse; its destruction is not, as with the
        // rows in RecordsLoad.
        auto rows = std::make_unique<tessel::bench::Rows>();
        rows->ParseFromString(saved);
        benchmark::DoNotOptimize(rows->rows_size());
        state.PauseTiming();
        rows.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
    SetSizes(state);
}
BENCHMARK(ProtobufLoad)->Unit(benchmark::kMillisecond);

}  // namespace
