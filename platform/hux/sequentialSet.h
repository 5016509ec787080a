/*
 * Puts a set's interface on the hashed table by letting each element be its own key; storage and
 * lookup come from the base class.
 */
#pragma once

#include <initializer_list>

#include "platform/hux/hashedTable.h"

/// A set that iterates, and can be indexed, in insertion order.
template <class Key, class Hash = HuxHash<Key>, class Equal = std::equal_to<Key>,
          class Allocator = std::allocator<Key>>
class HuxSequentialSet : public HuxHashedTable<Key, Key, Hash, Equal, Allocator> {
public:
    HuxSequentialSet() = default;
    HuxSequentialSet(std::initializer_list<Key> keys) { this->insert(keys.begin(), keys.end()); }
    template <class Input>
    HuxSequentialSet(Input first, Input last) {
        this->insert(first, last);
    }

    // The position must be below the size; front and back likewise need a set that is not empty.
    const Key& operator[](std::size_t position) const { return this->begin()[position]; }
    const Key& front() const { return *this->begin(); }
    const Key& back() const { return *this->rbegin(); }
};
