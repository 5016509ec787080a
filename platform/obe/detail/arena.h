#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

class ObeMetaType;

namespace Obe::detail {

class PagedMemory;

/// A segment's allocator: one free list for each size class. It lies in the memory that it manages.
class Arena {
public:
    /// Manages the memory from `start` on.
    explicit Arena(std::byte* start);

    /// Throws `std::bad_alloc`.
    void* Allocate(std::size_t size, const ObeMetaType* type, PagedMemory& memory);
    void Free(void* block);

    void ForEachBlock(const std::function<void(void*, std::size_t, const ObeMetaType*)>& visit) const;

    /// Tells the address sanitizer anew which blocks are free, after pages of `memory` were restored.
    void RenewPoison(const PagedMemory& memory) const;

private:
    struct Header;
    static constexpr std::size_t kSizeClasses = 128;

    std::byte* start_;
    std::byte* top_;
    std::array<Header*, kSizeClasses> free_lists_{};
};

}  // namespace Obe::detail
