/*
 * Keeps positions apart from displacements in the plane: the difference of two points is a vector,
 * and only a vector can be added to a point. Everything is inline and works on two public
 * coordinates.
 */
#pragma once

#include "platform/gqge/point3d.h"
#include "platform/gqge/vector2d.h"

/// A position in a plane, or a pair of surface parameters (u, v). `==` compares within the global tolerance.
class GqGePoint2d {
public:
    static const GqGePoint2d kOrigin;

    constexpr GqGePoint2d() = default;
    constexpr GqGePoint2d(double x, double y) : x(x), y(y) {}

    GqGePoint2d& set(double newX, double newY) { return *this = {newX, newY}; }
    // Index 0 is x and every other index is y; there is no range check.
    double operator[](int axis) const { return axis == 0 ? x : y; }
    double& operator[](int axis) { return axis == 0 ? x : y; }
    GqGeVector2d asVector() const { return {x, y}; }
    /// The same point in the plane z = 0.
    GqGePoint3d lifted() const { return {x, y, 0.0}; }

    GqGePoint2d operator+(const GqGeVector2d& v) const { return {x + v.x, y + v.y}; }
    GqGePoint2d operator-(const GqGeVector2d& v) const { return {x - v.x, y - v.y}; }
    GqGeVector2d operator-(const GqGePoint2d& p) const { return {x - p.x, y - p.y}; }
    // Scales about the origin, which is only meaningful when the point is read as an offset from
    // it.
    GqGePoint2d operator*(double factor) const { return {x * factor, y * factor}; }
    GqGePoint2d operator/(double divisor) const { return {x / divisor, y / divisor}; }
    GqGePoint2d& operator+=(const GqGeVector2d& v) { return *this = *this + v; }
    GqGePoint2d& operator-=(const GqGeVector2d& v) { return *this = *this - v; }

    double distanceTo(const GqGePoint2d& p) const { return (*this - p).length(); }
    // A distance equal to the tolerance still counts as equal. Equality is therefore not
    // transitive: a may equal b and b equal c while a and c differ.
    bool isEqualTo(const GqGePoint2d& p, const GqGeTol& tol = GqGeContext::gTol) const {
        return distanceTo(p) <= tol.equalPoint();
    }
    bool operator==(const GqGePoint2d& p) const { return isEqualTo(p); }

    double x = 0.0;
    double y = 0.0;
};
