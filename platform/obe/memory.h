#pragma once

#include <cstddef>

class ObeMetaType;
class ObeSegment;

namespace Obe {

/// The segment that holds `address`, which may be an interior one; null for the heap and the stack.
/// Takes constant time.
ObeSegment* SegmentOf(const void* address) noexcept;

/// A 16-byte aligned block of `segment`, or of the heap when that is null. Blocks never move.
/// `type` is the class of the object that will fill the block, if it has one. Throws `std::bad_alloc`.
void* Allocate(std::size_t size, ObeSegment* segment, const ObeMetaType* type = nullptr);

/// Frees a block of `Allocate` or of the global `operator new`. Null is allowed.
void Free(void* block) noexcept;

}  // namespace Obe

/// Base of the classes whose objects can be placed in a segment, and are freed by plain `delete`:
///
///     new (ObeMeta<T>::Get(), segment) T(...)     // a persistent class
///     new (segment) T(...)                        // any other
///
/// A null segment, like plain `new`, gives the heap. Undo restores a transacted segment's memory and runs
/// no constructor or destructor, so an object placed there must keep all its storage in that segment.
class ObeSegmented {
public:
    static void* operator new(std::size_t size) { return Obe::Allocate(size, nullptr); }
    static void* operator new(std::size_t size, ObeSegment* segment) { return Obe::Allocate(size, segment); }
    static void* operator new(std::size_t size, const ObeMetaType* type, ObeSegment* segment) {
        return Obe::Allocate(size, segment, type);
    }

    static void operator delete(void* block) { Obe::Free(block); }
    static void operator delete(void* block, ObeSegment*) { Obe::Free(block); }
    static void operator delete(void* block, const ObeMetaType*, ObeSegment*) { Obe::Free(block); }
};
