#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/obe/memory.h"

class ObeDatabase;
class ObeIDed;

/// A reference to an `ObeIDed` object. It is null, or reaches its object, or is not null and reaches nothing.
/// It reaches again when the object's deletion is undone, and never reaches another object.
class ObeRefBase {
public:
    constexpr ObeRefBase() = default;
    explicit ObeRefBase(const ObeIDed* object);

    /// Between `Load` and `FixPtrs` the bits of a reference are `(index << 1) | 1`; at other times they are
    /// even.
    static constexpr ObeRefBase FromBits(std::uint64_t bits) {
        ObeRefBase reference;
        reference.bits_ = bits;
        return reference;
    }
    constexpr std::uint64_t Bits() const { return bits_; }

    constexpr bool IsNull() const { return bits_ == 0; }
    /// Whether the object exists now.
    bool HasTarget() const { return Target() != nullptr; }
    /// Null unless the object exists now.
    ObeIDed* Target() const;

    /// A number below `n`, for the hashed containers.
    static std::uint32_t Hash(const ObeRefBase& reference, std::uint32_t n);

    constexpr auto operator<=>(const ObeRefBase&) const = default;

private:
    std::uint64_t bits_ = 0;
};

/// A reference to an object of class `T`, which need not be complete until the object is asked for.
template <class T>
class ObeRef : public ObeRefBase {
public:
    constexpr ObeRef() = default;
    constexpr ObeRef(std::nullptr_t) {}
    /// Usable inside the object's own constructor and `Load`.
    ObeRef(const T* object) : ObeRefBase(object) {}
    template <class Derived>
    requires std::is_convertible_v<Derived*, T*>
    constexpr ObeRef(const ObeRef<Derived>& other) : ObeRefBase(other) {}

    /// A reference to the target of `other` when that is a `T`; otherwise null.
    static ObeRef Cast(const ObeRefBase& other) { return ObeRef(dynamic_cast<T*>(other.Target())); }

    /// Null unless the object exists now.
    T* Get() const { return static_cast<T*>(Target()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
};

namespace Obe {

/// The segment of the reference's target; null when it has none.
ObeSegment* SegmentOf(const ObeRefBase& reference) noexcept;

/// The database of the segment that holds the object; null outside a document.
ObeDatabase* DatabaseOf(const void* address) noexcept;
ObeDatabase* DatabaseOf(const ObeRefBase& reference) noexcept;

}  // namespace Obe
