// Record types and helpers the table tests share.
#pragma once

#include "tessel/data/Attributes.h"
#include "tessel/data/Keys.h"
#include "tessel/data/Record.h"

#include "runtime/Assembly.h"
#include "runtime/Errors.h"
#include "runtime/MemoryStream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace TableTests {

using Tessel::Data::Record;
using Tessel::Data::SerializeFieldAttribute;

// All four members carry SerializeFieldAttribute, so they take part in the binary form. The
// round-trip test compares a saved table byte for byte, which makes the set of fields and their
// marks part of what is tested.
class Item : public Record, public Tessel::Data::IKey<std::int32_t>, public Tessel::Data::IKeyRepeatable<std::int32_t> {
public:
    std::int32_t id = 0;
    // A value no empty cell would give: a test can tell a member whose cell was missing from one
    // that was set to an empty text.
    std::string name = "unset";
    std::vector<std::int32_t> tags;
    double weight = 0;

    std::int32_t GetKey() const override { return id; }

    static void Register(Runtime::Assembly& assembly) {
        assembly.Class<Item>("Tests.Tables.Item")
            .Base<Record>()
            .Interface<Tessel::Data::IKey<std::int32_t>>()
            .Interface<Tessel::Data::IKeyRepeatable<std::int32_t>>()
            .Field("id", &Item::id)
            .Attribute(SerializeFieldAttribute())
            .Field("name", &Item::name)
            .Attribute(SerializeFieldAttribute())
            .Field("tags", &Item::tags)
            .Attribute(SerializeFieldAttribute())
            .Field("weight", &Item::weight)
            .Attribute(SerializeFieldAttribute());
    }
};

// A key of two parts (id and level) folded into one number, or of three with a grade.
class Grade : public Record,
              public Tessel::Data::IKeyCombine<std::int64_t, std::int32_t, std::int32_t>,
              public Tessel::Data::IKeyCombine<std::int64_t, std::int32_t, std::int32_t, std::int32_t>,
              public Tessel::Data::IKeyRepeatable<std::int64_t> {
public:
    std::int32_t id = 0;
    std::int32_t lv = 0;
    std::int32_t grade = 0;
    std::string note;

    // A grade of 0 stands for no third part. With id 2 and lv 5 the key is 2005, and a grade of 3
    // makes it 2005003.
    std::int64_t GetKey() const override { return grade == 0 ? CombineKey(id, lv) : CombineKey(id, lv, grade); }
    std::int64_t CombineKey(std::int32_t key1, std::int32_t key2) const override {
        // key1 is widened before the multiplication, so a large id does not overflow 32 bits.
        // Pairs keep distinct keys while key2 stays within 0 to 999; outside that range they can
        // meet, as (1, 1000) and (2, 0) both give 2000.
        return std::int64_t{key1} * 1000 + key2;
    }
    std::int64_t CombineKey(std::int32_t key1, std::int32_t key2, std::int32_t key3) const override {
        // The same folding once more, so key3 has the range 0 to 999 as well.
        return (std::int64_t{key1} * 1000 + key2) * 1000 + key3;
    }

    static void Register(Runtime::Assembly& assembly) {
        // No field is marked with SerializeFieldAttribute here, unlike in Item. Columns bind to
        // registered fields without the mark; only the binary form depends on it.
        assembly.Class<Grade>("Tests.Tables.Grade")
            .Base<Record>()
            .Interface<Tessel::Data::IKeyCombine<std::int64_t, std::int32_t, std::int32_t>>()
            .Interface<Tessel::Data::IKeyCombine<std::int64_t, std::int32_t, std::int32_t, std::int32_t>>()
            .Interface<Tessel::Data::IKeyRepeatable<std::int64_t>>()
            .Field("id", &Grade::id)
            .Field("lv", &Grade::lv)
            .Field("grade", &Grade::grade)
            .Field("note", &Grade::note);
    }
};

// Keyed by a record it points to, which the sheet cannot set: every key is null.
class Link : public Record,
             public Tessel::Data::IKey<std::shared_ptr<Item>>,
             public Tessel::Data::IKeyRepeatable<std::shared_ptr<Item>> {
public:
    std::int32_t id = 0;
    std::shared_ptr<Item> target;

    std::shared_ptr<Item> GetKey() const override { return target; }

    static void Register(Runtime::Assembly& assembly) {
        // target has no Field entry, which is what keeps it out of a sheet's reach and leaves it
        // null after a load.
        assembly.Class<Link>("Tests.Tables.Link")
            .Base<Record>()
            .Interface<Tessel::Data::IKey<std::shared_ptr<Item>>>()
            .Interface<Tessel::Data::IKeyRepeatable<std::shared_ptr<Item>>>()
            .Field("id", &Link::id);
    }
};

// A record that carries tables of its own.
class Nest : public Record, public Tessel::Data::INest {
public:
    std::int32_t id = 0;
    std::string GetNestPath() const override { return "nest"; }
    // An empty list is enough for the tests: they ask whether the record type can nest, not what
    // it holds.
    std::vector<std::shared_ptr<Tessel::Data::Table<>>> GetNestTables() const override { return {}; }

    static void Register(Runtime::Assembly& assembly) {
        assembly.Class<Nest>("Tests.Tables.Nest").Base<Record>().Interface<Tessel::Data::INest>().Field("id", &Nest::id);
    }
};

inline void RegisterRecords() {
    // The initializer of a function-local static runs on the first call only, and the function
    // being inline, every source file that includes this header shares the one flag. Suites can
    // therefore each call this without registering a type twice.
    static const bool registered = [] {
        Tessel::Data::InitData();
        auto& assembly = Runtime::RegisterAssembly("Tests.Tables");
        Item::Register(assembly);
        Grade::Register(assembly);
        Link::Register(assembly);
        Nest::Register(assembly);
        return true;
    }();
    (void)registered;
}

// The characters become the stream's bytes as they are, with no byte order mark and no change to
// line breaks.
inline Runtime::MemoryStream Sheet(std::string_view text) { return Runtime::MemoryStream({text.begin(), text.end()}); }

// Whether a stream has been closed: every operation but Close then raises.
inline bool IsClosed(const Runtime::Stream& stream) {
    // Position serves as the probe because asking for it reads nothing, so an open stream can be
    // used further. An error of another type is not taken for a closed stream and leaves this
    // function.
    try {
        (void)stream.Position();
        return false;
    } catch (const Runtime::InvalidOperationError&) {
        return true;
    }
}

}  // namespace TableTests
