// Tables that index their records by a unique key each record computes (IKeyBase<K>::GetKey), so that
// a record is found with one hash probe instead of a scan. TableDict<T, K> takes the key itself;
// TableDict<T, K, K1, K2> and TableDict<T, K, K1, K2, K3> build it from two or three parts through the
// record type's CombineKey.
//
// The index is rebuilt after every completed load: for a repeated key the first record in load order
// is indexed and each later one is logged and left out (it stays among the records). A failed load
// leaves the records read so far and an empty index.
#pragma once

#include "tessel/data/Keys.h"
#include "tessel/data/Table.h"
#include "tessel/data/TableKeys.h"

#include <exception>
#include <memory>
#include <type_traits>
#include <unordered_map>

namespace Tessel::Data {

template <class T, class K>
class TableDictBase : public Table<T> {
    static_assert(std::is_base_of_v<IKeyBase<K>, T>, "the records of a keyed table implement IKeyBase<K>");

public:
    void Clear() override {
        _lookup.clear();
        Table<T>::Clear();
    }

protected:
    TableDictBase() = default;

    // The record stored under `key`, or null. Raises ArgumentError for a null key.
    std::shared_ptr<T> GetRecord(const K& key) const {
        if (Detail::IsNullKey(key)) Detail::ThrowNullKey();
        const auto found = _lookup.find(key);
        return found == _lookup.end() ? nullptr : found->second;
    }

    void OnLoaded() override {
        _lookup.clear();
        for (const std::shared_ptr<T>& record : this->_data) {
            std::string errorText;
            try {
                K key = record->GetKey();
                if (Detail::IsNullKey(key)) Detail::ThrowNullKey();
                if (!_lookup.emplace(std::move(key), record).second)
                    throw Runtime::DuplicateKeyError("an item with the same key has already been added");
                continue;
            } catch (const std::exception& error) {
                errorText = error.what();
            }
            // The key is asked for anew; if that raises too, the error ends the rebuild.
            Detail::LogKeyError(this->GetName(), Detail::KeyText(Runtime::Box<K>(record->GetKey())), errorText);
        }
    }

    std::unordered_map<K, std::shared_ptr<T>> _lookup;
};

// Three key parts; the one- and two-part forms are the specialisations below.
template <class T, class K, class K1 = void, class K2 = void, class K3 = void>
class TableDict : public TableDictBase<T, K> {
    static_assert(std::is_base_of_v<IKeyCombine<K, K1, K2, K3>, T>,
                  "the records of a three-part table implement IKeyCombine<K, K1, K2, K3>");

public:
    virtual std::shared_ptr<T> Get(K1 key1, K2 key2, K3 key3) const {
        return this->GetRecord(EmptyInstance().CombineKey(std::move(key1), std::move(key2), std::move(key3)));
    }

protected:
    TableDict() = default;

    // The record that CombineKey is called on, made once with T's parameterless constructor on first
    // use; its values play no part.
    static const T& EmptyInstance() {
        static const T instance{};
        return instance;
    }
};

template <class T, class K>
class TableDict<T, K, void, void, void> : public TableDictBase<T, K> {
    static_assert(std::is_base_of_v<IKey<K>, T>, "the records of a unique-key table implement IKey<K>");

public:
    virtual std::shared_ptr<T> Get(const K& key) const { return this->GetRecord(key); }

protected:
    TableDict() = default;
};

template <class T, class K, class K1, class K2>
class TableDict<T, K, K1, K2, void> : public TableDictBase<T, K> {
    static_assert(std::is_base_of_v<IKeyCombine<K, K1, K2>, T>,
                  "the records of a two-part table implement IKeyCombine<K, K1, K2>");

public:
    virtual std::shared_ptr<T> Get(K1 key1, K2 key2) const {
        return this->GetRecord(EmptyInstance().CombineKey(std::move(key1), std::move(key2)));
    }

protected:
    TableDict() = default;

    static const T& EmptyInstance() {
        static const T instance{};
        return instance;
    }
};

}  // namespace Tessel::Data
