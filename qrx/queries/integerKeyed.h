#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

// Two containers with one interface, for mapping indices: choose by how dense the keys are.

template <class T>
class QRxIntegerKeyFixedSizeMap {
public:
    /// Inserts or overwrites; always true.
    bool SetValue(std::uint64_t key, T value) {
        values_.insert_or_assign(key, value);
        return true;
    }
    bool IsValueValid(std::uint64_t key) const { return values_.contains(key); }
    /// Throws `std::out_of_range` for a missing key.
    const T& GetValue(std::uint64_t key) const {
        const auto entry = values_.find(key);
        if (entry == values_.end()) throw std::out_of_range("invalid unordered_map<K, T> key");
        return entry->second;
    }
    const T& operator[](std::uint64_t key) const { return GetValue(key); }

private:
    std::unordered_map<std::uint64_t, T> values_;
};

template <class T>
class QRxIntegerKeyFixedSizeVector {
public:
    /// No slot is valid at first.
    explicit QRxIntegerKeyFixedSizeVector(std::uint64_t size) : slots_(size) {}

    /// False for an index beyond the size.
    bool SetValue(std::uint64_t index, T value) {
        if (index >= slots_.size()) return false;
        slots_[index] = value;
        return true;
    }
    bool IsValueValid(std::uint64_t index) const { return index < slots_.size() && slots_[index]; }
    /// The slot must be valid.
    const T& GetValue(std::uint64_t index) const { return *slots_[index]; }
    const T& operator[](std::uint64_t index) const { return GetValue(index); }

private:
    std::vector<std::optional<T>> slots_;
};
