/*
 * Implements the flat surface on an origin and two unit axes at right angles. The normal is not
 * stored but is the cross product of the axes, so whatever changes an axis also decides which way
 * the plane faces.
 */
#include "platform/gqge/plane.h"

#include "platform/gqge/line3d.h"

void GqGePlanarEnt::getCoordSystem(GqGePoint3d& origin, GqGeVector3d& uAxis, GqGeVector3d& vAxis) const {
    origin = m_origin;
    uAxis = m_uAxis;
    vAxis = m_vAxis;
}

bool GqGePlanarEnt::isParallelTo(const GqGePlanarEnt& other, const GqGeTol& tol) const {
    return normal().isParallelTo(other.normal(), tol);
}

bool GqGePlanarEnt::isCoplanarTo(const GqGePlanarEnt& other, const GqGeTol& tol) const {
    return isParallelTo(other, tol) && isOn(other.m_origin, tol);
}

// `across` lies in this plane and points towards the other one. For z = 0 and x = 3, seen from the
// origin, `across` is (1, 0, 0) and the signed distance -3, so the line passes through (3, 0, 0).
// `line` is untouched when the result is false.
bool GqGePlanarEnt::intersectWith(const GqGePlanarEnt& other, GqGeLine3d& line, const GqGeTol& tol) const {
    const GqGeVector3d along = normal().crossProduct(other.normal());
    if (along.isZeroLength(tol)) return false;
    const GqGeVector3d across = along.crossProduct(normal());
    line = {m_origin - across * (other.signedDistanceTo(m_origin) / along.lengthSqrd()), along};
    return true;
}

GqGeSurfacePoint GqGePlanarEnt::evaluate(const GqGePoint2d& param) const {
    return {m_origin + m_uAxis * param.x + m_vAxis * param.y, m_uAxis, m_vAxis};
}

GqGePoint2d GqGePlanarEnt::paramOf(const GqGePoint3d& point) const {
    // Plain dot products suffice because the axes are orthonormal; the part of the offset along
    // the normal drops out.
    return {(point - m_origin).dotProduct(m_uAxis), (point - m_origin).dotProduct(m_vAxis)};
}

GqGeSurface& GqGePlanarEnt::reverseNormal() {
    m_vAxis.negate();
    return *this;
}

GqGeEntity3d& GqGePlanarEnt::transformBy(const GqGeMatrix3d& matrix) {
    m_origin.transformBy(matrix);
    m_uAxis.transformBy(matrix).normalize();
    // The first axis must be done already: the second is squared against it, since a shear would
    // spoil the right angle.
    m_vAxis = (matrix * m_vAxis).orthoProject(m_uAxis).normal();
    return matrix.det() < 0.0 ? reverseNormal() : *this;
}

std::unique_ptr<GqGeSurface> GqGePlane::copy(ObeSegment* segment) const {
    return GqGe::make<GqGePlane>(segment, *this);
}
