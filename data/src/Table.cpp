#include "tessel/data/Table.h"

#include "ItemBounds.h"
#include "tessel/BinaryRWUtils.h"
#include "tessel/StringPool.h"
#include "tessel/data/MemberInfoEx.h"
#include "tessel/data/Serialization.h"
#include "tessel/data/TableKeys.h"
#include "tessel/StringConvert.h"

#include "engine/Log.h"

#include "csv/Reader.h"
#include "runtime/Array.h"
#include "runtime/BinaryReader.h"
#include "runtime/BinaryWriter.h"
#include "runtime/Stream.h"
#include "runtime/TextParser.h"

#include <fmt/format.h>

#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace Tessel::Data {

namespace {

using CellWrite = void (*)(void* value, std::string_view text);

// What DataMember::SetText does for a field of V, on the value's own address: the text parsed first,
// so that an error leaves the field as it was.
template <class V>
void WriteCell(void* value, std::string_view text) {
    if constexpr (std::is_same_v<V, std::string>) {
        static_cast<std::string*>(value)->assign(text);
    } else {
        V parsed{};
        Runtime::ParseText(text, parsed);
        *static_cast<V*>(value) = parsed;
    }
}

struct CellType {
    const std::type_info* storage;
    CellWrite write;
};

template <class V>
constexpr CellType Cell() {
    return {&typeid(V), &WriteCell<V>};
}

constexpr CellType cellTypes[] = {
    Cell<std::int32_t>(),  Cell<std::string>(),  Cell<float>(),         Cell<double>(),        Cell<bool>(),
    Cell<std::int64_t>(),  Cell<std::uint32_t>(), Cell<std::uint64_t>(), Cell<std::int16_t>(),  Cell<std::uint16_t>(),
    Cell<std::int8_t>(),   Cell<std::uint8_t>(),  Cell<char16_t>(),
};

// A column bound to its member. A plain field of a built-in type is written where it lies in the
// record, found on the first record (every record of the table is of the one record type); the rest
// go through MemberInfoEx::SetValue.
struct Column {
    const MemberInfoEx* member = nullptr;
    CellWrite write = nullptr;
    std::ptrdiff_t offset = -1;

    void Set(Runtime::Instance record, std::string_view text) {
        if (offset >= 0) {
            write(static_cast<char*>(record.Address()) + offset, text);
            return;
        }
        if (write != nullptr) {
            if (void* value = member->Member().ValueAddress(record)) {
                offset = static_cast<char*>(value) - static_cast<char*>(record.Address());
                write(value, text);
                return;
            }
            write = nullptr;
        }
        member->SetValue(record, text);
    }
};

Column Bind(const MemberInfoEx& member) {
    Column column;
    column.member = &member;
    if (!member.isList && member.originType == nullptr)
        for (const CellType& type : cellTypes)
            if (*type.storage == member.Member().StorageType()) column.write = type.write;
    return column;
}

// Reads the sheet's records after the reader is open; true when the sheet ran to its end.
bool ReadRows(Csv::Reader& reader, const Runtime::Type& recordType, Detail::TableRecords& records) {
    if (!reader.Read()) return false;
    const auto names = reader.Cells();
    const std::size_t columns = names.size();
    Runtime::Array<std::optional<std::string>> nameTexts(columns);
    for (std::size_t i = 0; i < columns; ++i) nameTexts[i] = std::string(names[i]);
    // Bound once: every data row reuses the binding by position.
    const std::vector<std::optional<MemberInfoEx>> members = *MemberInfoEx::GetMembers(&recordType, &nameTexts);
    std::vector<Column> bound(columns);
    for (std::size_t i = 0; i < columns; ++i)
        if (members[i]) bound[i] = Bind(*members[i]);
    std::optional<std::size_t> defineColumn;
    for (std::size_t i = 0; i < columns; ++i) {
        if (names[i] == Table<>::Config::CsvDefineField) {
            defineColumn = i;
            break;
        }
    }

    for (std::int32_t header = 1; header < Table<>::Config::CsvHeaderCount; ++header)
        if (!reader.Read()) return false;

    const char comment = static_cast<char>(Record::PrefixComment);
    while (reader.Read()) {
        const auto cells = reader.Cells();
        if (defineColumn && *defineColumn < cells.size() && !cells[*defineColumn].empty() &&
            cells[*defineColumn].front() == comment)
            continue;
        const Runtime::Instance record = records.NewRecord();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i >= columns)
                throw Runtime::IndexOutOfRangeError(fmt::format("the record on line {} has {} cells, the names row {}",
                                                                reader.Line(), cells.size(), columns));
            if (bound[i].member != nullptr) bound[i].Set(record, cells[i]);
        }
        records.KeepRecord();
    }
    return true;
}

}  // namespace

StringPool& Table<>::_commonStringPool() {
    static StringPool pool;
    return pool;
}

Table<>::Table(const Runtime::Type& recordType) : _stringPooling(Config::StringPooling), _recordType(recordType) {
    InitData();
}

std::string Table<>::GetName() const { return _recordType.Name(); }

bool Table<>::HasNestRecord() const { return _recordType.Implements(Runtime::TypeOf<INest>()); }

void Table<>::ClearStringPool() { _commonStringPool().Clear(); }

namespace Detail {

bool LoadSheet(Runtime::Stream& stream, const Runtime::Type& recordType, TableRecords& records) {
    std::optional<Csv::Reader> reader;
    bool complete = false;
    try {
        reader.emplace(stream);
        complete = ReadRows(*reader, recordType, records);
    } catch (...) {
        // The load's own error is the one to report, whatever closing says.
        try {
            stream.Close();
        } catch (...) {
        }
        throw;
    }
    reader->Close();
    return complete;
}

void LoadBinaryTable(Runtime::Stream& stream, const Runtime::Type& recordType, TableRecords& records) {
    Runtime::BinaryReader reader(stream, Runtime::TextEncoding::Utf8());
    const std::int32_t count = BinaryRWUtils::ReadIntV(reader);
    if (count <= 0) return;
    if (Detail::MinBytesOf(recordType) == 0) {
        // Records that take no bytes would never reach the end of the stream: their count is capped.
        Detail::RequireRoom(reader, count, recordType, "table");
        records.Reserve(static_cast<std::size_t>(count));
    } else if (reader.CanRead(static_cast<std::uint64_t>(count) * Detail::MinBytesOf(recordType))) {
        records.Reserve(static_cast<std::size_t>(count));
    }
    // Otherwise the count is damaged, and the records before the end of the stream are what is read:
    // each takes bytes, so their number is bounded by the stream, and nothing is reserved for the rest.
    for (std::int32_t i = 0; i < count; ++i) {
        Detail::ReadRecordInto(reader, records.NewRecord());
        records.KeepRecord();
    }
}

void SaveBinaryTable(Runtime::Stream& stream, const Runtime::Type& recordType, const TableRecords& records) {
    // Refused before the first byte, so that a failed save leaves no file that reads differently.
    Detail::RequireReadable(records.Size(), recordType, "Table.SaveBinary");
    Runtime::BinaryWriter writer(stream, Runtime::TextEncoding::Utf8());
    BinaryRWUtils::WriteIntV(writer, static_cast<std::int32_t>(records.Size()));
    for (std::size_t i = 0; i < records.Size(); ++i) Serialization::WriteRecord(writer, records.At(i));
    writer.Flush();
}

void ThrowNullKey() { throw Runtime::ArgumentError("a table index takes no null key"); }

std::string KeyText(const Runtime::Object& key) { return StringConvert::ToString(key).value_or(""); }

void LogKeyError(std::string_view tableName, const std::string& keyText, std::string_view errorText) {
    Engine::Log::Error(fmt::format("{0} {1} :{2}", tableName, keyText, errorText));
}

}  // namespace Detail

}  // namespace Tessel::Data
