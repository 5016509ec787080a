/*
 * Keeps positions apart from displacements in space, with the arithmetic inline. Methods that
 * involve a plane or a plane point are only declared here, which lets those types build on this
 * header.
 */
#pragma once

#include "platform/gqge/vector3d.h"

class GqGePlanarEnt;
// point2d.h includes this header, so including it here would make a cycle. A caller of `convert2d`
// needs point2d.h for the complete type.
class GqGePoint2d;

/// A position in space. `==` compares within the global tolerance.
class GqGePoint3d {
public:
    // Also the default centre of rotation in `rotateBy`.
    static const GqGePoint3d kOrigin;

    constexpr GqGePoint3d() = default;
    constexpr GqGePoint3d(double x, double y, double z) : x(x), y(y), z(z) {}

    GqGePoint3d& set(double newX, double newY, double newZ) { return *this = {newX, newY, newZ}; }
    /// Becomes the point that has the coordinates `point` in `plane`.
    GqGePoint3d& set(const GqGePlanarEnt& plane, const GqGePoint2d& point);
    // Index 0 is x, 1 is y and every other index is z; there is no range check.
    double operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
    double& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
    GqGeVector3d asVector() const { return {x, y, z}; }

    GqGePoint3d operator+(const GqGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    GqGePoint3d operator-(const GqGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    GqGeVector3d operator-(const GqGePoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
    GqGePoint3d operator*(double factor) const { return {x * factor, y * factor, z * factor}; }
    // There is no check for a zero divisor; the coordinates then become infinite or NaN.
    GqGePoint3d operator/(double divisor) const { return {x / divisor, y / divisor, z / divisor}; }
    GqGePoint3d& operator+=(const GqGeVector3d& v) { return *this = *this + v; }
    GqGePoint3d& operator-=(const GqGeVector3d& v) { return *this = *this - v; }

    double distanceTo(const GqGePoint3d& p) const { return (*this - p).length(); }
    // The test is on distance, not on each coordinate: with a tolerance of 1, an offset of (0.8,
    // 0.8, 0) is about 1.13 long and so not equal. A distance equal to the tolerance passes.
    bool isEqualTo(const GqGePoint3d& p, const GqGeTol& tol = GqGeContext::gTol) const {
        return distanceTo(p) <= tol.equalPoint();
    }
    bool operator==(const GqGePoint3d& p) const { return isEqualTo(p); }

    GqGePoint3d& transformBy(const GqGeMatrix3d& matrix);
    GqGePoint3d& rotateBy(double angle, const GqGeVector3d& axis, const GqGePoint3d& centre = kOrigin);
    /// The foot of the perpendicular on `plane`.
    GqGePoint3d orthoProject(const GqGePlanarEnt& plane) const;
    /// The coordinates of that foot in `plane`.
    GqGePoint2d convert2d(const GqGePlanarEnt& plane) const;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
