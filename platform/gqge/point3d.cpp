/*
 * Implements the point operations that need the full matrix or plane type. Each changing method
 * overwrites the point and returns it, so calls can be chained.
 */
#include "platform/gqge/point3d.h"

#include "platform/gqge/plane.h"

constinit const GqGePoint3d GqGePoint3d::kOrigin;

GqGePoint3d& GqGePoint3d::transformBy(const GqGeMatrix3d& matrix) { return *this = matrix * *this; }

GqGePoint3d& GqGePoint3d::rotateBy(double angle, const GqGeVector3d& axis, const GqGePoint3d& centre) {
    // Only the offset from the centre is turned, so the centre itself stays fixed.
    return *this = centre + (*this - centre).rotateBy(angle, axis);
}

GqGePoint3d& GqGePoint3d::set(const GqGePlanarEnt& plane, const GqGePoint2d& point) {
    return *this = plane.evalPoint(point);
}

GqGePoint3d GqGePoint3d::orthoProject(const GqGePlanarEnt& plane) const {
    return plane.closestPointTo(*this);
}

GqGePoint2d GqGePoint3d::convert2d(const GqGePlanarEnt& plane) const { return plane.paramOf(*this); }
