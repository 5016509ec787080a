#pragma once

#include <array>

#include "platform/vek/math/interval.h"
#include "platform/vek/math/vector.h"

namespace VEK {

/// A box along the axes; empty by default.
class box {
public:
    constexpr box() = default;
    constexpr box(const interval& x, const interval& y, const interval& z) : ranges_{x, y, z} {}
    /// The box with these opposite corners.
    constexpr box(const position& a, const position& b)
        : box({a.x(), b.x()}, {a.y(), b.y()}, {a.z(), b.z()}) {}
    constexpr explicit box(const position& point) : box(point, point) {}

    constexpr const interval& x_range() const { return ranges_[0]; }
    constexpr const interval& y_range() const { return ranges_[1]; }
    constexpr const interval& z_range() const { return ranges_[2]; }
    constexpr const interval& operator[](std::size_t axis) const { return ranges_[axis]; }

    position low() const;
    position high() const;
    position mid() const;
    /// From the low corner to the high one; zero when empty.
    vector diagonal() const;
    std::array<position, 8> corners() const;

    bool empty() const;
    bool bounded() const;
    bool contains(const position& point, double tolerance = 0) const;
    bool contains(const box& other, double tolerance = 0) const;
    bool overlap(const box& other, double tolerance = resabs) const;
    /// Every side moved outwards; a negative margin narrows the box, and may empty it.
    box widened(double margin) const;

    /// The smallest box that holds both.
    box& operator|=(const box& other);
    box& operator|=(const position& point) { return *this |= box(point); }
    /// What both have in common.
    box& operator&=(const box& other);

    bool operator==(const box&) const = default;

private:
    std::array<interval, 3> ranges_;
};

inline box operator|(box a, const box& b) { return a |= b; }
inline box operator&(box a, const box& b) { return a &= b; }

}  // namespace VEK
