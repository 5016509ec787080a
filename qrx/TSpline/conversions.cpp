/*
 * Carries points, planes, matrices, knots and curves between the geometry library and the
 * free-form library. The main differences bridged are homogeneous against Cartesian points and the
 * one extra knot at each end that the geometry library keeps.
 */
#include "qrx/TSpline/conversions.h"

#include "platform/obe/ref.h"
#include "qrx/session/partition.h"
#include "qrx/session/partitionLookup.h"

namespace TSWrapper {

tspline::Point3 ToTSplinePoint(const GqGePoint3d& point) { return {point.x, point.y, point.z, 1}; }

GqGePoint3d ToGqGePoint3d(const tspline::Point3& point) {
    if (point.w == 0) return {point.x, point.y, point.z};
    // The homogeneous point (2, 4, 6, 2) gives (1, 2, 3).
    return {point.x / point.w, point.y / point.w, point.z / point.w};
}

tspline::Plane ToTSplinePlane(const GqGePlane& plane) {
    GqGePoint3d origin;
    GqGeVector3d u, v;
    plane.getCoordSystem(origin, u, v);
    tspline::Plane frame;
    frame.origin = {origin.x, origin.y, origin.z, 1};
    frame.u = tspline::Point3{u.x, u.y, u.z, 0}.normalized();
    // The weight is set back to 0 after normalizing so that the axis stays a direction and not a
    // point.
    frame.u.setWeight(0);
    frame.v = tspline::Point3{v.x, v.y, v.z, 0}.normalized();
    frame.v.setWeight(0);
    // Normal and constant are only starting values; orthonormalize has to come last, when both
    // axes are in place.
    frame.normal = {0, 0, 1, 0};
    frame.constant = 0;
    frame.orthonormalize();
    return frame;
}

std::array<double, 16> ToTSplineMatrix(const GqGeMatrix3d& matrix) {
    std::array<double, 16> entries{};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) entries[row * 4 + column] = matrix(row, column);
    return entries;
}

std::vector<double> ToTSplineKnots(const GqGeKnotVector& knots) {
    std::vector<double> inner;
    // Eight knots 0 0 0 0 1 1 1 1 give the six 0 0 0 1 1 1.
    for (int k = 1; k + 1 < knots.length(); ++k) inner.push_back(knots[k]);
    return inner;
}

GqGeNurbCurve3d ToGqGeNurbCurve3d(tsplines_NurbsCurve3d curve) {
    const int degree =
        static_cast<int>(tsplines_NurbsCurve3d_empty(curve) ? 0 : tsplines_NurbsCurve3d_degree(curve));
    const std::uint32_t count = tsplines_NurbsCurve3d_pointCount(curve);
    GqGePoint3dArray points;
    GqGeDoubleArray weights;
    for (std::uint32_t i = 0; i < count; ++i) {
        tsplines_Point p{};
        tsplines_NurbsCurve3d_getPoint(curve, i, &p);
        points.append(ToGqGePoint3d({p.x, p.y, p.z, p.w}));
        weights.append(p.w);
    }
    GqGeKnotVector knots(GqGeKnotVector::globalKnotTolerance);
    const double* inner = tsplines_NurbsCurve3d_knots(curve);
    const std::uint32_t n = tsplines_NurbsCurve3d_knotCount(curve);
    for (std::uint32_t k = 0; k < n; ++k) {
        // The first and last knots are doubled, undoing what ToTSplineKnots drops: 0 0 0 1 1 1
        // grows to eight knots. A lone knot meets both tests and comes out three times.
        if (k == 0) knots.append(inner[k]);
        knots.append(inner[k]);
        if (k + 1 == n) knots.append(inner[k]);
    }
    const bool periodic = count > 0 && tsplines_NurbsCurve3d_isPeriodic(curve);
    // Without points there are no weights to pass, so the non-rational constructor is used.
    if (count == 0) return GqGeNurbCurve3d(degree, knots, points, periodic);
    return GqGeNurbCurve3d(degree, knots, points, weights, periodic);
}

ObeDatabase* DatabaseOfEntity(const VEK::ENTITY* entity) {
    const ObeRef<QRxPartition> partition = qrx::PartitionOfEntity(entity);
    return partition.Get() ? Obe::DatabaseOf(partition) : nullptr;
}

}  // namespace TSWrapper
