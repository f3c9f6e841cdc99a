#include "tessel/data/Table.h"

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

#include <fmt/format.h>

#include <optional>

namespace Tessel::Data {

namespace {

// Reads the sheet's records after the reader is open; true when the sheet ran to its end.
bool ReadRows(Csv::Reader& reader, const Runtime::Type& recordType, Detail::TableRecords& records) {
    if (!reader.Read()) return false;
    const auto names = reader.Cells();
    const std::size_t columns = names.size();
    Runtime::Array<std::optional<std::string>> nameTexts(columns);
    for (std::size_t i = 0; i < columns; ++i) nameTexts[i] = std::string(names[i]);
    // Bound once: every data row reuses the binding by position.
    const std::vector<std::optional<MemberInfoEx>> members = *MemberInfoEx::GetMembers(&recordType, &nameTexts);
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
            if (members[i]) members[i]->SetValue(record, cells[i]);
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
    // The count is not trusted for room: a damaged one ends at the end of the stream.
    for (std::int32_t i = 0; i < count; ++i) records.Add(Serialization::ReadRecord(reader, recordType));
}

void SaveBinaryTable(Runtime::Stream& stream, const TableRecords& records) {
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
