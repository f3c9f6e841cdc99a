// What keyed table dictionaries ask of their records: a key of type K, made of one, two or three
// parts, and the interface of records that carry nested tables. A record lists the ones it
// implements in its registration (`.Interface<IKey<std::int32_t>>()`).
#pragma once

#include "runtime/TypeOf.h"

#include <memory>
#include <string>
#include <vector>

namespace Tessel::Data {

// The untyped table is Table<> (Table<void>), the base of every Table<T>; see tessel/data/Table.h.
template <class T = void>
class Table;

template <class K>
class IKeyBase {
public:
    virtual ~IKeyBase() = default;
    virtual K GetKey() const = 0;
};

// Records of a unique-key table dictionary. The key base is virtual so that a record that is keyed
// and combines its key from parts has one GetKey.
template <class K>
class IKey : public virtual IKeyBase<K> {};

// Records of a repeatable-key table dictionary.
template <class K>
class IKeyRepeatable : public virtual IKeyBase<K> {};

// A key made of two parts, or of three when K3 is given.
template <class K, class K1, class K2, class K3 = void>
class IKeyCombine : public virtual IKeyBase<K> {
public:
    virtual K CombineKey(K1 key1, K2 key2, K3 key3) const = 0;
};

template <class K, class K1, class K2>
class IKeyCombine<K, K1, K2, void> : public virtual IKeyBase<K> {
public:
    virtual K CombineKey(K1 key1, K2 key2) const = 0;
};

// A record that carries tables of its own. Nothing in the library calls these; a table only asks
// whether its record type implements INest.
class INest {
public:
    virtual ~INest() = default;
    virtual std::string GetNestPath() const = 0;
    virtual std::vector<std::shared_ptr<Table<>>> GetNestTables() const = 0;
};

namespace Detail {
// Names the generic key interface "Tessel.Data.<name><arguments>" in the data assembly; every one but
// the key base itself lists the key base of its K, with the cast to it, so that a record is seen
// through the key base by way of the key interface it was registered with.
void DescribeKeyInterface(Runtime::TypeSetup& setup, const char* name, std::vector<const Runtime::Type*> arguments,
                          const Runtime::Type* keyBase, void* (*toKeyBase)(void*));

// The key base part of an I (a virtual base, found through the object).
template <class I, class K>
void* ToKeyBase(void* object) {
    return static_cast<IKeyBase<K>*>(static_cast<I*>(object));
}
}  // namespace Detail

}  // namespace Tessel::Data

template <class K>
struct Runtime::TypeDescriber<Tessel::Data::IKeyBase<K>> {
    static void Describe(TypeSetup& setup) { Tessel::Data::Detail::DescribeKeyInterface(setup, "IKeyBase", {&TypeOf<K>()}, nullptr, nullptr); }
};
template <class K>
struct Runtime::TypeDescriber<Tessel::Data::IKey<K>> {
    static void Describe(TypeSetup& setup) {
        Tessel::Data::Detail::DescribeKeyInterface(setup, "IKey", {&TypeOf<K>()}, &TypeOf<Tessel::Data::IKeyBase<K>>(),
                                                   &Tessel::Data::Detail::ToKeyBase<Tessel::Data::IKey<K>, K>);
    }
};
template <class K>
struct Runtime::TypeDescriber<Tessel::Data::IKeyRepeatable<K>> {
    static void Describe(TypeSetup& setup) {
        Tessel::Data::Detail::DescribeKeyInterface(
            setup, "IKeyRepeatable", {&TypeOf<K>()}, &TypeOf<Tessel::Data::IKeyBase<K>>(),
            &Tessel::Data::Detail::ToKeyBase<Tessel::Data::IKeyRepeatable<K>, K>);
    }
};
template <class K, class K1, class K2, class K3>
struct Runtime::TypeDescriber<Tessel::Data::IKeyCombine<K, K1, K2, K3>> {
    static void Describe(TypeSetup& setup) {
        if constexpr (std::is_void_v<K3>)
            Tessel::Data::Detail::DescribeKeyInterface(
                setup, "IKeyCombine", {&TypeOf<K>(), &TypeOf<K1>(), &TypeOf<K2>()}, &TypeOf<Tessel::Data::IKeyBase<K>>(),
                &Tessel::Data::Detail::ToKeyBase<Tessel::Data::IKeyCombine<K, K1, K2, K3>, K>);
        else
            Tessel::Data::Detail::DescribeKeyInterface(setup, "IKeyCombine",
                                                       {&TypeOf<K>(), &TypeOf<K1>(), &TypeOf<K2>(), &TypeOf<K3>()},
                                                       &TypeOf<Tessel::Data::IKeyBase<K>>(),
                                                       &Tessel::Data::Detail::ToKeyBase<Tessel::Data::IKeyCombine<K, K1, K2, K3>, K>);
    }
};
