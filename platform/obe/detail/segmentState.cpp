/*
 * Creates segments, finds them by address or slot number, and ends them. Two tables of atomic
 * pointers answer `At` and `InSlot` without a lock, while `segments_mutex` guards changes to the
 * tables and to the list of segments. A segment's own mutex serves the arena and the object table
 * in its image, which have none themselves. `Terminate` calls the terminators; the destructor only
 * takes the segment off the tables and the list.
 */
#include "platform/obe/detail/segmentState.h"

#include <atomic>

#include "platform/obe/detail/poison.h"

namespace Obe::detail {
namespace {

constexpr int kAddressBits = 48;

// One entry for each 4 GiB range below 2^48: address 0x7f1234567890 belongs to entry 0x7f12.
constinit std::atomic<SegmentState*> by_range[std::size_t{1} << (kAddressBits - PagedMemory::kRangeBits)];
constinit std::atomic<SegmentState*> by_slot[std::size_t{1} << Identity::kSlotBits];
constinit std::mutex segments_mutex;

/// Never destroyed: segments are used by the destructors of statics.
std::vector<SegmentState*>& Segments() {
    static auto* const segments = new std::vector<SegmentState*>;
    return *segments;
}

std::size_t RangeOf(const void* address) {
    return reinterpret_cast<std::uintptr_t>(address) >> PagedMemory::kRangeBits;
}

std::uint32_t FreeSlot() {
    // Slot 0 stays empty for `kLostReference`. The caller holds `segments_mutex`.
    for (std::uint32_t slot = 1; slot < std::size(by_slot); ++slot)
        if (!by_slot[slot]) return slot;
    throw std::bad_alloc();
}

}  // namespace

SegmentState::SegmentState(const SegmentTraits& traits) : traits_(traits), memory_(traits.transacted) {
    memory_.Grow(sizeof(SegmentImage));
    Unpoison(memory_.Start(), sizeof(SegmentImage));

    const std::scoped_lock lock(segments_mutex);
    slot_ = FreeSlot();
    Segments().push_back(this);
    // Entered before the image is built, so that `At` already finds this segment for addresses
    // inside the image.
    by_range[RangeOf(memory_.Start())] = this;
    new (memory_.Start()) SegmentImage;
    by_slot[slot_] = this;
    // Makes the new image the state that later checkpoints compare with, so that building it does
    // not count as a change.
    if (traits_.transacted) memory_.Checkpoint({});
}

// `memory_` is destroyed after this body, so the segment is off the tables before its range is
// unmapped.
SegmentState::~SegmentState() {
    const std::scoped_lock lock(segments_mutex);
    by_slot[slot_] = nullptr;
    by_range[RangeOf(memory_.Start())] = nullptr;
    std::erase(Segments(), this);
}

SegmentState* SegmentState::At(const void* address) noexcept {
    const std::size_t range = RangeOf(address);
    return range < std::size(by_range) ? by_range[range].load() : nullptr;
}

SegmentState* SegmentState::InSlot(std::uint32_t slot) noexcept { return by_slot[slot]; }

SegmentState& SegmentState::Keeping(const void* object) {
    SegmentState* own = At(object);
    return own ? *own : Of(*TransientSegment(eUntransacted));
}

std::vector<SegmentState*> SegmentState::All() {
    // Returning a copy lets callers loop without holding the lock.
    const std::scoped_lock lock(segments_mutex);
    return Segments();
}

std::vector<ObeTxnObserver*> SegmentState::AllObservers() {
    std::vector<ObeTxnObserver*> all;
    for (const SegmentState* segment : All())
        all.insert(all.end(), segment->Image().observers.begin(), segment->Image().observers.end());
    return all;
}

bool SegmentState::IsRegistered(ObeTxnObserver* observer) {
    // Compares addresses only, so `observer` may already be gone.
    return std::ranges::count(Keeping(observer).Image().observers, observer) > 0;
}

void* SegmentState::Allocate(std::size_t size, const ObeMetaType* type) {
    const std::scoped_lock lock(mutex_);
    return Image().arena.Allocate(size, type, memory_);
}

void SegmentState::Free(void* block) {
    const std::scoped_lock lock(mutex_);
    Image().arena.Free(block);
}

ObeRefBase SegmentState::AddObject(ObeIDed* object) {
    const std::scoped_lock lock(mutex_);
    return Image().objects.Add(object, slot_);
}

void SegmentState::RemoveObject(const ObeRefBase& reference) {
    const std::scoped_lock lock(mutex_);
    Image().objects.Remove(reference);
}

void SegmentState::Terminate(ESituation situation) {
    ended_ = true;
    ObeVector<ObeTerminator*>& waiting = Image().terminators;
    while (!waiting.empty()) {
        // Searched anew each time, as `OnTerm` may change the list. Among equals the first in the
        // list goes first: orders 20, 10, 10 run as the two tens in turn, then 20.
        const auto first = std::ranges::min_element(waiting, {}, &ObeTerminator::Order);
        ObeTerminator* terminator = *first;
        waiting.erase(first);
        // Detached and off the list before the call; the loop does not touch the terminator after
        // `OnTerm`.
        terminator->segment_ = nullptr;
        terminator->OnTerm(situation);
    }
}

}  // namespace Obe::detail
