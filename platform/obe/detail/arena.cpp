/*
 * Hands out blocks from one run of memory, in which each block follows its own header. Allocation
 * takes the head of the free list for its size class, or else a new block at `top_`, after asking
 * the paged memory for room. Freeing puts a block back on its list and does not merge it with its
 * neighbours. A header keeps its size class after the block is freed, so a walk from `start_` to
 * `top_` can step over free blocks.
 */
#include "platform/obe/detail/arena.h"

#include <bit>
#include <new>

#include "platform/obe/detail/pagedMemory.h"
#include "platform/obe/detail/poison.h"

namespace Obe::detail {
namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kStepsPerDoubling = 4;

/// Capacities are 1, 2, ... 8 granules, and from there on grow by four steps to each doubling.
constexpr std::size_t SizeClassOf(std::size_t size) {
    // For 129 bytes the last granule is 8, the shift 1 and the class 4 + 4 = 8; `CapacityOf` turns
    // that into (8 - 4 + 1) << 1 = 10 granules, or 160 bytes.
    const std::size_t last_granule = size == 0 ? 0 : (size - 1) / kGranule;
    const std::size_t shift = std::bit_width(last_granule / (2 * kStepsPerDoubling));
    return shift * kStepsPerDoubling + (last_granule >> shift);
}

constexpr std::size_t CapacityOf(std::size_t size_class) {
    const std::size_t shift = size_class < 2 * kStepsPerDoubling ? 0 : size_class / kStepsPerDoubling - 1;
    return ((size_class - shift * kStepsPerDoubling + 1) << shift) * kGranule;
}

static_assert(CapacityOf(SizeClassOf(128)) == 128 && CapacityOf(SizeClassOf(129)) == 160);
static_assert(CapacityOf(SizeClassOf(PagedMemory::kRangeSize)) == PagedMemory::kRangeSize);

}  // namespace

// Its size is a multiple of 16, so the block behind it is aligned to 16 as well. `next_free` takes
// the place of `type` while the block is free.
struct alignas(kGranule) Arena::Header {
    std::uint32_t size;
    std::uint8_t size_class;
    bool in_use;
    union {
        const ObeMetaType* type;
        Header* next_free;
    };

    std::byte* Block() { return reinterpret_cast<std::byte*>(this + 1); }
    std::byte* End() { return Block() + CapacityOf(size_class); }
};

Arena::Arena(std::byte* start) : start_(start), top_(start) {}

void* Arena::Allocate(std::size_t size, const ObeMetaType* type, PagedMemory& memory) {
    if (size >= PagedMemory::kRangeSize) throw std::bad_alloc();
    const std::size_t size_class = SizeClassOf(size);
    Header* header = free_lists_[size_class];
    if (header) {
        free_lists_[size_class] = header->next_free;
    } else {
        const std::size_t extent = sizeof(Header) + CapacityOf(size_class);
        // Must come before `top_` moves, so that a throw leaves the arena as it was.
        memory.Grow(top_ - memory.Start() + extent);
        header = reinterpret_cast<Header*>(std::exchange(top_, top_ + extent));
    }
    // The rest of the capacity stays poisoned, so an access past `size` is reported.
    Unpoison(header, sizeof(Header) + size);
    *header = {static_cast<std::uint32_t>(size), static_cast<std::uint8_t>(size_class), true, {type}};
    return header->Block();
}

void Arena::Free(void* block) {
    Header* header = static_cast<Header*>(block) - 1;
    if (!header->in_use) std::abort();  // Freed twice: going on would hand the block to two owners.
    header->in_use = false;
    header->next_free = std::exchange(free_lists_[header->size_class], header);
    // The header is left readable for the free list and the walks.
    Poison(block, CapacityOf(header->size_class));
}

void Arena::ForEachBlock(const std::function<void(void*, std::size_t, const ObeMetaType*)>& visit) const {
    for (std::byte* at = start_; at < top_;) {
        auto* header = reinterpret_cast<Header*>(at);
        if (header->in_use) visit(header->Block(), header->size, header->type);
        at = header->End();
    }
}

void Arena::RenewPoison(const PagedMemory& memory) const {
    if constexpr (!kPoisoning) return;
    // Poison is kept outside the pages and does not come back with them. Everything is poisoned
    // first, then each header is opened before it is read.
    Poison(start_, memory.Start() + memory.Size() - start_);
    for (std::byte* at = start_; at < top_;) {
        auto* header = reinterpret_cast<Header*>(at);
        Unpoison(header, sizeof(Header));
        if (header->in_use) Unpoison(header->Block(), header->size);
        at = header->End();
    }
}

}  // namespace Obe::detail
