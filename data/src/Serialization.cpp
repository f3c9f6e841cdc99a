#include "tessel/data/Serialization.h"

#include "ItemBounds.h"
#include "ListTypes.h"
#include "ValueCodec.h"
#include "runtime/Errors.h"
#include "runtime/Instance.h"
#include "runtime/Type.h"
#include "tessel/data/MemberInfoEx.h"
#include "tessel/data/Record.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Tessel::Data {

namespace {

using Runtime::BinaryReader;
using Runtime::BinaryWriter;
using Runtime::Instance;
using Runtime::Object;
using Runtime::Type;

// Records nest inline, so a damaged stream (or a record type that holds itself) could nest them
// without end; past this depth reading and writing stop with an error instead of the stack.
constexpr int maxNesting = 128;

struct Bound;
using MemberWrite = void (*)(const Bound& member, BinaryWriter& writer, Instance target);
using MemberRead = void (*)(const Bound& member, BinaryReader& reader, Instance target);

// Offsets of a bound member before its first use, and for a member whose value has no address.
constexpr std::ptrdiff_t unlocated = -1;
constexpr std::ptrdiff_t noAddress = -2;

// One serialized member bound to the code that moves it.
struct Bound {
    const MemberInfoEx* info;
    const Runtime::DataMember* member;
    MemberWrite write;
    MemberRead read;
    // The record type of the plan, and where the member's value lies in its records, found on first
    // use (serialization runs on one thread at a time).
    const Type* owner = nullptr;
    mutable std::ptrdiff_t offset = unlocated;
};

// A record type's serialized members and their bindings, valid for one state of the codec registry.
struct Plan {
    std::shared_ptr<const std::vector<MemberInfoEx>> members;
    std::vector<Bound> bound;
    std::uint64_t version;
};

struct WriterEntry {
    Serialization::WriteFunc func;
    bool builtin;
};
struct ReaderEntry {
    Serialization::ReadFunc func;
    bool builtin;
};

struct Registry {
    std::unordered_map<const Type*, std::shared_ptr<const std::vector<MemberInfoEx>>> _serializeFields;
    std::unordered_map<const Type*, WriterEntry> _writers;
    std::unordered_map<const Type*, ReaderEntry> _readers;
    // Raised by every Register, so that bound plans are rebuilt on their next use.
    std::uint64_t version = 0;
    std::unordered_map<const Type*, const Plan*> plans;
    // The fewest bytes a value of each type takes, for the list counts; cleared by every Register.
    std::unordered_map<const Type*, std::size_t> minBytes;
    // Every plan ever made: a plan that a Register has outdated may still be walked by a call that
    // was under way (a codec that registers another), so none is freed.
    std::vector<std::unique_ptr<const Plan>> madePlans;
    // The last plan used: a table reads or writes many records of one type in a row.
    const Type* lastType = nullptr;
    const Plan* lastPlan = nullptr;
};

Registry* registry = nullptr;
Registry& MakeRegistry();

// The registry, made on first use; the making is out of line, so that every later call is one test.
inline Registry& Ready() { return registry != nullptr ? *registry : MakeRegistry(); }

// ---- Boxed built-in codecs ------------------------------------------------------------------------

template <class V>
const V& Expect(const Object& obj) {
    const Type& type = Runtime::TypeOf<V>();
    if (!obj) {
        if constexpr (std::is_same_v<V, std::string>)
            throw Runtime::ArgumentError("Serialization: a string member holds no string; the binary form has no mark for a missing text");
        else
            throw Runtime::NullReferenceError("Serialization: no value to write as " + type.Name());
    }
    if (obj.GetType() != &type)
        throw Runtime::InvalidCastError("Serialization: a value of type " + obj.GetType()->Name() + " cannot be written as " +
                                        type.Name());
    return *static_cast<const V*>(obj.Address());
}

template <class V>
void WriteBoxed(BinaryWriter& writer, const Object& obj) {
    Detail::ValueCodec<V>::Write(writer, Expect<V>(obj));
}

template <class V>
Object ReadBoxed(BinaryReader& reader) {
    return Runtime::Box<V>(Detail::ValueCodec<V>::Read(reader));
}

// ---- Typed members ----------------------------------------------------------------------------------

// The value of a field in `target`, or null for a property. The runtime finds it once; since every
// record of one type holds the field at the same offset, later records are reached without a call.
[[gnu::noinline]] void* LocateSlot(const Bound& member, Instance target) {
    if (target.GetType() == member.owner && member.offset == noAddress) return nullptr;
    void* const address = member.member->ValueAddress(target);
    if (target.GetType() == member.owner)
        member.offset = address == nullptr ? noAddress : static_cast<char*>(address) - static_cast<char*>(target.Address());
    return address;
}

template <class V>
inline V* Slot(const Bound& member, Instance target) {
    if (member.offset >= 0 && target.GetType() == member.owner) [[likely]]
        return reinterpret_cast<V*>(static_cast<char*>(target.Address()) + member.offset);
    return static_cast<V*>(LocateSlot(member, target));
}

template <class V>
void WriteTyped(const Bound& member, BinaryWriter& writer, Instance target) {
    if (const V* slot = Slot<V>(member, target)) {
        Detail::ValueCodec<V>::Write(writer, *slot);
        return;
    }
    const Runtime::MemberAccess<V> access(*member.member);
    if constexpr (std::is_trivially_copyable_v<V>) {
        Detail::ValueCodec<V>::Write(writer, access.Get(target));
    } else {
        // One buffer that keeps its capacity, so a text costs no allocation to write (serialization
        // runs on one thread at a time).
        static V value;
        access.GetInto(target, value);
        Detail::ValueCodec<V>::Write(writer, value);
    }
}

template <class V>
void ReadTyped(const Bound& member, BinaryReader& reader, Instance target) {
    if (V* slot = Slot<V>(member, target)) {
        *slot = Detail::ValueCodec<V>::Read(reader);
        return;
    }
    Runtime::MemberAccess<V>(*member.member).Set(target, Detail::ValueCodec<V>::Read(reader));
}

template <class E>
void WriteItems(BinaryWriter& writer, const std::vector<E>& list) {
    Detail::WriteVarUInt(writer, static_cast<std::uint32_t>(list.size()));
    for (const auto& item : list) Detail::ValueCodec<E>::Write(writer, item);
}

template <class E>
void WriteTypedList(const Bound& member, BinaryWriter& writer, Instance target) {
    if (const std::vector<E>* slot = Slot<std::vector<E>>(member, target)) {
        WriteItems(writer, *slot);
        return;
    }
    static std::vector<E> list;
    Runtime::MemberAccess<std::vector<E>>(*member.member).GetInto(target, list);
    WriteItems(writer, std::as_const(list));
}

// Clears `list` and reads the items into it.
template <class E>
void ReadItems(BinaryReader& reader, std::vector<E>& list) {
    list.clear();
    const std::int32_t count = Detail::ReadVarInt(reader);
    if (count > 0) {
        Detail::RequireItems(reader, count, Detail::ValueCodec<E>::minBytes);
        list.reserve(std::min<std::size_t>(static_cast<std::size_t>(count), 4096));
        for (std::int32_t i = 0; i < count; ++i) list.push_back(Detail::ValueCodec<E>::Read(reader));
    }
}

template <class E>
void ReadTypedList(const Bound& member, BinaryReader& reader, Instance target) {
    // What the constructor put into the list is dropped, as the untyped read clears it; a list is a
    // value here, so a new one stored in its place is the same as the old one refilled.
    if (std::vector<E>* slot = Slot<std::vector<E>>(member, target)) {
        ReadItems(reader, *slot);
        return;
    }
    std::vector<E> list;
    ReadItems(reader, list);
    Runtime::MemberAccess<std::vector<E>>(*member.member).Set(target, std::move(list));
}

// The member rules of WriteRecord and ReadRecord through the registry: any member type.
void WriteUntyped(const Bound& member, BinaryWriter& writer, Instance target) {
    Serialization::WriteObject(writer, member.info->GetValue(target), *member.info->memberType);
}

bool HasCodec(const Registry& state, const Type& type);

void ReadUntyped(const Bound& member, BinaryReader& reader, Instance target) {
    const MemberInfoEx& info = *member.info;
    // A list type with a codec of its own was written by that codec, so it is read by it too.
    if (info.isList && !HasCodec(Ready(), *info.memberType)) {
        Object list = info.GetValue(target);
        Serialization::ReadList(reader, list, *info.elementType);
        info.SetValue(target, list);
    } else {
        info.SetValue(target, Serialization::ReadObject(reader, *info.memberType));
    }
}

struct TypedEntry {
    const std::type_info* value;
    const std::type_info* list;
    const Type* (*type)();
    MemberWrite write;
    MemberRead read;
    MemberWrite writeList;
    MemberRead readList;
    std::size_t minBytes;
};

template <class V>
constexpr TypedEntry Typed() {
    return {&typeid(V),        &typeid(std::vector<V>), [] { return &Runtime::TypeOf<V>(); },
            &WriteTyped<V>,    &ReadTyped<V>,           &WriteTypedList<V>,
            &ReadTypedList<V>, Detail::ValueCodec<V>::minBytes};
}

// The thirteen built-in types in the order their codecs are registered.
const TypedEntry builtins[] = {
    Typed<bool>(),          Typed<char16_t>(),     Typed<std::uint8_t>(),  Typed<std::int8_t>(),  Typed<std::int16_t>(),
    Typed<std::uint16_t>(), Typed<std::int32_t>(), Typed<std::uint32_t>(), Typed<std::int64_t>(), Typed<std::uint64_t>(),
    Typed<float>(),         Typed<double>(),       Typed<std::string>(),
};

bool HasBuiltinCodec(const Registry& state, const Type& type) {
    const auto writer = state._writers.find(&type);
    const auto reader = state._readers.find(&type);
    return writer != state._writers.end() && writer->second.builtin && reader != state._readers.end() &&
           reader->second.builtin;
}

bool HasCodec(const Registry& state, const Type& type) {
    return state._writers.contains(&type) || state._readers.contains(&type);
}

Bound Bind(const Registry& state, const MemberInfoEx& info) {
    const std::type_info& storage = info.Member().StorageType();
    for (const TypedEntry& entry : builtins) {
        const Type& value = *entry.type();
        if (!info.isList && storage == *entry.value && HasBuiltinCodec(state, value))
            return {&info, &info.Member(), entry.write, entry.read};
        if (info.isList && storage == *entry.list && !HasCodec(state, *info.memberType) && HasBuiltinCodec(state, value))
            return {&info, &info.Member(), entry.writeList, entry.readList};
    }
    return {&info, &info.Member(), &WriteUntyped, &ReadUntyped};
}

const std::shared_ptr<const std::vector<MemberInfoEx>>& SerializeFieldsOf(Registry& state, const Type& type) {
    auto found = state._serializeFields.find(&type);
    if (found == state._serializeFields.end()) {
        auto members = std::make_shared<const std::vector<MemberInfoEx>>(*MemberInfoEx::GetSerializeFields(&type));
        found = state._serializeFields.emplace(&type, std::move(members)).first;
    }
    return found->second;
}

bool IsRecordType(const Type& type) { return type.IsSameOrSubclassOf(Runtime::TypeOf<Record>()); }

bool IsGenericList(const Type& type) { return type.IsGenericType() && type.List() != nullptr; }

// The fewest bytes a value of `type` takes in the binary form: a built-in codec's own, one for a
// registered codec (it is taken to write something), an enumeration or a list count, and a record's
// members added up (a record type met again inside itself adds nothing).
std::size_t MinBytes(Registry& state, const Type& type, std::vector<const Type*>& open) {
    if (const auto known = state.minBytes.find(&type); known != state.minBytes.end()) return known->second;
    std::size_t bytes = 0;
    if (HasBuiltinCodec(state, type)) {
        for (const TypedEntry& entry : builtins)
            if (entry.type() == &type) bytes = entry.minBytes;
    } else if (HasCodec(state, type) || type.IsEnum() || IsGenericList(type)) {
        bytes = 1;
    } else if (IsRecordType(type)) {
        if (std::find(open.begin(), open.end(), &type) != open.end()) return 0;
        open.push_back(&type);
        for (const MemberInfoEx& member : *SerializeFieldsOf(state, type)) bytes += MinBytes(state, *member.memberType, open);
        open.pop_back();
    }
    state.minBytes.emplace(&type, bytes);
    return bytes;
}

std::size_t MinBytes(Registry& state, const Type& type) {
    std::vector<const Type*> open;
    return MinBytes(state, type, open);
}

// The plan of a record type; raises ArgumentError, naming `operation`, for a type that is no record.
const Plan& PlanOf(const Type& type, const char* operation) {
    Registry& state = Ready();
    if (state.lastType == &type && state.lastPlan->version == state.version) return *state.lastPlan;
    const auto found = state.plans.find(&type);
    const Plan* plan = found != state.plans.end() ? found->second : nullptr;
    if (plan == nullptr || plan->version != state.version) {
        if (!IsRecordType(type))
            throw Runtime::ArgumentError(std::string("Serialization.") + operation + "(" + type.Name() + "): not a record type");
        auto made = std::make_unique<Plan>();
        made->members = SerializeFieldsOf(state, type);
        made->version = state.version;
        made->bound.reserve(made->members->size());
        for (const MemberInfoEx& info : *made->members) {
            made->bound.push_back(Bind(state, info));
            made->bound.back().owner = &type;
        }
        plan = made.get();
        state.plans.insert_or_assign(&type, plan);
        state.madePlans.push_back(std::move(made));
    }
    state.lastType = &type;
    state.lastPlan = plan;
    return *plan;
}

class NestingGuard {
public:
    explicit NestingGuard(const Type& type) {
        if (++depth > maxNesting) {
            --depth;
            throw Runtime::InvalidOperationError("Serialization: records of " + type.Name() + " nest deeper than " +
                                                 std::to_string(maxNesting) + " levels");
        }
    }
    ~NestingGuard() { --depth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    static inline int depth = 0;
};

const Type& Int32Type() { return Runtime::TypeOf<std::int32_t>(); }

std::int32_t EnumToInt32(const Object& obj, const Type& type) {
    if (!obj) throw Runtime::NullReferenceError("Serialization: no value to write as " + type.Name());
    if (obj.GetType() != &type)
        throw Runtime::InvalidCastError("Serialization: a value of type " + obj.GetType()->Name() + " cannot be written as " +
                                        type.Name());
    const std::uint64_t bits = type.Enum()->read(obj.Address());
    const Runtime::TypeKind underlying = type.EnumUnderlyingType()->Kind();
    const bool isUnsigned = underlying == Runtime::TypeKind::UInt8 || underlying == Runtime::TypeKind::UInt16 ||
                            underlying == Runtime::TypeKind::UInt32 || underlying == Runtime::TypeKind::UInt64;
    const bool fits = isUnsigned ? bits <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                                 : static_cast<std::int64_t>(bits) >= std::numeric_limits<std::int32_t>::min() &&
                                       static_cast<std::int64_t>(bits) <= std::numeric_limits<std::int32_t>::max();
    if (!fits) throw Runtime::OverflowError("Serialization: a value of " + type.Name() + " does not fit in an int");
    return static_cast<std::int32_t>(static_cast<std::int64_t>(bits));
}

template <class V>
void RegisterBuiltin(Registry& state) {
    const Type* type = &Runtime::TypeOf<V>();
    state._writers.insert_or_assign(type, WriterEntry{&WriteBoxed<V>, true});
    state._readers.insert_or_assign(type, ReaderEntry{&ReadBoxed<V>, true});
    Detail::NoteListType(Runtime::TypeOf<std::vector<V>>());
}

// Makes the registry with the built-in codecs in their order.
Registry& MakeRegistry() {
    static Registry state = [] {
        InitData();
        Registry created;
        RegisterBuiltin<bool>(created);
        RegisterBuiltin<char16_t>(created);
        RegisterBuiltin<std::uint8_t>(created);
        RegisterBuiltin<std::int8_t>(created);
        RegisterBuiltin<std::int16_t>(created);
        RegisterBuiltin<std::uint16_t>(created);
        RegisterBuiltin<std::int32_t>(created);
        RegisterBuiltin<std::uint32_t>(created);
        RegisterBuiltin<std::int64_t>(created);
        RegisterBuiltin<std::uint64_t>(created);
        RegisterBuiltin<float>(created);
        RegisterBuiltin<double>(created);
        RegisterBuiltin<std::string>(created);
        return created;
    }();
    registry = &state;
    return state;
}

}  // namespace

std::size_t Detail::MinBytesOf(const Type& type) { return MinBytes(Ready(), type); }

void Detail::RequireRoom(BinaryReader& reader, std::int32_t count, const Type& itemType, std::string_view holder) {
    if (count <= 0) return;
    if (const std::size_t itemBytes = MinBytesOf(itemType); itemBytes > 0) {
        if (!reader.CanRead(static_cast<std::uint64_t>(count) * itemBytes))
            throw Runtime::IOError("a " + std::string(holder) + " claims " + std::to_string(count) + " items of " +
                                   itemType.Name() + ", more than the bytes left can hold");
    } else if (static_cast<std::size_t>(count) > maxFreeItems) {
        throw Runtime::IOError("a " + std::string(holder) + " claims " + std::to_string(count) + " items of " +
                               itemType.Name() + ", which take no bytes; at most " + std::to_string(maxFreeItems) +
                               " can be read");
    }
}

void Detail::RequireReadable(std::size_t count, const Type& itemType, std::string_view operation) {
    if (count > maxFreeItems && MinBytesOf(itemType) == 0)
        throw Runtime::InvalidOperationError(std::string(operation) + ": " + std::to_string(count) + " items of " +
                                             itemType.Name() + " take no bytes; at most " + std::to_string(maxFreeItems) +
                                             " of them can be read back");
}

void Serialization::WriteRecord(BinaryWriter& writer, const Object& record) {
    if (!record) throw Runtime::NullReferenceError("Serialization.WriteRecord: the record is missing");
    WriteRecordAt(writer, Instance(record));
}

void Serialization::WriteRecordAt(BinaryWriter& writer, Instance record) {
    const Type& type = *record.GetType();
    const Plan& plan = PlanOf(type, "WriteRecord");
    const NestingGuard guard(type);
    for (const Bound& member : plan.bound) member.write(member, writer, record);
}

void Serialization::ReadRecordAt(BinaryReader& reader, Instance record) { Detail::ReadRecordInto(reader, record); }

void Detail::ReadRecordInto(BinaryReader& reader, Instance record) {
    const Type& type = *record.GetType();
    const Plan& plan = PlanOf(type, "ReadRecord");
    const NestingGuard guard(type);
    for (const Bound& member : plan.bound) member.read(member, reader, record);
}

Object Serialization::ReadRecord(BinaryReader& reader, const Type& type) {
    const Plan& plan = PlanOf(type, "ReadRecord");
    const NestingGuard guard(type);
    Object record = type.CreateDefault();
    const Instance target(record);
    for (const Bound& member : plan.bound) member.read(member, reader, target);
    return record;
}

void Serialization::WriteObject(BinaryWriter& writer, const Object& obj, const Type& type) {
    Registry& state = Ready();
    if (const auto found = state._writers.find(&type); found != state._writers.end()) {
        found->second.func(writer, obj);
    } else if (type.IsEnum()) {
        const std::int32_t number = EnumToInt32(obj, type);
        const auto& intWriter = state._writers.at(&Int32Type());
        if (intWriter.builtin)
            Detail::WriteVarUInt(writer, static_cast<std::uint32_t>(number));
        else
            intWriter.func(writer, Runtime::Box<std::int32_t>(number));
    } else if (IsGenericList(type)) {
        Detail::NoteListType(type);
        WriteList(writer, obj, *type.GenericArguments().front());
    } else if (IsRecordType(type)) {
        WriteRecord(writer, obj);
    } else {
        throw Runtime::NotSupportedError("Serialization.WriteObject(" + type.Name() + ") writeFunc not found");
    }
}

Object Serialization::ReadObject(BinaryReader& reader, const Type& type) {
    Registry& state = Ready();
    if (const auto found = state._readers.find(&type); found != state._readers.end()) return found->second.func(reader);
    if (type.IsEnum()) {
        const auto& intReader = state._readers.at(&Int32Type());
        const std::int32_t number = intReader.builtin ? Detail::ReadVarInt(reader)
                                                      : Runtime::Unbox<std::int32_t>(intReader.func(reader));
        return type.Enum()->box(static_cast<std::uint64_t>(static_cast<std::int64_t>(number)));
    }
    if (IsGenericList(type)) {
        Detail::NoteListType(type);
        Object list = type.List()->fixedSize ? Object() : type.CreateDefault();
        ReadList(reader, list, *type.GenericArguments().front());
        return list;
    }
    if (!IsRecordType(type))
        throw Runtime::NotSupportedError("Serialization.ReadObject(" + type.Name() + ") readFunc not found");
    return ReadRecord(reader, type);
}

void Serialization::WriteList(BinaryWriter& writer, const Object& list, const Type& elementType) {
    Ready();
    if (!list) {
        Detail::WriteVarUInt(writer, 0);
        return;
    }
    const Runtime::ListOps* ops = list.GetType()->List();
    if (ops == nullptr) throw Runtime::ArgumentError("Serialization.WriteList: a " + list.GetType()->Name() + " is no list");
    const std::size_t count = ops->count(list.Address());
    Detail::RequireReadable(count, elementType, "Serialization.WriteList");
    Detail::WriteVarUInt(writer, static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i) WriteObject(writer, ops->get(list.Address(), i), elementType);
}

void Serialization::ReadList(BinaryReader& reader, Object& list, const Type& elementType) {
    Ready();
    const bool reuse = list && list.GetType()->List() != nullptr && !list.GetType()->List()->fixedSize;
    if (reuse) {
        list.GetType()->List()->clear(list.Address());
    } else {
        list = Detail::NewGrowableList(elementType);
    }
    const Runtime::ListOps& ops = *list.GetType()->List();
    const std::int32_t count = Detail::ReadVarInt(reader);
    if (count <= 0) return;
    Detail::RequireRoom(reader, count, elementType, "list");
    for (std::int32_t i = 0; i < count; ++i) ops.add(list.Address(), ReadObject(reader, elementType));
}

void Serialization::Register(const Type& type, WriteFunc writeFunc, ReadFunc readFunc) {
    Registry& state = Ready();
    state._writers.insert_or_assign(&type, WriterEntry{std::move(writeFunc), false});
    state._readers.insert_or_assign(&type, ReaderEntry{std::move(readFunc), false});
    state.minBytes.clear();
    ++state.version;
}

Serialization::CodecScope::CodecScope() {
    const Registry& state = Ready();
    restore_ = [writers = state._writers, readers = state._readers]() mutable {
        Registry& current = Ready();
        current._writers = std::move(writers);
        current._readers = std::move(readers);
        current.minBytes.clear();
        ++current.version;
    };
}

Serialization::CodecScope::~CodecScope() { restore_(); }

}  // namespace Tessel::Data
