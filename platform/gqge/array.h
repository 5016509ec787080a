#pragma once

#include <algorithm>
#include <cassert>
#include <initializer_list>
#include <memory>
#include <utility>

#include "platform/gqge/context.h"

/// The reallocation policy that hosts name in array types. Elements are always moved by assignment.
template <class T>
struct GqArrayMemCopyReallocator {};

/// The geometry library's growing array. Its storage lies near the array itself, in the same segment, and is
/// therefore copied and never handed over. Unused slots hold `T()`.
template <class T, class Reallocator = GqArrayMemCopyReallocator<T>>
class GqArray {
public:
    using value_type = T;
    static constexpr int kDefaultGrowLength = 8;

    GqArray() = default;
    explicit GqArray(int physicalLength, int growLength = kDefaultGrowLength) : m_growLength(growLength) {
        setPhysicalLength(physicalLength);
    }
    GqArray(std::initializer_list<T> values) { assign(values.begin(), static_cast<int>(values.size())); }
    GqArray(const GqArray& other) : m_growLength(other.m_growLength) { assign(other.m_data, other.m_length); }
    GqArray& operator=(const GqArray& other) {
        if (this != &other) assign(other.m_data, other.m_length);
        return *this;
    }
    ~GqArray() { release(); }

    int length() const { return m_length; }
    int logicalLength() const { return m_length; }
    int physicalLength() const { return m_capacity; }
    int growLength() const { return m_growLength; }
    bool isEmpty() const { return m_length == 0; }

    T& operator[](int index) { return m_data[checked(index)]; }
    const T& operator[](int index) const { return m_data[checked(index)]; }
    const T& first() const { return (*this)[0]; }
    const T& last() const { return (*this)[m_length - 1]; }
    T* asArrayPtr() { return m_data; }
    const T* asArrayPtr() const { return m_data; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_length; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_length; }
    bool contains(const T& value) const { return std::find(begin(), end(), value) != end(); }

    /// Replaces the contents by `count` values from elsewhere.
    GqArray& assign(const T* values, int count) {
        setLogicalLength(count);
        std::copy_n(values, count, m_data);
        return *this;
    }
    /// Returns the index of the new element.
    int append(const T& value) { return insertAt(m_length, value).m_length - 1; }
    /// `value` may be an element of this array.
    GqArray& insertAt(int index, T value) {
        assert(index >= 0 && index <= m_length);
        if (m_length == m_capacity) setPhysicalLength(m_length + growth());
        std::move_backward(begin() + index, end(), end() + 1);
        m_data[index] = std::move(value);
        ++m_length;
        return *this;
    }
    GqArray& removeAt(int index) {
        std::move(begin() + checked(index) + 1, end(), begin() + index);
        --m_length;
        return *this;
    }
    /// Keeps the storage.
    GqArray& removeAll() { return setLogicalLength(0); }
    GqArray& reverse() {
        std::reverse(begin(), end());
        return *this;
    }

    GqArray& setLogicalLength(int length) {
        if (length > m_capacity) setPhysicalLength(length);
        m_length = length;
        return *this;
    }
    /// Reallocates to exactly `capacity` slots, cutting the array if it is longer.
    GqArray& setPhysicalLength(int capacity) {
        if (capacity == m_capacity) return *this;
        T* data = capacity > 0 ? static_cast<T*>(GqGeContext::allocVec(sizeof(T) * capacity, this)) : nullptr;
        std::uninitialized_value_construct_n(data, capacity);
        m_length = std::min(m_length, capacity);
        std::move(begin(), end(), data);
        release();
        m_data = data;
        m_capacity = capacity;
        return *this;
    }

private:
    static constexpr std::size_t kMaxGrowthBytes = 0x10000;

    int checked(int index) const {
        assert(index >= 0 && index < m_length);
        return index;
    }
    /// The array doubles until that would add more than 64 KiB at once.
    int growth() const {
        return std::max({1, m_growLength, std::min(m_length, static_cast<int>(kMaxGrowthBytes / sizeof(T)))});
    }
    void release() {
        std::destroy_n(m_data, m_capacity);
        GqGeContext::freeVec(m_data);
    }

    T* m_data = nullptr;
    int m_capacity = 0;
    int m_length = 0;
    int m_growLength = kDefaultGrowLength;
};

class GqGePoint2d;
class GqGePoint3d;
class GqGeVector2d;
class GqGeVector3d;

using GqGeDoubleArray = GqArray<double>;
using GqGePoint2dArray = GqArray<GqGePoint2d>;
using GqGePoint3dArray = GqArray<GqGePoint3d>;
using GqGeVector2dArray = GqArray<GqGeVector2d>;
using GqGeVector3dArray = GqArray<GqGeVector3d>;
