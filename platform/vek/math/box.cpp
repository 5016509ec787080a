/*
 * Applies the interval operations axis by axis. A box counts as empty as soon as one axis is, even
 * if the others still hold numbers, so the methods that join or measure boxes treat that case
 * apart.
 */
#include "platform/vek/math/box.h"

#include <algorithm>

namespace VEK {

position box::low() const { return {x_range().low(), y_range().low(), z_range().low()}; }
position box::high() const { return {x_range().high(), y_range().high(), z_range().high()}; }
position box::mid() const {
    // The ends of an empty range are infinities of opposite sign, whose mean is not a number.
    return empty() ? position() : position(x_range().mid(), y_range().mid(), z_range().mid());
}
vector box::diagonal() const { return empty() ? vector() : high() - low(); }

std::array<position, 8> box::corners() const {
    std::array<position, 8> result;
    for (std::size_t i = 0; i < result.size(); ++i) {
        const auto end = [&](std::size_t axis) {
            // Bit 0 of the index picks the end along x, bit 1 along y, bit 2 along z: corner 5
            // (binary 101) is high, low, high.
            return (i >> axis) & 1 ? ranges_[axis].high() : ranges_[axis].low();
        };
        result[i] = {end(0), end(1), end(2)};
    }
    return result;
}

bool box::empty() const { return std::ranges::any_of(ranges_, &interval::empty); }
bool box::bounded() const { return std::ranges::all_of(ranges_, &interval::bounded); }

bool box::contains(const position& point, double tolerance) const { return contains(box(point), tolerance); }

bool box::contains(const box& other, double tolerance) const {
    const auto holds = [=](const interval& a, const interval& b) { return a.contains(b, tolerance); };
    return other.empty() || std::ranges::equal(ranges_, other.ranges_, holds);
}

bool box::overlap(const box& other, double tolerance) const {
    const auto meet = [=](const interval& a, const interval& b) { return a.overlap(b, tolerance); };
    return std::ranges::equal(ranges_, other.ranges_, meet);
}

box box::widened(double margin) const {
    return {x_range().widened(margin), y_range().widened(margin), z_range().widened(margin)};
}

box& box::operator|=(const box& other) {
    if (other.empty()) return *this;
    if (empty()) return *this = other;
    for (std::size_t axis = 0; axis < 3; ++axis) ranges_[axis] |= other[axis];
    return *this;
}

box& box::operator&=(const box& other) {
    for (std::size_t axis = 0; axis < 3; ++axis) ranges_[axis] &= other[axis];
    // Touching boxes share a flat box, but one empty axis resets all three, so that the result
    // equals `box()`.
    return empty() ? *this = box() : *this;
}

}  // namespace VEK
