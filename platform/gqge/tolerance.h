#pragma once

/// How far apart two points may lie, and how much two unit vectors may differ, and still be equal.
class GqGeTol {
public:
    /// The engine's own confusion distance, so that what it computes compares equal here.
    static constexpr double kDefaultEqualPoint = 1e-7;
    static constexpr double kDefaultEqualVector = 1e-10;

    constexpr GqGeTol() = default;
    constexpr GqGeTol(double equalPoint, double equalVector)
        : m_equalPoint(equalPoint), m_equalVector(equalVector) {}

    constexpr double equalPoint() const { return m_equalPoint; }
    constexpr double equalVector() const { return m_equalVector; }
    constexpr void setEqualPoint(double value) { m_equalPoint = value; }
    constexpr void setEqualVector(double value) { m_equalVector = value; }

private:
    double m_equalPoint = kDefaultEqualPoint;
    double m_equalVector = kDefaultEqualVector;
};
