#pragma once

#include <array>
#include <cstdint>

#include "platform/obe/ref.h"

namespace Obe::detail {

/// The fields of a reference, from the top: a serial number, an index into the object table and the slot of
/// the segment. The lowest bit is 0. Serial numbers are counted outside the segments, so undo brings none
/// back.
class Identity {
public:
    static constexpr int kSlotBits = 13;
    static constexpr int kIndexBits = 22;

    constexpr explicit Identity(const ObeRefBase& reference) : bits_(reference.Bits()) {}
    constexpr Identity(std::uint32_t slot, std::uint32_t index, std::uint64_t serial)
        : bits_(((serial << kIndexBits | index) << kSlotBits | slot) << 1) {}

    constexpr std::uint32_t Slot() const { return bits_ >> 1 & ((1U << kSlotBits) - 1); }
    constexpr std::uint32_t Index() const { return bits_ >> (1 + kSlotBits) & ((1U << kIndexBits) - 1); }
    constexpr ObeRefBase Reference() const { return ObeRefBase::FromBits(bits_); }

private:
    std::uint64_t bits_;
};

/// No segment has slot 0, so this reference is not null and never reaches anything.
constexpr ObeRefBase kLostReference = Identity(0, 0, 1).Reference();

/// The identified objects of a segment. It lies in that segment, and its entries never move.
class ObjectTable {
public:
    /// Throws `std::bad_alloc`.
    ObeRefBase Add(ObeIDed* object, std::uint32_t slot);
    void Remove(const ObeRefBase& reference);
    /// Null when the reference is not that of a present object.
    ObeIDed* Find(const ObeRefBase& reference) const;

private:
    struct Entry {
        ObeRefBase reference;  // Null while the entry is free.
        union {
            ObeIDed* object;
            std::uint32_t next_free;
        };
    };
    static constexpr std::uint32_t kCapacity = 1U << Identity::kIndexBits;
    static constexpr std::uint32_t kChunkSize = 2048;

    Entry& At(std::uint32_t index) const { return chunks_[index / kChunkSize][index % kChunkSize]; }
    std::uint32_t TakeIndex();

    std::uint32_t size_ = 0;
    std::uint32_t first_free_ = kCapacity;
    std::array<Entry*, kCapacity / kChunkSize> chunks_{};
};

}  // namespace Obe::detail
