#pragma once

#include "platform/hux/hashedTable.h"

/// A map that iterates in insertion order.
template <class Key, class Value, class Hash = HuxHash<Key>, class Equal = std::equal_to<Key>,
          class Allocator = std::allocator<std::pair<Key, Value>>>
class HuxHashedMap : public HuxHashedTable<Key, std::pair<Key, Value>, Hash, Equal, Allocator> {
public:
    using mapped_type = Value;

    /// Appends a value-initialised entry when the key is absent.
    Value& operator[](const Key& key) {
        const auto found = this->find(key);
        return (found != this->end() ? found : this->append({key, Value()}))->second;
    }
};

/// A map that iterates in insertion order and may hold a key several times.
template <class Key, class Value, class Hash = HuxHash<Key>, class Equal = std::equal_to<Key>,
          class Allocator = std::allocator<std::pair<Key, Value>>>
class HuxHashedMultiMap : HuxHashedTable<Key, std::pair<Key, Value>, Hash, Equal, Allocator> {
    using Table = HuxHashedTable<Key, std::pair<Key, Value>, Hash, Equal, Allocator>;

public:
    using Table::begin, Table::end, Table::size, Table::empty, Table::clear, Table::find, Table::contains;
    using typename Table::iterator, typename Table::const_iterator, typename Table::value_type;

    iterator insert(value_type entry) { return this->append(std::move(entry)); }

    std::size_t count(const Key& key) const { return values_of(key).size(); }

    /// In insertion order.
    std::vector<Value> values_of(const Key& key) const {
        std::vector<Value> values;
        this->search(key, [&](std::size_t position) {
            values.push_back(begin()[position].second);
            return false;
        });
        return values;
    }
};
