#pragma once

#include "platform/gqge/context.h"

class GqGeMatrix3d;

/// A displacement or direction in space. A vector of zero length is parallel and perpendicular to nothing.
class GqGeVector3d {
public:
    /// The zero vector.
    static const GqGeVector3d kIdentity;
    static const GqGeVector3d kXAxis;
    static const GqGeVector3d kYAxis;
    static const GqGeVector3d kZAxis;

    constexpr GqGeVector3d() = default;
    constexpr GqGeVector3d(double x, double y, double z) : x(x), y(y), z(z) {}

    GqGeVector3d& set(double newX, double newY, double newZ) { return *this = {newX, newY, newZ}; }
    double operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
    double& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }

    GqGeVector3d operator+(const GqGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    GqGeVector3d operator-(const GqGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    GqGeVector3d operator-() const { return {-x, -y, -z}; }
    GqGeVector3d operator*(double factor) const { return {x * factor, y * factor, z * factor}; }
    GqGeVector3d operator/(double divisor) const { return {x / divisor, y / divisor, z / divisor}; }
    friend GqGeVector3d operator*(double factor, const GqGeVector3d& v) { return v * factor; }
    GqGeVector3d& operator+=(const GqGeVector3d& v) { return *this = *this + v; }
    GqGeVector3d& operator-=(const GqGeVector3d& v) { return *this = *this - v; }
    GqGeVector3d& operator*=(double factor) { return *this = *this * factor; }
    GqGeVector3d& operator/=(double divisor) { return *this = *this / divisor; }
    GqGeVector3d& negate() { return *this = -*this; }

    double dotProduct(const GqGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
    GqGeVector3d crossProduct(const GqGeVector3d& v) const {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    double lengthSqrd() const { return dotProduct(*this); }
    double length() const;

    /// The unit vector of this direction; a vector of zero length is left as it is.
    GqGeVector3d normal(const GqGeTol& tol = GqGeContext::gTol) const;
    GqGeVector3d& normalize(const GqGeTol& tol = GqGeContext::gTol) { return *this = normal(tol); }
    /// A unit vector at right angles to this one: the x axis for the z axis.
    GqGeVector3d perpVector() const;
    /// What is left without the component along `planeNormal`.
    GqGeVector3d orthoProject(const GqGeVector3d& planeNormal) const;

    /// The angle between the two, in [0, pi].
    double angleTo(const GqGeVector3d& v) const;
    /// The angle to `v`, anticlockwise about `reference`, in [0, 2 pi).
    double angleTo(const GqGeVector3d& v, const GqGeVector3d& reference) const;

    bool isZeroLength(const GqGeTol& tol = GqGeContext::gTol) const;
    bool isUnitLength(const GqGeTol& tol = GqGeContext::gTol) const;
    bool isParallelTo(const GqGeVector3d& v, const GqGeTol& tol = GqGeContext::gTol) const;
    bool isCodirectionalTo(const GqGeVector3d& v, const GqGeTol& tol = GqGeContext::gTol) const;
    bool isPerpendicularTo(const GqGeVector3d& v, const GqGeTol& tol = GqGeContext::gTol) const;
    bool isEqualTo(const GqGeVector3d& v, const GqGeTol& tol = GqGeContext::gTol) const;
    bool operator==(const GqGeVector3d& v) const { return isEqualTo(v); }

    /// Applies the matrix without its translation.
    GqGeVector3d& transformBy(const GqGeMatrix3d& matrix);
    GqGeVector3d& rotateBy(double angle, const GqGeVector3d& axis);

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
