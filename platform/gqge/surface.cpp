/*
 * Turns what a concrete surface answers through evaluate, paramOf and getEnvelope into a unit
 * normal with the surface's sense and a nearest point held inside the envelope.
 */
#include "platform/gqge/surface.h"

GqGeVector3d GqGeSurface::normalAt(const GqGePoint2d& param) const {
    const GqGeVector3d normal = naturalNormal(param).normal();
    return m_normalReversed ? -normal : normal;
}

GqGeSurface& GqGeSurface::reverseNormal() {
    m_normalReversed = !m_normalReversed;
    return *this;
}

GqGePoint3d GqGeSurface::closestPointTo(const GqGePoint3d& point) const {
    GqGeInterval u, v;
    getEnvelope(u, v);
    const GqGePoint2d param = paramOf(point);
    return evalPoint({u.clamp(param.x), v.clamp(param.y)});
}

GqGeVector3d GqGeSurface::naturalNormal(const GqGePoint2d& param) const {
    const GqGeSurfacePoint at = evaluate(param);
    // Unit derivatives keep a short product from counting as zero: two lengths of 1e-6 would give
    // 1e-12, below the default vector tolerance of 1e-10.
    return at.du.normal().crossProduct(at.dv.normal());
}
