/*
 * Holds the plane curve members that need more than one forwarded call. Each works on the space
 * curve in z = 0 and drops z from the result. The output arguments for points are written only on
 * success.
 */
#include "platform/gqge/curve2d.h"

namespace {

// Spline control points gain z = 0 here, in their order, so that weights and knots still match
// them by index.
GqGePoint3dArray liftedPoints(const GqGePoint2dArray& points) {
    GqGePoint3dArray result(points.length());
    for (const GqGePoint2d& point : points) result.append(point.lifted());
    return result;
}

}  // namespace

bool GqGeCurve2d::hasStartPoint(GqGePoint2d& point) const {
    // Asks first, because startPoint needs a lower bound that exists.
    if (!interval().isBoundedBelow()) return false;
    point = startPoint();
    return true;
}

bool GqGeCurve2d::hasEndPoint(GqGePoint2d& point) const {
    if (!interval().isBoundedAbove()) return false;
    point = endPoint();
    return true;
}

bool GqGeLinearEnt2d::intersectWith(const GqGeLinearEnt2d& other, GqGePoint2d& point,
                                    const GqGeTol& tol) const {
    GqGePoint3d crossing;
    // Both lines lie in z = 0, so a crossing in space is also the crossing in the plane.
    if (!lifted().intersectWith(other.lifted(), crossing, tol)) return false;
    point = dropped(crossing);
    return true;
}

GqGeNurbCurve2d::GqGeNurbCurve2d(int degree, const GqGeKnotVector& knots,
                                 const GqGePoint2dArray& controlPoints, const GqGeDoubleArray& weights,
                                 bool periodic)
    : m_spline(degree, knots, liftedPoints(controlPoints), weights, periodic) {}

void GqGeNurbCurve2d::getDefinitionData(int& degree, bool& rational, bool& periodic, GqGeKnotVector& knots,
                                        GqGePoint2dArray& controlPoints, GqGeDoubleArray& weights) const {
    GqGePoint3dArray points;
    m_spline.getDefinitionData(degree, rational, periodic, knots, points, weights);
    // Empties the caller's array first, since the loop below appends.
    controlPoints.removeAll();
    for (const GqGePoint3d& point : points) controlPoints.append(dropped(point));
}
