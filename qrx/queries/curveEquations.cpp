/*
 * Puts questions about a kernel curve to the equation behind the handle and turns the answers into
 * the geometry library's points, vectors and intervals. Nothing is kept between calls. Most
 * functions go straight through the pointer, so the caller must keep null handles out; copying,
 * deleting, bounding and stroking cope with null.
 */
#include "qrx/queries/curveEquations.h"

#include "platform/vek/api/query.h"
#include "platform/vek/api/sections.h"
#include "platform/vek/geometry/curve.h"
#include "qrx/queries/detail/equationForms.h"
#include "qrx/session/conversions.h"

using xqrx::GetPointer;

namespace qrx {

QRxcurve copy_curve(const QRxcurve& curve) {
    // `release` hands the copy over to a bare handle, so nothing frees it until `delete_curve` is
    // called.
    return curve.IsNULL() ? QRxcurve() : xqrx::MakeCurrency(GetPointer(curve)->make_copy().release());
}

void delete_curve(const QRxcurve& curve) { delete GetPointer(curve); }

GqGePoint3d eval_position(const QRxcurve& curve, double t) { return to_gqge(GetPointer(curve)->evaluate(t)); }

GqGeVector3d eval_direction(const QRxcurve& curve, double t) {
    return to_gqge(GetPointer(curve)->evaluate_tangent(t));
}

GqGeVector3d eval_curvature(const QRxcurve& curve, double t) {
    return to_gqge(GetPointer(curve)->evaluate_curvature(t));
}

GqGeVector3d edge_param_curvature(const QRxEDGE& edge, double t) {
    VEK::vector curvature;
    KAPI_LEGACY::evaluate_edge_curvature(GetPointer(edge), t, curvature).ignore();
    return to_gqge(curvature);
}

int eval_curve(const QRxcurve& curve, double t, GqGeVector3d& first, GqGeVector3d& second,
               GqGeVector3d* third) {
    first = to_gqge(GetPointer(curve)->derivative(t, 1));
    second = to_gqge(GetPointer(curve)->derivative(t, 2));
    if (third) *third = to_gqge(GetPointer(curve)->derivative(t, 3));
    return third ? 3 : 2;
}

double length(const QRxcurve& curve, double from, double to) { return GetPointer(curve)->length(from, to); }

double length_param(const QRxcurve& curve, double start, double length) {
    return GetPointer(curve)->length_param(start, length);
}

void curve_bound(const QRxcurve& curve, GqGePoint3d& low, GqGePoint3d& high) {
    detail::write_bound(GetPointer(curve), low, high);
}

void curve_param_range(QRxcurve curve, GqGeInterval& range) {
    range = to_gqge(GetPointer(curve)->param_range());
}

// Orders 1, 2 and 3 are tried in turn: a curve with no break at order 1 but one at order 2 gives
// 1.
int continuity_level(const QRxcurve& curve) {
    return detail::first_level_where(
        [&](int order) { return !GetPointer(curve)->geometric_discontinuities(order).empty(); });
}

bool is_periodic(const QRxcurve& curve, double& period) {
    period = GetPointer(curve)->param_period();
    return period > 0;
}

bool is_singular(QRxcurve curve) { return GetPointer(curve)->is_degenerate(); }

void get_strokes(const QRxcurve& curve, double from, double to, double tolerance, std::int32_t& count,
                 ObeVector<GqGePoint3d>& points) {
    constexpr int kMaxStrokes = 1 << 20;
    std::vector<VEK::position> corners;
    const VEK::curve* path = GetPointer(curve);
    // A curve that is not periodic is clipped to its own range: for one that runs from 0 to 10, a
    // request for 5 to 20 becomes 5 to 10. A periodic curve keeps the range as asked, which may
    // cross its seam.
    const VEK::interval range =
        path && !path->periodic() ? path->param_range() & VEK::interval(from, to) : VEK::interval(from, to);
    if (path && range.length() > 0)
        KAPI_LEGACY::facet_curve(*path, range.low(), range.high(), tolerance, kMaxStrokes, corners).ignore();
    // Clearing also after a skipped or failed facetting keeps points of an earlier call from being
    // taken for this curve's.
    points.clear();
    for (const VEK::position& corner : corners) points.push_back(to_gqge(corner));
    count = static_cast<std::int32_t>(points.size());
}

}  // namespace qrx
