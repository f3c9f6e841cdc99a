// Tables that index their records by a key that many records may share: each key maps to its records
// in load order. TableDictRepeatable<T, K> takes the key itself (and can fetch the records of a list
// of keys lazily); TableDictRepeatable<T, K, K1, K2> and <T, K, K1, K2, K3> build it from two or three
// parts through the record type's CombineKey.
//
// A lookup hands out the index's own list, no copy: a key's list stays the same object for the
// table's life and shows what the latest load put under that key (empty once no record has it), so a
// list taken before a reload is safe to read after it. A key that never had records gets the table's
// one empty list. A failed load leaves the records read so far and an empty index.
#pragma once

#include "tessel/Enumerator.h"
#include "tessel/EnumeratorUtils.h"
#include "tessel/MultiDictionary.h"
#include "tessel/data/Keys.h"
#include "tessel/data/Table.h"
#include "tessel/data/TableKeys.h"

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

namespace Tessel::Data {

template <class T, class K>
class TableDictRepeatableBase : public Table<T> {
    static_assert(std::is_base_of_v<IKeyBase<K>, T>, "the records of a keyed table implement IKeyBase<K>");

public:
    using RecordList = std::vector<std::shared_ptr<T>>;

    void Clear() override {
        EmptyLookup();
        Table<T>::Clear();
    }

protected:
    TableDictRepeatableBase() = default;

    // The key's records in load order, live; `_emptyList` for a key that never had any. Raises
    // ArgumentError for a null key.
    const RecordList& GetRecords(const K& key) const {
        if (Detail::IsNullKey(key)) Detail::ThrowNullKey();
        const auto found = _lookup.find(key);
        return found == _lookup.end() ? _emptyList : found->second;
    }

    // Appends to `result`, key by key, the records of each of `keys`; `result` is not emptied first.
    template <class Keys>
    void GetRecords(const Keys& keys, RecordList& result) const {
        for (const auto& key : keys) {
            const RecordList& records = GetRecords(key);
            result.insert(result.end(), records.begin(), records.end());
        }
    }

    // Nothing is caught: a null key (ArgumentError) or a failing GetKey ends the rebuild and the load,
    // with the index filled up to that record.
    void OnLoaded() override {
        EmptyLookup();
        for (const std::shared_ptr<T>& record : this->_data) {
            const K key = record->GetKey();
            if (Detail::IsNullKey(key)) Detail::ThrowNullKey();
            _lookup.Add(key, record);
        }
    }

    MultiDictionary<K, std::shared_ptr<T>> _lookup;
    const RecordList _emptyList;

private:
    // Lists handed out stay valid: each keeps its place and is only emptied.
    void EmptyLookup() {
        for (auto& entry : _lookup) entry.second.clear();
    }
};

// Three key parts; the one- and two-part forms are the specialisations below.
template <class T, class K, class K1 = void, class K2 = void, class K3 = void>
class TableDictRepeatable : public TableDictRepeatableBase<T, K> {
    static_assert(std::is_base_of_v<IKeyCombine<K, K1, K2, K3>, T> && std::is_base_of_v<IKeyRepeatable<K>, T>,
                  "the records of a three-part repeatable table implement IKeyCombine<K, K1, K2, K3> and "
                  "IKeyRepeatable<K>");

public:
    using typename TableDictRepeatableBase<T, K>::RecordList;

    virtual const RecordList& Get(K1 key1, K2 key2, K3 key3) const {
        return this->GetRecords(EmptyInstance().CombineKey(std::move(key1), std::move(key2), std::move(key3)));
    }
    virtual std::shared_ptr<T> GetFirst(K1 key1, K2 key2, K3 key3) const {
        const RecordList& records = Get(std::move(key1), std::move(key2), std::move(key3));
        return records.empty() ? nullptr : records.front();
    }

protected:
    TableDictRepeatable() = default;

    // The record that CombineKey is called on, made once with T's parameterless constructor on first
    // use; its values play no part.
    static const T& EmptyInstance() {
        static const T instance{};
        return instance;
    }
};

template <class T, class K>
class TableDictRepeatable<T, K, void, void, void> : public TableDictRepeatableBase<T, K> {
    static_assert(std::is_base_of_v<IKeyRepeatable<K>, T>,
                  "the records of a repeatable-key table implement IKeyRepeatable<K>");

public:
    using typename TableDictRepeatableBase<T, K>::RecordList;

    virtual const RecordList& Get(const K& key) const { return this->GetRecords(key); }
    virtual std::shared_ptr<T> GetFirst(const K& key) const {
        const RecordList& records = Get(key);
        return records.empty() ? nullptr : records.front();
    }

    // The records of each key in turn, found as the walk reaches the key, without a combined list.
    // The walk can be made once: a second loop finds it finished. The table must outlive the walk.
    Enumerable<std::shared_ptr<T>> Fetch(std::vector<K> keys) const {
        return EnumeratorUtils::AsEnumerable(FetchImpl(std::move(keys)));
    }

protected:
    TableDictRepeatable() = default;

    class FetchEnumerator final : public Enumerator<std::shared_ptr<T>> {
    public:
        FetchEnumerator(const TableDictRepeatable& table, std::vector<K> keys)
            : table_(table), keys_(std::move(keys)) {}

        bool MoveNext() override {
            switch (state_) {
                case State::Finished:
                    return false;
                case State::BeforeStart:
                    keyIndex_ = 0;
                    if (keyIndex_ >= keys_.size()) return Finish();
                    records_ = &table_.GetRecords(keys_[keyIndex_]);
                    recordIndex_ = 0;
                    break;
                case State::Suspended:
                    ++recordIndex_;
                    break;
            }
            while (recordIndex_ >= records_->size()) {
                records_ = nullptr;
                if (++keyIndex_ >= keys_.size()) return Finish();
                records_ = &table_.GetRecords(keys_[keyIndex_]);
                recordIndex_ = 0;
            }
            current_ = (*records_)[recordIndex_];
            state_ = State::Suspended;
            return true;
        }
        const std::shared_ptr<T>& Current() const override { return current_; }

    private:
        enum class State { BeforeStart, Suspended, Finished };

        bool Finish() {
            state_ = State::Finished;
            current_ = nullptr;
            return false;
        }

        const TableDictRepeatable& table_;
        std::vector<K> keys_;
        std::size_t keyIndex_ = 0;
        const RecordList* records_ = nullptr;
        std::size_t recordIndex_ = 0;
        std::shared_ptr<T> current_;
        State state_ = State::BeforeStart;
    };

    std::shared_ptr<FetchEnumerator> FetchImpl(std::vector<K> keys) const {
        return std::make_shared<FetchEnumerator>(*this, std::move(keys));
    }
};

template <class T, class K, class K1, class K2>
class TableDictRepeatable<T, K, K1, K2, void> : public TableDictRepeatableBase<T, K> {
    static_assert(std::is_base_of_v<IKeyCombine<K, K1, K2>, T> && std::is_base_of_v<IKeyRepeatable<K>, T>,
                  "the records of a two-part repeatable table implement IKeyCombine<K, K1, K2> and "
                  "IKeyRepeatable<K>");

public:
    using typename TableDictRepeatableBase<T, K>::RecordList;

    virtual const RecordList& Get(K1 key1, K2 key2) const {
        return this->GetRecords(EmptyInstance().CombineKey(std::move(key1), std::move(key2)));
    }
    virtual std::shared_ptr<T> GetFirst(K1 key1, K2 key2) const {
        const RecordList& records = Get(std::move(key1), std::move(key2));
        return records.empty() ? nullptr : records.front();
    }

protected:
    TableDictRepeatable() = default;

    static const T& EmptyInstance() {
        static const T instance{};
        return instance;
    }
};

}  // namespace Tessel::Data
