// A table: all records of one record type in load order, filled from a CSV sheet or from the binary
// table file (a variable-length record count, then the records in their binary form) and saved in the
// binary form. `Table<>` handles any table without knowing its record type; `Table<T>` owns the
// records of record type T.
//
// Game code derives its tables from Table<T> (or from the keyed tables), which hook into every load
// through the virtual Clear (run first) and OnLoaded (run after a completed load). Nothing here locks:
// a table is loaded and read on one thread at a time.
#pragma once

#include "runtime/Errors.h"
#include "runtime/Instance.h"
#include "runtime/Object.h"
#include "runtime/TextEncoding.h"
#include "runtime/TypeOf.h"

#include "tessel/data/Keys.h"
#include "tessel/data/Record.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Runtime {
class Stream;
}

namespace Tessel {
class StringPool;
}

namespace Tessel::Data {

namespace Detail {
// The records of a table as the loaders and the saver see them, so that the reading and writing live
// once in the library and not in every Table<T>.
class TableRecords {
public:
    // A new record, through the record type's public parameterless constructor, not kept yet: a
    // record that fails to load is dropped.
    virtual Runtime::Instance NewRecord() = 0;
    // Appends the record NewRecord made last.
    virtual void KeepRecord() = 0;
    // Makes room for `count` more records, which the caller knows the stream can hold.
    virtual void Reserve(std::size_t count) = 0;
    virtual std::size_t Size() const = 0;
    virtual Runtime::Object At(std::size_t index) const = 0;

protected:
    ~TableRecords() = default;
};

// Replaces nothing: appends the sheet's data rows to `records`, and closes `stream` on every path.
// True when the sheet was read to its end past all header rows (the load is complete).
bool LoadSheet(Runtime::Stream& stream, const Runtime::Type& recordType, TableRecords& records);
// Appends the records of a binary table file; `stream` stays open after the last byte read.
void LoadBinaryTable(Runtime::Stream& stream, const Runtime::Type& recordType, TableRecords& records);
// Writes the binary table file of `records`; `stream` stays open after the last byte written. Raises
// InvalidOperationError, before writing anything, for more records that take no bytes than a load
// reads back.
void SaveBinaryTable(Runtime::Stream& stream, const Runtime::Type& recordType, const TableRecords& records);
}  // namespace Detail

// The untyped table: what any table offers without its record type, the settings all tables share
// (Table<>::Config) and the static state they share.
template <>
class Table<void> {
public:
    // Settings shared by all tables; any code may change them at any time. The sheet settings are
    // read at the start of each LoadCSV.
    struct Config {
        // Copied by each table when it is made; nothing reads the copy.
        static inline bool StringPooling = true;
        // Read by nothing.
        static inline bool LookupWarning = false;
        // Leading records of a sheet that are not data, the names row included.
        static inline std::int32_t CsvHeaderCount = 4;
        // The names-row text (compared exactly) that marks the define column: a data row whose cell
        // there starts with '#' is left out.
        static inline std::string CsvDefineField = "#tmpl";
    };

    virtual ~Table() = default;
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // The record type's name without its namespace.
    virtual std::string GetName() const;
    const Runtime::Type& GetRecordType() const { return _recordType; }
    // Whether the record type implements INest.
    bool HasNestRecord() const;

    virtual std::int32_t Count() const = 0;
    // The record at `index`, boxed. Raises ArgumentOutOfRangeError outside 0 to Count() - 1.
    virtual Runtime::Object GetRecordAt(std::int32_t index) const = 0;
    virtual void Clear() = 0;
    // Replaces the records with the data rows of a CSV sheet, and closes `stream` whatever happens.
    // The first record names the members the columns fill; CsvHeaderCount - 1 more records are
    // skipped; each later record is one record of the table unless the define column leaves it out.
    // Raises IndexOutOfRangeError for an empty column name or a row with more cells than names,
    // Csv::BadDataError for bad quoting, and the cell conversion's errors; the records read before
    // an error stay, and OnLoaded then does not run. A sheet that ends before its data rows loads
    // nothing and does not run OnLoaded either.
    virtual void LoadCSV(Runtime::Stream& stream) = 0;
    // Raises NotImplementedError: tables are not written back as sheets.
    virtual void SaveCSV(Runtime::Stream& stream) = 0;
    // Replaces the records with those of a binary table file; `stream` stays open, after the last
    // byte read. The reader's errors propagate with the records read before them kept; a count of
    // records that take no bytes above 1,024 raises IOError before any record is made.
    virtual void LoadBinary(Runtime::Stream& stream) = 0;
    // Writes the binary table file; `stream` stays open, after the last byte written. Records that take
    // no bytes (no serialized members) are read back at most 1,024 to a file, so a table of more of
    // them raises InvalidOperationError before writing anything.
    virtual void SaveBinary(Runtime::Stream& stream) = 0;

    // Empties the pool shared by all tables.
    static void ClearStringPool();

protected:
    explicit Table(const Runtime::Type& recordType);

    // Runs after every completed load; does nothing here.
    virtual void OnLoaded() {}
    // Does nothing: loaded texts are kept as the conversions made them.
    void InternStrings() {}

    bool _stringPooling;
    const Runtime::Type& _recordType;

    // The pool shared by all tables, made on first use; only ClearStringPool uses it.
    static StringPool& _commonStringPool();
    // The text encoding of binary tables, and the default decoding of sheets (a byte-order mark at
    // their start selects another).
    static constexpr Runtime::TextEncoding utf8 = Runtime::TextEncoding::Utf8();
    static constexpr Runtime::TextEncoding utf8bom = Runtime::TextEncoding::Utf8WithByteOrderMark();
};

// The records of record type T (derived from Record), in load order. T needs a public parameterless
// constructor for the loads: without one, the first record to be made raises the runtime's
// InvalidOperationError.
template <class T>
class Table : public Table<> {
    static_assert(std::is_base_of_v<Record, T>, "the records of a table derive from Record");

public:
    std::int32_t Count() const override { return static_cast<std::int32_t>(_data.size()); }
    Runtime::Object GetRecordAt(std::int32_t index) const override {
        if (index < 0 || index >= Count())
            throw Runtime::ArgumentOutOfRangeError("record " + std::to_string(index) + " of a table of " +
                                                   std::to_string(Count()));
        return Runtime::Box(_data[static_cast<std::size_t>(index)]);
    }
    // The records themselves, not a copy: later loads show through it.
    virtual const std::vector<std::shared_ptr<T>>& RawData() const { return _data; }

    void Clear() override { _data.clear(); }
    void LoadCSV(Runtime::Stream& stream) override {
        Clear();
        Records records(_data);
        if (Detail::LoadSheet(stream, _recordType, records)) OnLoaded();
    }
    void SaveCSV(Runtime::Stream&) override {
        throw Runtime::NotImplementedError("a table cannot be saved as a CSV sheet");
    }
    void LoadBinary(Runtime::Stream& stream) override {
        Clear();
        Records records(_data);
        Detail::LoadBinaryTable(stream, _recordType, records);
        OnLoaded();
    }
    void SaveBinary(Runtime::Stream& stream) override {
        Records records(_data);
        Detail::SaveBinaryTable(stream, _recordType, records);
    }

protected:
    Table() : Table<>(Runtime::TypeOf<T>()) {}

    std::vector<std::shared_ptr<T>> _data;

private:
    class Records final : public Detail::TableRecords {
    public:
        explicit Records(std::vector<std::shared_ptr<T>>& data) : data_(data) {}
        Runtime::Instance NewRecord() override {
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
                next_ = std::make_shared<T>();
            } else {
                (void)Runtime::TypeOf<T>().CreateDefault();  // raises the runtime's error for such a type
                throw Runtime::InvalidOperationError(Runtime::TypeOf<T>().Name() + " has no public parameterless constructor");
            }
            return Runtime::Instance::Of(*next_);
        }
        void KeepRecord() override { data_.push_back(std::move(next_)); }
        void Reserve(std::size_t count) override { data_.reserve(data_.size() + count); }
        std::size_t Size() const override { return data_.size(); }
        Runtime::Object At(std::size_t index) const override { return Runtime::Box(data_[index]); }

    private:
        std::vector<std::shared_ptr<T>>& data_;
        std::shared_ptr<T> next_;
    };
};

}  // namespace Tessel::Data
