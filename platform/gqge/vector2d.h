#pragma once

#include "platform/gqge/vector3d.h"

/// A displacement or direction in a plane. It compares as a `GqGeVector3d` does.
class GqGeVector2d {
public:
    /// The zero vector.
    static const GqGeVector2d kIdentity;
    static const GqGeVector2d kXAxis;
    static const GqGeVector2d kYAxis;

    constexpr GqGeVector2d() = default;
    constexpr GqGeVector2d(double x, double y) : x(x), y(y) {}

    GqGeVector2d& set(double newX, double newY) { return *this = {newX, newY}; }
    double operator[](int axis) const { return axis == 0 ? x : y; }
    double& operator[](int axis) { return axis == 0 ? x : y; }
    /// The same vector in the plane z = 0.
    GqGeVector3d lifted() const { return {x, y, 0.0}; }

    GqGeVector2d operator+(const GqGeVector2d& v) const { return {x + v.x, y + v.y}; }
    GqGeVector2d operator-(const GqGeVector2d& v) const { return {x - v.x, y - v.y}; }
    GqGeVector2d operator-() const { return {-x, -y}; }
    GqGeVector2d operator*(double factor) const { return {x * factor, y * factor}; }
    GqGeVector2d operator/(double divisor) const { return {x / divisor, y / divisor}; }
    friend GqGeVector2d operator*(double factor, const GqGeVector2d& v) { return v * factor; }
    GqGeVector2d& operator+=(const GqGeVector2d& v) { return *this = *this + v; }
    GqGeVector2d& operator-=(const GqGeVector2d& v) { return *this = *this - v; }
    GqGeVector2d& operator*=(double factor) { return *this = *this * factor; }
    GqGeVector2d& negate() { return *this = -*this; }

    double dotProduct(const GqGeVector2d& v) const { return x * v.x + y * v.y; }
    /// Positive when `v` points to the left of this vector.
    double crossProduct(const GqGeVector2d& v) const { return x * v.y - y * v.x; }
    double lengthSqrd() const { return dotProduct(*this); }
    double length() const { return lifted().length(); }

    /// The unit vector of this direction; a vector of zero length is left as it is.
    GqGeVector2d normal(const GqGeTol& tol = GqGeContext::gTol) const {
        return isZeroLength(tol) ? *this : *this / length();
    }
    GqGeVector2d& normalize(const GqGeTol& tol = GqGeContext::gTol) { return *this = normal(tol); }
    /// This vector turned a quarter turn anticlockwise.
    GqGeVector2d perpVector() const { return {-y, x}; }
    /// The angle from the x axis, in [0, 2 pi).
    double angle() const { return GqGeVector3d::kXAxis.angleTo(lifted(), GqGeVector3d::kZAxis); }
    /// The angle between the two, in [0, pi].
    double angleTo(const GqGeVector2d& v) const { return lifted().angleTo(v.lifted()); }

    bool isZeroLength(const GqGeTol& tol = GqGeContext::gTol) const { return lifted().isZeroLength(tol); }
    bool isParallelTo(const GqGeVector2d& v, const GqGeTol& tol = GqGeContext::gTol) const {
        return lifted().isParallelTo(v.lifted(), tol);
    }
    bool isCodirectionalTo(const GqGeVector2d& v, const GqGeTol& tol = GqGeContext::gTol) const {
        return lifted().isCodirectionalTo(v.lifted(), tol);
    }
    bool isPerpendicularTo(const GqGeVector2d& v, const GqGeTol& tol = GqGeContext::gTol) const {
        return lifted().isPerpendicularTo(v.lifted(), tol);
    }
    bool isEqualTo(const GqGeVector2d& v, const GqGeTol& tol = GqGeContext::gTol) const {
        return (*this - v).isZeroLength(tol);
    }
    bool operator==(const GqGeVector2d& v) const { return isEqualTo(v); }

    double x = 0.0;
    double y = 0.0;
};
