#pragma once

#include <limits>

/// A closed range of parameters. The bound of an open end reads as an infinity.
class GqGeInterval {
public:
    static constexpr double kDefaultTolerance = 1e-12;

    /// Unbounded.
    constexpr explicit GqGeInterval(double tolerance = kDefaultTolerance) : m_tolerance(tolerance) {}
    constexpr GqGeInterval(double lower, double upper, double tolerance = kDefaultTolerance)
        : m_lower(lower), m_upper(upper), m_tolerance(tolerance) {}

    static constexpr GqGeInterval boundedBelow(double lower) { return {lower, kInfinity}; }
    static constexpr GqGeInterval boundedAbove(double upper) { return {-kInfinity, upper}; }

    double lowerBound() const { return m_lower; }
    double upperBound() const { return m_upper; }
    void getBounds(double& lower, double& upper) const {
        lower = m_lower;
        upper = m_upper;
    }
    double length() const { return m_upper - m_lower; }
    /// The value at `fraction` of the way through a bounded interval.
    double eval(double fraction) const { return m_lower + fraction * length(); }
    double tolerance() const { return m_tolerance; }

    GqGeInterval& set(double lower, double upper) { return *this = {lower, upper, m_tolerance}; }
    GqGeInterval& setLower(double lower) { return set(lower, m_upper); }
    GqGeInterval& setUpper(double upper) { return set(m_lower, upper); }
    /// The same range for a negated parameter.
    GqGeInterval operator-() const { return {-m_upper, -m_lower, m_tolerance}; }

    bool isBoundedBelow() const { return m_lower > -kInfinity; }
    bool isBoundedAbove() const { return m_upper < kInfinity; }
    bool isBounded() const { return isBoundedBelow() && isBoundedAbove(); }
    /// Whether at least one end is open.
    bool isUnBounded() const { return !isBounded(); }

    bool contains(double value) const {
        return m_lower - m_tolerance <= value && value <= m_upper + m_tolerance;
    }
    bool contains(const GqGeInterval& other) const {
        return contains(other.m_lower) && contains(other.m_upper);
    }
    /// The value of the interval that is nearest to `value`.
    double clamp(double value) const { return value < m_lower ? m_lower : value > m_upper ? m_upper : value; }
    bool operator==(const GqGeInterval& other) const { return contains(other) && other.contains(*this); }

private:
    static constexpr double kInfinity = std::numeric_limits<double>::infinity();

    double m_lower = -kInfinity;
    double m_upper = kInfinity;
    double m_tolerance;
};
