// Sheets come from outside: loading any bytes into a table either loads records or raises one of the
// load's named errors (bad quoting, a cell without a column or an empty column name, a cell that does
// not convert), and closes the stream either way. The first byte picks the number of header rows.
#include "tessel/data/Attributes.h"
#include "tessel/data/Record.h"
#include "tessel/data/Table.h"

#include "csv/BadDataError.h"
#include "runtime/Assembly.h"
#include "runtime/Errors.h"
#include "runtime/MemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

enum class Kind : std::int32_t { None = 0, Fire = 1, Ice = 2 };

class Row : public Tessel::Data::Record {
public:
    std::int32_t id = 0;
    std::string name;
    std::vector<std::int32_t> tags;
    double weight = 0;
    Kind kind = Kind::None;
    std::int32_t kindNumber = 0;

    static void Register(Runtime::Assembly& assembly) {
        assembly.Enum<Kind>("Fuzz.Kind").Member("None", Kind::None).Member("Fire", Kind::Fire).Member("Ice", Kind::Ice);
        assembly.Class<Row>("Fuzz.Row")
            .Base<Tessel::Data::Record>()
            .Field("id", &Row::id)
            .Field("name", &Row::name)
            .Field("tags", &Row::tags)
            .Field("weight", &Row::weight)
            .Field("kind", &Row::kind)
            .Field("kindNumber", &Row::kindNumber)
            .Attribute(Tessel::Data::SerializeFieldAttribute(Runtime::TypeOf<Kind>()));
    }
};

class RowTable : public Tessel::Data::Table<Row> {};

bool IsClosed(const Runtime::Stream& stream) {
    try {
        (void)stream.Position();
        return false;
    } catch (const Runtime::InvalidOperationError&) {
        return true;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        Tessel::Data::InitData();
        Row::Register(Runtime::RegisterAssembly("Fuzz.TableCsv"));
        return true;
    }();
    (void)registered;
    if (size == 0) return 0;
    Tessel::Data::Table<>::Config::CsvHeaderCount = data[0] % 5;
    Runtime::MemoryStream stream({data + 1, data + size});
    RowTable table;
    try {
        table.LoadCSV(stream);
    } catch (const Csv::BadDataError&) {
    } catch (const Runtime::IndexOutOfRangeError&) {
    } catch (const Runtime::FormatError&) {
    } catch (const Runtime::OverflowError&) {
    } catch (const Runtime::InvalidCastError&) {
    }
    if (!IsClosed(stream)) __builtin_trap();
    return 0;
}
