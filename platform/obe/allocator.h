#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/obe/memory.h"

/// Allocates in the segment that holds the container, and on the heap for a container that lies in none.
///
/// Move *construction* of a standard container takes over the source's storage wherever it lies. So copy
/// or assign, rather than move-construct, a member of a segment object from a local container; and do not
/// swap containers of different segments.
template <class T>
class ObeAllocator {
public:
    using value_type = T;
    using is_always_equal = std::false_type;

    ObeAllocator() noexcept : segment_(Obe::SegmentOf(this)) {}
    explicit ObeAllocator(ObeSegment* segment) noexcept : segment_(segment) {}
    ObeAllocator(const ObeAllocator& other) noexcept : segment_(OwnSegmentOr(other.Segment())) {}
    template <class U>
    ObeAllocator(const ObeAllocator<U>& other) noexcept : segment_(OwnSegmentOr(other.Segment())) {}
    ObeAllocator& operator=(const ObeAllocator&) = default;

    /// Null for the heap.
    ObeSegment* Segment() const noexcept { return segment_; }

    T* allocate(std::size_t count) { return static_cast<T*>(Obe::Allocate(count * sizeof(T), segment_)); }
    void deallocate(T* block, std::size_t) noexcept { Obe::Free(block); }

    /// An element that is itself a container gets its storage here too, even when it is moved in.
    template <class U, class... Arguments>
    requires std::uses_allocator_v<U, ObeAllocator>
    void construct(U* place, Arguments&&... arguments) {
        std::uninitialized_construct_using_allocator(place, *this, std::forward<Arguments>(arguments)...);
    }

    ObeAllocator select_on_container_copy_construction() const noexcept { return {}; }

    template <class U>
    bool operator==(const ObeAllocator<U>& other) const noexcept {
        return segment_ == other.Segment();
    }

private:
    ObeSegment* OwnSegmentOr(ObeSegment* other) const noexcept {
        ObeSegment* own = Obe::SegmentOf(this);
        return own ? own : other;
    }

    ObeSegment* segment_;
};

template <class T>
using ObeVector = std::vector<T, ObeAllocator<T>>;

template <class Key, class Value, class Less = std::less<Key>>
using ObeMap = std::map<Key, Value, Less, ObeAllocator<std::pair<const Key, Value>>>;

template <class Key, class Less = std::less<Key>>
using ObeSet = std::set<Key, Less, ObeAllocator<Key>>;

using ObeString = std::basic_string<char, std::char_traits<char>, ObeAllocator<char>>;
using ObeWString = std::basic_string<wchar_t, std::char_traits<wchar_t>, ObeAllocator<wchar_t>>;
