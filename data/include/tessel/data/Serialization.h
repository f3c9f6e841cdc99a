// The compact binary form of records: a record is its serialized members one after the other, in
// the order MemberInfoEx::GetSerializeFields gives, with no header, name, tag or length. Each value is
// written by the codec registered for its exact type (thirteen built in: bool, char, byte, sbyte,
// short, ushort, int, uint, long, ulong, float, double, string), else by the fixed rules for
// enumerations (as int), lists (a variable-length count, then the items) and nested records
// (inline). A registered codec always wins, also over the fixed rules.
//
// Each record type's members are found once and bound to code of their C++ types, so a value of a
// built-in type costs neither a box nor a lookup; registering a codec unbinds them, and the next call
// takes the new codec. Reading never trusts a count: a list that claims more items than the bytes
// left could hold is an error before anything is made for it.
//
// Registration and serialization run on one thread at a time; nothing here locks.
#pragma once

#include "runtime/BinaryReader.h"
#include "runtime/BinaryWriter.h"
#include "runtime/Instance.h"
#include "runtime/Object.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

namespace Tessel::Data {

class Serialization {
public:
    Serialization() = delete;

    // `obj` is the boxed value; the absent value stands for none.
    using WriteFunc = std::function<void(Runtime::BinaryWriter& writer, const Runtime::Object& obj)>;
    using ReadFunc = std::function<Runtime::Object(Runtime::BinaryReader& reader)>;

    // Writes each serialized member of `record` by its declared type. Raises NullReferenceError for an
    // absent record or a nested record member that holds none, ArgumentError for a value that is not a
    // record, and the errors of WriteObject; the bytes written before the error stay written.
    static void WriteRecord(Runtime::BinaryWriter& writer, const Runtime::Object& record);
    template <class T>
    static void WriteRecord(Runtime::BinaryWriter& writer, const std::shared_ptr<T>& record) {
        // A record of exactly T needs no box to find its type.
        if constexpr (std::is_polymorphic_v<T>) {
            if (record != nullptr && typeid(*record) == typeid(T)) {
                WriteRecordAt(writer, Runtime::Instance(record.get(), Runtime::TypeOf<T>()));
                return;
            }
        }
        WriteRecord(writer, Runtime::Box(record));
    }

    // A new record of `type`, its members read in order. A type that is not a record, is abstract or
    // has no public parameterless constructor fails before anything is read. End of the stream raises
    // the reader's EndOfStreamError, a damaged count or length IOError or FormatError; no partial
    // record is returned.
    static Runtime::Object ReadRecord(Runtime::BinaryReader& reader, const Runtime::Type& type);
    template <class T>
    static std::shared_ptr<T> ReadRecord(Runtime::BinaryReader& reader) {
        // The record is made as the type's description would make it, with no box around it.
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            auto record = std::make_shared<T>();
            ReadRecordAt(reader, Runtime::Instance(record.get(), Runtime::TypeOf<T>()));
            return record;
        } else {
            return Runtime::Unbox<std::shared_ptr<T>>(ReadRecord(reader, Runtime::TypeOf<T>()));
        }
    }

    // Writes `obj` by `type`: its codec, else the enumeration, list or record rule. Raises Error
    // "Serialization.WriteObject(<name>) writeFunc not found" for any other type (arrays,
    // dictionaries, other classes), OverflowError for an enumeration value beyond 32 bits, and what
    // the codec raises (NullReferenceError for an absent value of a value type, InvalidCastError for
    // a value of another type, ArgumentError for an absent text or a lone surrogate char).
    static void WriteObject(Runtime::BinaryWriter& writer, const Runtime::Object& obj, const Runtime::Type& type);
    // Reads a value of `type` by the same rules; Error "Serialization.ReadObject(<name>) readFunc not
    // found" for a type they do not cover. A list comes back as a new list of the type named.
    static Runtime::Object ReadObject(Runtime::BinaryReader& reader, const Runtime::Type& type);

    // The item count, then each item by `elementType`; an absent list writes count 0.
    static void WriteList(Runtime::BinaryWriter& writer, const Runtime::Object& list, const Runtime::Type& elementType);
    // Clears `list` and fills it with the items read, or, when it holds no list or a fixed-length one,
    // replaces it by a new growable list of `elementType` first. A negative count reads no items.
    // Raises IOError, before any item is read, for a count larger than the bytes left could hold (each
    // item taken at its fewest bytes), and for more than 1,024 records that take no bytes at all.
    static void ReadList(Runtime::BinaryReader& reader, Runtime::Object& list, const Runtime::Type& elementType);

    // Sets the codec of exactly `type`, replacing any earlier one, for every later call.
    static void Register(const Runtime::Type& type, WriteFunc writeFunc, ReadFunc readFunc);
    template <class T>
    static void Register(WriteFunc writeFunc, ReadFunc readFunc) {
        Register(Runtime::TypeOf<T>(), std::move(writeFunc), std::move(readFunc));
    }

    // While it lives, codecs may be registered freely; when it ends, every codec is again the one it
    // was when the scope began (the built-in ones with their fast paths included). For tests, so that
    // a test that replaces codecs leaves the next one the same registry.
    class CodecScope {
    public:
        CodecScope();
        ~CodecScope();
        CodecScope(const CodecScope&) = delete;
        CodecScope& operator=(const CodecScope&) = delete;

    private:
        std::function<void()> restore_;
    };

private:
    static void WriteRecordAt(Runtime::BinaryWriter& writer, Runtime::Instance record);
    // Reads the members of `record`, a new record of exactly its type.
    static void ReadRecordAt(Runtime::BinaryReader& reader, Runtime::Instance record);
};

}  // namespace Tessel::Data
