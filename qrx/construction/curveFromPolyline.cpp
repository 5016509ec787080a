/*
 * Fits a line, arc, ellipse or spline to the points of a polyline, with optional conditions at
 * both ends. `create` has to come first, since it builds the fitter that the other calls work on;
 * without one, the setters and `compute` do nothing and those that return a bool say false. The
 * settings go straight to the fitter, then `compute` runs it, and the curve is fetched as a kernel
 * curve or as a wrapped library curve.
 */
#include "qrx/construction/curveFromPolyline.h"

#include <array>

#include "platform/gqge/extension/external.h"
#include "platform/gqge/plane.h"
#include "platform/gqge/spline3d.h"
#include "platform/vek/api/curveFromPolyline.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/construction/kernelGeometry.h"
#include "qrx/session/conversions.h"

namespace qrx {
namespace {

using Fitter = KAPI_CURVE_FROM_POLYLINE;

// Both are in the order of the library's own values.
constexpr std::array kJoins{Fitter::kAtEnd, Fitter::kOnCurve, Fitter::kTangent, Fitter::kSmooth};
// `setFitGeomType` indexes this table by the distance from `kLine`, so the order must follow
// `EFitType`.
constexpr std::array kFits{Fitter::kLine,    Fitter::kArc,    Fitter::kCircle,
                           Fitter::kEllipse, Fitter::kSpline, Fitter::kClosedSpline};

// Serves both ends; the member pointer picks which one is set. The neighbour is turned into a
// kernel curve that lives only for this call. Without a fitter, or when no curve can be made,
// nothing is set and the answer is false.
bool join_to(Fitter* fitter, void (Fitter::*set)(const VEK::curve&, bool, Fitter::join_type),
             const GqGeCurve3d& neighbour, bool atItsStart, std::size_t join) {
    const std::unique_ptr<VEK::curve> curve(fitter ? xqrx::GetPointer(make_curve(&neighbour)) : nullptr);
    // A join beyond the table falls back to `kAtEnd`: 2 gives `kTangent`, while 4 and above give
    // `kAtEnd`. A negative value becomes a huge one as `std::size_t` and ends there too.
    if (curve) (fitter->*set)(*curve, atItsStart, join < kJoins.size() ? kJoins[join] : Fitter::kAtEnd);
    return curve != nullptr;
}

}  // namespace

QRxCurveFromPolyline::QRxCurveFromPolyline() = default;
QRxCurveFromPolyline::~QRxCurveFromPolyline() = default;

QRxCurveFromPolyline::QRxCurveFromPolyline(const QRxCurveFromPolyline& other) { *this = other; }

QRxCurveFromPolyline& QRxCurveFromPolyline::operator=(const QRxCurveFromPolyline& other) {
    // Each object owns its fitter, so the copy gets a new one and later settings do not reach the
    // other. The new fitter is made before the old one is released, which keeps self-assignment
    // sound.
    fitter_ = other.fitter_ ? std::make_unique<Fitter>(*other.fitter_) : nullptr;
    return *this;
}

bool QRxCurveFromPolyline::create(const GqGePolyline3d& polyline, const GqGePoint3d* planePoint,
                                  const GqGeVector3d* planeNormal) {
    // Any earlier fitter goes first, along with its settings, so an empty polyline leaves none
    // behind.
    fitter_.reset();
    std::optional<VEK::plane_frame> plane;
    // The plane counts only when both its point and its normal are given; one alone is ignored.
    if (planePoint && planeNormal) plane = {to_kernel(*planePoint), to_kernel_unit(*planeNormal)};
    std::vector<VEK::position> points;
    for (const GqGePoint3d& point : polyline.controlPoints()) {
        // With a plane, the points are dropped onto it at right angles: for the plane z = 0, (1,
        // 2, 5) becomes (1, 2, 0). The fitter thus gets points that lie in the plane it is told
        // about.
        points.push_back(to_kernel(plane ? point.orthoProject(GqGePlane(*planePoint, *planeNormal)) : point));
    }
    if (!points.empty()) fitter_ = std::make_unique<Fitter>(std::move(points), plane);
    return fitter_ != nullptr;
}

bool QRxCurveFromPolyline::setStart(const GqGePoint3d& point, bool exact) {
    if (fitter_) fitter_->set_start(to_kernel(point), exact);
    return fitter_ != nullptr;
}

bool QRxCurveFromPolyline::setEnd(const GqGePoint3d& point, bool exact) {
    if (fitter_) fitter_->set_end(to_kernel(point), exact);
    return fitter_ != nullptr;
}

bool QRxCurveFromPolyline::setStart(const GqGeCurve3d& neighbour, bool atItsStart, ECurveJoinType join) {
    return join_to(fitter_.get(), &Fitter::set_start, neighbour, atItsStart, join);
}

bool QRxCurveFromPolyline::setEnd(const GqGeCurve3d& neighbour, bool atItsStart, ECurveJoinType join) {
    return join_to(fitter_.get(), &Fitter::set_end, neighbour, atItsStart, join);
}

bool QRxCurveFromPolyline::setFitGeomType(EFitType type) {
    // The range check keeps the index below within the table, from 0 for `kLine` to 5 for
    // `kClosedSpline`.
    if (!fitter_ || type < kLine || type > kClosedSpline) return false;
    fitter_->set_fit_type(kFits[type - kLine]);
    return true;
}

void QRxCurveFromPolyline::setSplineFitTol(double tolerance) {
    if (fitter_) fitter_->set_spline_target_tolerance(tolerance);
}

bool QRxCurveFromPolyline::compute(outcome* result) {
    if (!fitter_) return false;
    // `result` is written for a failed fit too, but stays untouched when there is no fitter.
    const outcome fitted = fitter_->compute();
    if (result) *result = fitted;
    return fitted.ok();
}

VEK::curve* QRxCurveFromPolyline::getCurve(double& /*unused*/) {
    return fitter_ ? fitter_->get_curve() : nullptr;
}

std::unique_ptr<GqGeCurve3d> QRxCurveFromPolyline::makeCurve(ObeSegment* segment) {
    if (!fitter_ || !fitter_->get_curve()) return nullptr;
    std::unique_ptr<GqGeExternalCurve3d> wrapper =
        make_external_curve3d_from_curve(fitter_->get_curve(), segment);
    std::unique_ptr<GqGeCurve3d> native;
    // The native curve serves only as a test that the library can express the shape. It is
    // discarded, and the caller gets the wrapper.
    return wrapper && wrapper->isNativeCurve(native) ? std::move(wrapper) : nullptr;
}

}  // namespace qrx
