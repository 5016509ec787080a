#pragma once

#include <limits>

namespace VEK {

/// A closed range of numbers. It may be empty, and either end may be infinite.
class interval {
public:
    /// The empty range.
    constexpr interval() = default;
    /// The range between two numbers, given in either order.
    constexpr interval(double a, double b) : low_(b < a ? b : a), high_(b < a ? a : b) {}
    static constexpr interval whole() { return {-kInfinity, kInfinity}; }

    constexpr double low() const { return low_; }
    constexpr double high() const { return high_; }
    constexpr double mid() const { return (low_ + high_) / 2; }
    constexpr double length() const { return empty() ? 0 : high_ - low_; }
    /// `low()` at 0, `high()` at 1, both exactly.
    constexpr double interpolate(double t) const { return (1 - t) * low_ + t * high_; }

    constexpr bool empty() const { return low_ > high_; }
    constexpr bool bounded_below() const { return !empty() && low_ > -kInfinity; }
    constexpr bool bounded_above() const { return !empty() && high_ < kInfinity; }
    constexpr bool bounded() const { return bounded_below() && bounded_above(); }

    constexpr bool contains(double t, double tolerance = 0) const {
        return t >= low_ - tolerance && t <= high_ + tolerance;
    }
    bool contains(const interval& other, double tolerance = 0) const;
    bool overlap(const interval& other, double tolerance = 0) const;
    /// The number of the range nearest to `t`.
    constexpr double clamp(double t) const { return t < low_ ? low_ : (t > high_ ? high_ : t); }
    /// Both ends moved outwards; a negative margin narrows the range, and may empty it.
    interval widened(double margin) const;

    /// Shifts `t` by whole periods into the range, give or take `resabs`. False, with `t` as it was, if
    /// no shift gets it there.
    bool map_into_interval(double& t, double period) const;

    /// The smallest range that holds both.
    interval& operator|=(const interval& other);
    interval& operator|=(double t) { return *this |= interval(t, t); }
    /// What both have in common.
    interval& operator&=(const interval& other);
    /// [-high, -low]
    interval operator-() const { return empty() ? *this : interval(-high_, -low_); }

    bool operator==(const interval&) const = default;

private:
    static constexpr double kInfinity = std::numeric_limits<double>::infinity();

    double low_ = kInfinity;
    double high_ = -kInfinity;
};

inline interval operator|(interval a, const interval& b) { return a |= b; }
inline interval operator&(interval a, const interval& b) { return a &= b; }
interval operator+(const interval& range, double shift);
interval operator*(const interval& range, double factor);

}  // namespace VEK
