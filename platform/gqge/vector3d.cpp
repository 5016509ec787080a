/*
 * Computes the lengths, angles, projections and rotations of vectors and compares them within a
 * tolerance. The tests of direction normalise both vectors first, so their lengths do not weigh in
 * the result, and refuse vectors of zero length.
 */
#include "platform/gqge/vector3d.h"

#include <cmath>
#include <numbers>

#include "platform/gqge/matrix3d.h"

constinit const GqGeVector3d GqGeVector3d::kIdentity;
constinit const GqGeVector3d GqGeVector3d::kXAxis{1, 0, 0};
constinit const GqGeVector3d GqGeVector3d::kYAxis{0, 1, 0};
constinit const GqGeVector3d GqGeVector3d::kZAxis{0, 0, 1};

double GqGeVector3d::length() const { return std::sqrt(lengthSqrd()); }

GqGeVector3d GqGeVector3d::normal(const GqGeTol& tol) const {
    return isZeroLength(tol) ? *this : *this / length();
}

GqGeVector3d GqGeVector3d::perpVector() const {
    // Near the x axis, within about 26 degrees, projecting that axis would leave little to
    // normalise, so the y axis is used: (1, 0, 0) gives (0, 1, 0).
    const bool nearXAxis = std::abs(x) > 0.9 * length();
    return (nearXAxis ? kYAxis : kXAxis).orthoProject(*this).normal();
}

GqGeVector3d GqGeVector3d::orthoProject(const GqGeVector3d& planeNormal) const {
    const GqGeVector3d unit = planeNormal.normal();
    return *this - unit * dotProduct(unit);
}

double GqGeVector3d::angleTo(const GqGeVector3d& v) const {
    // Sine and cosine carry the same factor, the product of the lengths, so no unit vectors are
    // needed, and small angles keep their accuracy.
    return std::atan2(crossProduct(v).length(), dotProduct(v));
}

double GqGeVector3d::angleTo(const GqGeVector3d& v, const GqGeVector3d& reference) const {
    // For parallel vectors the sign of the cross product may be mere rounding, which would turn 0
    // into 2 pi. From x to y about -z gives 2 pi - pi/2 = 3 pi/2.
    const bool clockwise = crossProduct(v).dotProduct(reference) < 0.0 && !isParallelTo(v);
    return clockwise ? 2 * std::numbers::pi - angleTo(v) : angleTo(v);
}

bool GqGeVector3d::isZeroLength(const GqGeTol& tol) const { return length() <= tol.equalVector(); }

bool GqGeVector3d::isUnitLength(const GqGeTol& tol) const {
    return std::abs(length() - 1.0) <= tol.equalVector();
}

bool GqGeVector3d::isParallelTo(const GqGeVector3d& v, const GqGeTol& tol) const {
    return !isZeroLength(tol) && !v.isZeroLength(tol) &&
           normal(tol).crossProduct(v.normal(tol)).isZeroLength(tol);
}

bool GqGeVector3d::isCodirectionalTo(const GqGeVector3d& v, const GqGeTol& tol) const {
    return isParallelTo(v, tol) && dotProduct(v) > 0.0;
}

bool GqGeVector3d::isPerpendicularTo(const GqGeVector3d& v, const GqGeTol& tol) const {
    return !isZeroLength(tol) && !v.isZeroLength(tol) &&
           std::abs(normal(tol).dotProduct(v.normal(tol))) <= tol.equalVector();
}

bool GqGeVector3d::isEqualTo(const GqGeVector3d& v, const GqGeTol& tol) const {
    return (*this - v).isZeroLength(tol);
}

GqGeVector3d& GqGeVector3d::transformBy(const GqGeMatrix3d& matrix) { return *this = matrix * *this; }

GqGeVector3d& GqGeVector3d::rotateBy(double angle, const GqGeVector3d& axis) {
    const GqGeVector3d unit = axis.normal();
    const GqGeVector3d along = unit * dotProduct(unit);
    // Only the part across the axis turns; the part along it is kept. The x axis turned by pi/2
    // about z becomes the y axis.
    return *this = along + (*this - along) * std::cos(angle) + unit.crossProduct(*this) * std::sin(angle);
}
