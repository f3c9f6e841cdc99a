// Binary table files come from packages and servers: any bytes load as a table or raise an error of
// the runtime, in bounded time and memory (a damaged record count makes nothing beyond what the bytes
// hold), and leave the stream open. A table that loaded saves a file that loads back to the same
// bytes. The first byte picks the record type: one with members, or one whose records take no bytes.
#include "tessel/data/Attributes.h"
#include "tessel/data/Record.h"
#include "tessel/data/Table.h"

#include "runtime/Assembly.h"
#include "runtime/Errors.h"
#include "runtime/MemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Tessel::Data::SerializeFieldAttribute;

class Row : public Tessel::Data::Record {
public:
    std::int32_t id = 0;
    std::string name;
    std::vector<std::int32_t> tags;
    double weight = 0;
};

class Blank : public Tessel::Data::Record {};

class RowTable : public Tessel::Data::Table<Row> {};
class BlankTable : public Tessel::Data::Table<Blank> {};

void Register() {
    static const bool registered = [] {
        Tessel::Data::InitData();
        auto& assembly = Runtime::RegisterAssembly("Fuzz.TableBinary");
        assembly.Class<Row>("Fuzz.Row")
            .Base<Tessel::Data::Record>()
            .Field("id", &Row::id)
            .Attribute(SerializeFieldAttribute())
            .Field("name", &Row::name)
            .Attribute(SerializeFieldAttribute())
            .Field("tags", &Row::tags)
            .Attribute(SerializeFieldAttribute())
            .Field("weight", &Row::weight)
            .Attribute(SerializeFieldAttribute());
        assembly.Class<Blank>("Fuzz.Blank").Base<Tessel::Data::Record>();
        return true;
    }();
    (void)registered;
}

bool IsOpen(const Runtime::Stream& stream) {
    try {
        (void)stream.Position();
        return true;
    } catch (const Runtime::InvalidOperationError&) {
        return false;
    }
}

// The saved file of `table` after loading `bytes`, or nothing when the load failed.
template <class TableType>
std::vector<std::uint8_t> LoadAndSave(std::vector<std::uint8_t> bytes, bool& loaded) {
    TableType table;
    Runtime::MemoryStream stream(std::move(bytes));
    loaded = false;
    try {
        table.LoadBinary(stream);
        loaded = true;
    } catch (const Runtime::Error&) {
    }
    if (!IsOpen(stream)) std::abort();
    if (!loaded) return {};
    Runtime::MemoryStream file;
    table.SaveBinary(file);
    return file.Bytes();
}

template <class TableType>
void Check(std::vector<std::uint8_t> bytes) {
    bool loaded = false;
    const std::vector<std::uint8_t> saved = LoadAndSave<TableType>(std::move(bytes), loaded);
    if (!loaded) return;
    bool again = false;
    if (LoadAndSave<TableType>(saved, again) != saved || !again) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Register();
    if (size == 0) return 0;
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    if (data[0] % 2 == 0)
        Check<RowTable>(std::move(bytes));
    else
        Check<BlankTable>(std::move(bytes));
    return 0;
}
