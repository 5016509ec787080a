#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "platform/hux/hash.h"

/// What the hashed maps and sets share: a vector of entries in insertion order and, from 16 entries on, an
/// open-addressing index over it. Iterators are the vector's, and last as long as its do.
///
/// An entry is its key, or a pair that starts with it. Never change a key in place.
template <class Key, class Entry, class Hash, class Equal, class Allocator>
class HuxHashedTable {
    template <class T>
    using Vector = std::vector<T, typename std::allocator_traits<Allocator>::template rebind_alloc<T>>;

public:
    using key_type = Key;
    using value_type = Entry;
    using size_type = std::size_t;
    using iterator = typename Vector<Entry>::iterator;
    using const_iterator = typename Vector<Entry>::const_iterator;

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    auto rbegin() { return entries_.rbegin(); }
    auto rend() { return entries_.rend(); }
    auto rbegin() const { return entries_.rbegin(); }
    auto rend() const { return entries_.rend(); }

    size_type size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    size_type max_size() const { return entries_.max_size(); }
    /// The slots of the index; 0 while there is none.
    size_type bucket_count() const { return slots_.size(); }

    iterator find(const Key& key) { return begin() + position_of(key); }
    const_iterator find(const Key& key) const { return begin() + position_of(key); }
    bool contains(const Key& key) const { return position_of(key) != size(); }
    size_type count(const Key& key) const { return contains(key); }

    /// Never overwrites: gives the entry with that key, and whether it is new.
    std::pair<iterator, bool> insert(Entry entry) {
        if (const iterator found = find(key_of(entry)); found != end()) return {found, false};
        return {append(std::move(entry)), true};
    }
    iterator insert(const_iterator /*hint*/, Entry entry) { return insert(std::move(entry)).first; }
    template <class Input>
    void insert(Input first, Input last) {
        for (; first != last; ++first) insert(Entry(*first));
    }
    void push_back(Entry entry) { insert(std::move(entry)); }

    /// Keeps the order, in time that follows the size. Returns the entry that came next.
    iterator erase(const_iterator entry) {
        if (entry == end()) return end();
        const int position = position_at(entry);
        unindex(position);
        for (int& slot : slots_) slot -= slot > position;
        return entries_.erase(entry);
    }
    size_type erase(const Key& key) {
        const size_type before = size();
        erase(find(key));
        return before - size();
    }

    /// Once there is an index, moves the last entry into the gap, in constant time.
    iterator fast_erase(const_iterator entry) {
        if (entry == end() || slots_.empty()) return erase(entry);
        const int position = position_at(entry);
        const int last = position_at(end()) - 1;
        unindex(position);
        if (position != last) {
            slots_[slot_of(last)] = position;
            entries_[position] = std::move(entries_.back());
        }
        entries_.pop_back();
        return begin() + position;
    }
    size_type fast_erase(const Key& key) {
        const size_type before = size();
        fast_erase(find(key));
        return before - size();
    }

    void clear() {
        slots_.clear();
        entries_.clear();
    }

    void reserve(size_type capacity) {
        if (capacity <= entries_.capacity()) return;
        entries_.reserve(capacity);
        rehash();
    }

    void rehash() {
        slots_.clear();
        if (size() < kIndexedSize) return;
        slots_.assign(2 * entries_.capacity(), kEmpty);
        for (int position = 0; position < position_at(end()); ++position) index(position);
    }

    /// By moves, so that each table's storage stays with its own allocator.
    void swap(HuxHashedTable& other) { std::swap(*this, other); }

    /// The same entries in the same order.
    bool operator==(const HuxHashedTable& other) const { return entries_ == other.entries_; }

protected:
    /// Does not look whether the key is there already.
    iterator append(Entry entry) {
        entries_.push_back(std::move(entry));
        const bool crowded = slots_.empty() ? size() >= kIndexedSize : 10 * size() > 8 * slots_.size();
        if (crowded)
            rehash();
        else if (!slots_.empty())
            index(position_at(end()) - 1);
        return end() - 1;
    }

    /// Offers the positions of the entries with `key` to `accept`, and returns the one it takes, or the size.
    template <class Accept>
    size_type search(const Key& key, Accept accept) const {
        const auto is_taken = [&](size_type position) {
            return Equal()(key_of(entries_[position]), key) && accept(position);
        };
        if (slots_.empty()) {
            for (size_type position = 0; position < size(); ++position)
                if (is_taken(position)) return position;
        } else {
            for (size_type slot = home_slot(key); slots_[slot] != kEmpty; slot = next_slot(slot))
                if (is_taken(slots_[slot])) return slots_[slot];
        }
        return size();
    }

private:
    static constexpr size_type kIndexedSize = 16;
    static constexpr int kEmpty = -1;

    static const Key& key_of(const Entry& entry) {
        if constexpr (std::is_same_v<Key, Entry>)
            return entry;
        else
            return entry.first;
    }

    int position_at(const_iterator entry) const { return static_cast<int>(entry - begin()); }
    size_type position_of(const Key& key) const {
        return search(key, [](size_type) { return true; });
    }

    size_type home_slot(const Key& key) const {
        return Hash()(key, static_cast<std::uint32_t>(slots_.size() - 1));
    }
    size_type next_slot(size_type slot) const { return slot + 1 == slots_.size() ? 0 : slot + 1; }

    /// The first slot that holds `content`, from the home slot of the entry at `position` on.
    size_type probe(int position, int content) const {
        size_type slot = home_slot(key_of(entries_[position]));
        while (slots_[slot] != content) slot = next_slot(slot);
        return slot;
    }
    size_type slot_of(int position) const { return probe(position, position); }

    void index(int position) { slots_[probe(position, kEmpty)] = position; }

    /// A search ends at an empty slot, so the rest of the cluster is indexed again.
    void unindex(int position) {
        if (slots_.empty()) return;
        size_type slot = slot_of(position);
        slots_[slot] = kEmpty;
        for (slot = next_slot(slot); slots_[slot] != kEmpty; slot = next_slot(slot))
            index(std::exchange(slots_[slot], kEmpty));
    }

    Vector<int> slots_;
    Vector<Entry> entries_;
};
