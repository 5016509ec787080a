#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace VEK {

/// A set of distinct non-null addresses, held in one array: adding or removing one allocates nothing but
/// when the array doubles. A set of nodes allocates for every address, which counted where each new entity
/// adds its own.
class AddressSet {
public:
    /// `address` must not be in the set.
    void add(const void* address) {
        if (2 * (count_ + 1) > slots_.size()) grow();
        slots_[find(address)] = address;
        ++count_;
    }

    void remove(const void* address) {
        if (slots_.empty()) return;
        std::size_t hole = find(address);
        if (!slots_[hole]) return;
        // Each later address of the run moves back into the hole unless that would put it before its home,
        // so that every run stays unbroken without markers.
        for (std::size_t next = step(hole); slots_[next]; next = step(next)) {
            const std::size_t home = home_of(slots_[next]);
            if (((hole - home) & mask()) < ((next - home) & mask())) {
                slots_[hole] = slots_[next];
                hole = next;
            }
        }
        slots_[hole] = nullptr;
        --count_;
        // A table left sparse by a large part that is gone is halved, so that the addresses that remain share
        // fewer lines of memory: in one sixteen times their number each lookup missed the caches.
        if (slots_.size() > kFirstSize && 8 * count_ < slots_.size()) resize(slots_.size() / 2);
    }

    bool contains(const void* address) const {
        return address && !slots_.empty() && slots_[find(address)] == address;
    }

    std::size_t size() const { return count_; }

private:
    static constexpr std::size_t kFirstSize = 1024;

    std::size_t mask() const { return slots_.size() - 1; }
    std::size_t step(std::size_t slot) const { return (slot + 1) & mask(); }

    /// Addresses share their low bits, so all of them are mixed.
    std::size_t home_of(const void* address) const {
        std::uint64_t bits = reinterpret_cast<std::uintptr_t>(address);
        bits ^= bits >> 33;
        bits *= 0xff51afd7ed558ccdULL;
        bits ^= bits >> 33;
        return static_cast<std::size_t>(bits) & mask();
    }

    /// The slot of `address`, or the empty one where it would go.
    std::size_t find(const void* address) const {
        std::size_t slot = home_of(address);
        while (slots_[slot] && slots_[slot] != address) slot = step(slot);
        return slot;
    }

    void grow() { resize(slots_.empty() ? kFirstSize : 2 * slots_.size()); }

    void resize(std::size_t size) {
        const std::vector<const void*> old = std::exchange(slots_, std::vector<const void*>(size));
        for (const void* address : old) {
            if (address) slots_[find(address)] = address;
        }
    }

    std::vector<const void*> slots_;
    std::size_t count_ = 0;
};

}  // namespace VEK
