// Binary tables come from packages and servers: any bytes read as records or fail with an error of
// the runtime, in bounded time and memory (a damaged count allocates nothing). A record that was read
// writes back, and what it writes reads back to the same bytes.
#include "tessel/data/Attributes.h"
#include "tessel/data/Record.h"
#include "tessel/data/Serialization.h"

#include "runtime/Assembly.h"
#include "runtime/BinaryReader.h"
#include "runtime/BinaryWriter.h"
#include "runtime/Errors.h"
#include "runtime/MemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Tessel::Data::Record;
using Tessel::Data::SerializeFieldAttribute;

// Neither member is zero, so a zero-initialised Kind would name no member; Everything::kind
// therefore starts at Kind::A.
enum class Kind : std::uint8_t { A = 1, B = 2 };

class Item : public Record {
public:
    std::string name;
    std::vector<std::int16_t> tags;
    static void Register(Runtime::Assembly& assembly) {
        // Name goes through a getter and a setter while tags is bound straight to its member, so
        // one small record exercises both ways of reaching a value. Each Attribute call follows
        // the member it marks.
        assembly.Class<Item>("Fuzz.Item")
            .Base<Record>()
            .Property("Name", [](const Item& item) { return item.name; }, [](Item& item, std::string v) { item.name = std::move(v); })
            .Attribute(SerializeFieldAttribute())
            .Field("tags", &Item::tags)
            .Attribute(SerializeFieldAttribute());
    }
};

// Registers no members, so a list of these has a count with no member data behind it to limit how
// large it claims to be.
class Empty : public Record {
public:
    static void Register(Runtime::Assembly& assembly) { assembly.Class<Empty>("Fuzz.Empty").Base<Record>(); }
};

// Every value type of the form, lists of each shape, a nested record and records of its own type.
class Everything : public Record {
public:
    bool flag = false;
    char16_t letter = u'a';
    std::uint8_t byte = 0;
    std::int8_t sbyte = 0;
    std::int16_t shortValue = 0;
    std::uint16_t ushortValue = 0;
    std::int32_t intValue = 0;
    std::uint32_t uintValue = 0;
    std::int64_t longValue = 0;
    std::uint64_t ulongValue = 0;
    float single = 0;
    double twice = 0;
    std::string text;
    Kind kind = Kind::A;
    std::vector<std::int32_t> numbers;
    std::vector<std::string> texts;
    std::vector<Kind> kinds;
    // Starts as a real Item, unlike the lists below, which start empty.
    std::shared_ptr<Item> item = std::make_shared<Item>();
    std::vector<std::shared_ptr<Item>> items;
    std::vector<std::shared_ptr<Empty>> empties;
    // The type contains itself only through this list. The list starts empty, so making one
    // Everything makes no further ones; depth comes from the input alone.
    std::vector<std::shared_ptr<Everything>> children;
    std::vector<std::vector<double>> grid;

    static void Register(Runtime::Assembly& assembly) {
        auto builder = assembly.Class<Everything>("Fuzz.Everything");
        builder.Base<Record>();
        // One mark serves all the fields. The list is kept by hand: each member declared above has
        // its own Field and Attribute pair here, and a new member needs the same.
        const SerializeFieldAttribute mark;
        builder.Field("flag", &Everything::flag).Attribute(mark).Field("letter", &Everything::letter).Attribute(mark);
        builder.Field("byte", &Everything::byte).Attribute(mark).Field("sbyte", &Everything::sbyte).Attribute(mark);
        builder.Field("shortValue", &Everything::shortValue).Attribute(mark);
        builder.Field("ushortValue", &Everything::ushortValue).Attribute(mark);
        builder.Field("intValue", &Everything::intValue).Attribute(mark);
        builder.Field("uintValue", &Everything::uintValue).Attribute(mark);
        builder.Field("longValue", &Everything::longValue).Attribute(mark);
        builder.Field("ulongValue", &Everything::ulongValue).Attribute(mark);
        builder.Field("single", &Everything::single).Attribute(mark).Field("twice", &Everything::twice).Attribute(mark);
        builder.Field("text", &Everything::text).Attribute(mark).Field("kind", &Everything::kind).Attribute(mark);
        builder.Field("numbers", &Everything::numbers).Attribute(mark).Field("texts", &Everything::texts).Attribute(mark);
        builder.Field("kinds", &Everything::kinds).Attribute(mark).Field("item", &Everything::item).Attribute(mark);
        builder.Field("items", &Everything::items).Attribute(mark).Field("empties", &Everything::empties).Attribute(mark);
        builder.Field("children", &Everything::children).Attribute(mark).Field("grid", &Everything::grid).Attribute(mark);
    }
};

// The braces evaluate in order, so the lambda in the first element registers everything before the
// second element asks for Everything's type. The array is a function-local static, so registration
// runs once, on the first input, and later calls only return the pointer.
const Runtime::Type* const* RecordTypes() {
    static const Runtime::Type* const types[] = {
        [] {
            Tessel::Data::InitData();
            auto& assembly = Runtime::RegisterAssembly("Fuzz.Records");
            // Kind, Item and Empty are registered ahead of Everything, whose fields use them.
            assembly.Enum<Kind>("Fuzz.Kind").Member("A", Kind::A).Member("B", Kind::B);
            Item::Register(assembly);
            Empty::Register(assembly);
            Everything::Register(assembly);
            return &Runtime::TypeOf<Item>();
        }(),
        &Runtime::TypeOf<Everything>(),
    };
    return types;
}

// Writes the records back to back with no count in front, the layout ReadAll expects. Nothing is
// caught here, so a record that was read but cannot be written ends the run as a failure.
std::vector<std::uint8_t> WriteAll(const std::vector<Runtime::Object>& records) {
    Runtime::MemoryStream stream;
    {
        // The inner scope destroys the writer before the bytes are taken from the stream.
        Runtime::BinaryWriter writer(stream);
        for (const Runtime::Object& record : records) Tessel::Data::Serialization::WriteRecord(writer, record);
    }
    return stream.Bytes();
}

// Reads records until no byte is left. A record joins the list only after ReadRecord returns, so
// one that fails halfway is dropped whole. The loop ends only if each read consumes a byte or
// throws; Empty is reached only inside Everything, never as the top-level type.
std::vector<Runtime::Object> ReadAll(std::vector<std::uint8_t> bytes, const Runtime::Type& type) {
    Runtime::MemoryStream stream(std::move(bytes));
    std::vector<Runtime::Object> records;
    Runtime::BinaryReader reader(stream);
    try {
        while (reader.CanRead(1)) records.push_back(Tessel::Data::Serialization::ReadRecord(reader, type));
    } catch (const Runtime::Error&) {
        // Damaged bytes: the records before them stand.
    }
    return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // An even first byte picks Item and an odd one Everything: 6 gives index 0, 7 gives index 1.
    // The byte is not part of the record data.
    const Runtime::Type& type = *RecordTypes()[data[0] % 2];
    // A one-byte input leaves an empty range, which gives no records, writes nothing and passes
    // the check below.
    const std::vector<Runtime::Object> records = ReadAll({data + 1, data + size}, type);
    // Reading settles every value (a long form of a number, a damaged character), so what the
    // records write is their own form and reads back to itself.
    const std::vector<std::uint8_t> written = WriteAll(records);
    const std::vector<Runtime::Object> again = ReadAll(written, type);
    // ReadAll swallows runtime errors, so written bytes that fail to read back show up as a
    // smaller count. The second test compares bytes and not values, so a NaN, which is unequal to
    // itself, still matches.
    if (again.size() != records.size() || WriteAll(again) != written) std::abort();
    return 0;
}
