#pragma once

#include <cstdint>
#include <memory>

#include "platform/gqge/point3d.h"
#include "platform/vek/math/outcome.h"

class GqGeCurve3d;
class GqGePolyline3d;
class ObeSegment;

namespace VEK {
class curve;
class KAPI_CURVE_FROM_POLYLINE;
}  // namespace VEK

namespace qrx {

/// Turns a polyline into one smooth curve. Until `create` has succeeded, the other members do nothing and
/// answer false or null.
class QRxCurveFromPolyline {
public:
    /// How the curve meets a neighbour: at its end, at its nearest point, or at its end with its tangent, and
    /// also with its curvature.
    enum ECurveJoinType : std::int32_t {
        kJoinAtEnd = 0,
        kJoinOnCurve = 1,
        kJoinTangent = 2,
        kJoinSmooth = 3
    };
    enum EFitType : std::int32_t {
        kLine = 1,
        kArc = 2,
        kCircle = 3,
        kEllipse = 4,
        kSpline = 5,
        kClosedSpline = 6
    };

    QRxCurveFromPolyline();

    QRxCurveFromPolyline(const QRxCurveFromPolyline& other);
    QRxCurveFromPolyline& operator=(const QRxCurveFromPolyline& other);
    virtual ~QRxCurveFromPolyline();

    /// Starts afresh. Given both a point and a normal, the polyline is projected onto that plane.
    bool create(const GqGePolyline3d& polyline, const GqGePoint3d* planePoint,
                const GqGeVector3d* planeNormal);

    /// The point takes the place of the polyline's own end. With `exact` the curve passes through it.
    bool setStart(const GqGePoint3d& point, bool exact);
    bool setEnd(const GqGePoint3d& point, bool exact);
    /// The neighbour is joined at its start, or at its end.
    bool setStart(const GqGeCurve3d& neighbour, bool atItsStart, ECurveJoinType join);
    bool setEnd(const GqGeCurve3d& neighbour, bool atItsStart, ECurveJoinType join);
    /// Without one, the curve is the first of a line, an arc and a spline that keeps the tolerance.
    bool setFitGeomType(EFitType type);
    void setSplineFitTol(double tolerance);

    /// `result` may be null.
    bool compute(outcome* result);
    /// The object's own.
    VEK::curve* getCurve(double& unused);
    /// An external curve over a copy.
    std::unique_ptr<GqGeCurve3d> makeCurve(ObeSegment* segment);

private:
    std::unique_ptr<VEK::KAPI_CURVE_FROM_POLYLINE> fitter_;
};

}  // namespace qrx
