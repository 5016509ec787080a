/*
 * Maps references to objects through chunks of entries that are added as the table grows; a freed
 * index is used again, and the new serial number in each added reference keeps an old reference
 * from finding the newcomer.
 */
#include "platform/obe/detail/objectTable.h"

#include <atomic>
#include <new>

namespace Obe::detail {

std::uint32_t ObjectTable::TakeIndex() {
    if (first_free_ != kCapacity) return std::exchange(first_free_, At(first_free_).next_free);
    if (size_ == kCapacity) throw std::bad_alloc();
    // Index 2048 is the first of chunk 1. `size_` moves only once the chunk is there, so a throw
    // changes nothing.
    if (size_ % kChunkSize == 0)
        chunks_[size_ / kChunkSize] =
            static_cast<Entry*>(Allocate(kChunkSize * sizeof(Entry), SegmentOf(this)));
    return size_++;
}

ObeRefBase ObjectTable::Add(ObeIDed* object, std::uint32_t slot) {
    static std::atomic<std::uint64_t> last_serial;
    const std::uint32_t index = TakeIndex();
    At(index) = {Identity(slot, index, ++last_serial).Reference(), {object}};
    return At(index).reference;
}

void ObjectTable::Remove(const ObeRefBase& reference) {
    const std::uint32_t index = Identity(reference).Index();
    At(index).reference = {};
    At(index).next_free = std::exchange(first_free_, index);
}

ObeIDed* ObjectTable::Find(const ObeRefBase& reference) const {
    const std::uint32_t index = Identity(reference).Index();
    // The bound is checked first, since the chunk of an index past `size_` may not exist.
    return index < size_ && At(index).reference == reference ? At(index).object : nullptr;
}

}  // namespace Obe::detail
