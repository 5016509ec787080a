/*
 * Builds its results through the two-number constructor, which swaps ends given in the wrong
 * order; hence operations that could cross the ends, or meet an empty range, test for that before
 * they construct.
 */
#include "platform/vek/math/interval.h"

#include <algorithm>
#include <cmath>

#include "platform/vek/math/constants.h"

namespace VEK {

bool interval::contains(const interval& other, double tolerance) const {
    return other.empty() || (contains(other.low_, tolerance) && contains(other.high_, tolerance));
}

bool interval::overlap(const interval& other, double tolerance) const {
    return !empty() && !other.empty() && low_ <= other.high_ + tolerance && other.low_ <= high_ + tolerance;
}

interval interval::widened(double margin) const {
    // Without the test, [0, 1] with margin -0.6 would come out as [0.4, 0.6] instead of empty.
    if (empty() || low_ - margin > high_ + margin) return {};
    return {low_ - margin, high_ + margin};
}

bool interval::map_into_interval(double& t, double period) const {
    if (contains(t, resabs)) return true;
    if (empty() || !(period > 0)) return false;
    // The fewest periods that reach the nearer end, give or take `resabs`: for [0, 2] and period
    // 2, 7 moves by ceil(2.4999995) = 3 periods to 1.
    const double mapped = t < low_ ? t + period * std::ceil((low_ - resabs - t) / period)
                                   : t - period * std::ceil((t - high_ - resabs) / period);
    if (!contains(mapped, resabs)) return false;
    t = mapped;
    return true;
}

interval& interval::operator|=(const interval& other) {
    low_ = std::min(low_, other.low_);
    high_ = std::max(high_, other.high_);
    return *this;
}

interval& interval::operator&=(const interval& other) {
    return *this = overlap(other) ? interval(std::max(low_, other.low_), std::min(high_, other.high_))
                                  : interval();
}

interval operator+(const interval& range, double shift) {
    return range.empty() ? range : interval(range.low() + shift, range.high() + shift);
}

interval operator*(const interval& range, double factor) {
    if (range.empty()) return range;
    // An infinite end times 0 is not a number. A negative factor reverses the ends, which the
    // constructor puts in order.
    return factor == 0 ? interval(0, 0) : interval(range.low() * factor, range.high() * factor);
}

}  // namespace VEK
