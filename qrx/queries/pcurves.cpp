/*
 * Answers questions about curves in a surface's parameter plane. Continuity, position, curvature,
 * length and strokes are computed by lifting the bare B-spline into space and calling the curve
 * functions of the same names. Bounds, range, end points, derivatives and tangents are asked of
 * the pcurve itself. Where the code works on the B-spline directly, it has to account for the
 * reversal and the offset on its own.
 */
#include "qrx/queries/pcurves.h"

#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/pcurve.h"
#include "qrx/queries/curveEquations.h"
#include "qrx/session/conversions.h"

using xqrx::GetPointer;
using xqrx::MakeCurrency;

namespace qrx {
namespace {

/// The B-spline as a curve in the plane z = 0.
class Lifted {
public:
    explicit Lifted(const QRxpcurve& pcurve) : curve_(GetPointer(pcurve)->bs2().lifted()) {}
    // The handle is made from the address of the member. In the callers below the temporary
    // `Lifted` lives until the end of the full expression, so the curve outlasts the call that
    // uses it.
    QRxcurve handle() const { return MakeCurrency(static_cast<const VEK::curve*>(&curve_)); }

private:
    VEK::intcurve curve_;
};

/// `value` moved by whole periods to lie at or after the start of `range`, unless it lies in it.
double brought_into(const VEK::interval& range, double value, double period) {
    // A period of 0 means that the direction does not repeat, and must not reach the division. The
    // tolerance keeps a value a hair before the start from being moved a whole turn.
    if (period == 0 || range.contains(value, VEK::resabs)) return value;
    // With a range from 10 to 12 and a period of 4, the value 3 gives floor(-1.75) = -2 and moves
    // to 3 + 8 = 11.
    return value - period * std::floor((value - range.low()) / period);
}

}  // namespace

int continuity_level(const QRxpcurve& pcurve) { return continuity_level(Lifted(pcurve).handle()); }

GqGePoint3d eval_position(const QRxpcurve& pcurve, double t) {
    return eval_position(Lifted(pcurve).handle(), t);
}

GqGeVector3d eval_curvature(const QRxpcurve& pcurve, double t) {
    return eval_curvature(Lifted(pcurve).handle(), t);
}

double length(const QRxpcurve& pcurve, double from, double to) {
    return length(Lifted(pcurve).handle(), from, to);
}

double length_param(const QRxpcurve& pcurve, double start, double length) {
    return length_param(Lifted(pcurve).handle(), start, length);
}

void get_strokes(const QRxpcurve& pcurve, double from, double to, double tolerance, std::int32_t& count,
                 ObeVector<GqGePoint3d>& points) {
    get_strokes(Lifted(pcurve).handle(), from, to, tolerance, count, points);
}

bool is_periodic(const QRxpcurve& pcurve, double& period) {
    const VEK::bs3_curve& spline = GetPointer(pcurve)->bs2().lifted();
    // A periodic spline's range spans one turn, so its length is the period.
    if (spline.periodic()) period = spline.param_range().length();
    return spline.periodic();
}

bool is_reversed_form_pcurve(const QRxpcurve& pcurve) { return GetPointer(pcurve)->reversed(); }

bool is_singular(const QRxpcurve& pcurve, GqGePoint3d&) {
    const VEK::par_box box = GetPointer(pcurve)->bound();
    // The longer side decides, since a trace along constant `u` has a box of no width in `u` and
    // is still a curve.
    return std::max(box.u_range().length(), box.v_range().length()) < VEK::resabs;
}

void pcurve_bound(const QRxpcurve& pcurve, GqGePoint2d& low, GqGePoint2d& high) {
    const VEK::par_box box = GetPointer(pcurve)->bound();
    low = to_gqge(box.low());
    high = to_gqge(box.high());
}

void pcurve_param_range(const QRxpcurve& pcurve, GqGeInterval& range) {
    range = to_gqge(GetPointer(pcurve)->param_range());
}

void pcurve_endpoints(const QRxpcurve& pcurve, GqGePoint2d& start, GqGePoint2d& end) {
    const VEK::pcurve& trace = *GetPointer(pcurve);
    start = to_gqge(trace.evaluate(trace.param_range().low()));
    end = to_gqge(trace.evaluate(trace.param_range().high()));
}

// `t` is only read, but it is dereferenced untested and so must not be null.
void pcurve_derivatives(const QRxpcurve& pcurve, double* t, GqGeVector2d& first, GqGeVector2d& second) {
    first = to_gqge(GetPointer(pcurve)->derivative(*t, 1));
    second = to_gqge(GetPointer(pcurve)->derivative(*t, 2));
}

void pcurve_tangent(const QRxpcurve& pcurve, double* t, GqGeVector2d& tangent) {
    tangent = to_gqge(VEK::par_dir(GetPointer(pcurve)->derivative(*t)));
}

void pcurve_point_from_param(const QRxpcurve& pcurve, double t, GqGePoint2d& point) {
    const VEK::pcurve& trace = *GetPointer(pcurve);
    // The point goes from the parameter plane to the surface and back, with `t` passed along for
    // the way back.
    point = to_gqge(trace.param_on_surface(trace.surf().evaluate(trace.evaluate(t)), t));
}

void pcurve_param_from_point(const QRxpcurve& pcurve, const GqGePoint2d& point, double* guess, double* t,
                             double* distance) {
    const VEK::pcurve& trace = *GetPointer(pcurve);
    VEK::par_pos uv = to_kernel(point);
    // For a B-spline that is not periodic, the point is first moved by whole turns of the surface
    // towards the box of the trace. Otherwise a point one turn away would be matched to the wrong
    // place.
    if (!trace.bs2().lifted().periodic()) {
        const VEK::par_box box = trace.bound();
        uv = {brought_into(box.u_range(), uv.u, trace.surf().param_period_u()),
              brought_into(box.v_range(), uv.v, trace.surf().param_period_v())};
    }
    // A reversed pcurve has the negated parameter of its B-spline, so the sign is turned on the
    // way in and out: a guess of -3 is searched from 3, and a result of 3.2 is returned as -3.2.
    // The B-spline is stored without the offset, which is therefore taken off the point first.
    const double sense = trace.reversed() ? -1 : 1;
    *t = guess ? sense * trace.bs2().param(uv - trace.offset(), sense * *guess) : trace.param(uv);
    // Measured in the parameter plane, not in space, and from the point after it was moved by
    // whole turns.
    if (distance) *distance = (trace.evaluate(*t) - uv).len();
}

QRxsplinecurve2d get_bs2_curve_copy(const QRxpcurve& pcurve, bool) {
    if (pcurve.IsNULL()) return {};
    // The copy keeps the B-spline's own sense, as only the offset is applied to it. The unique
    // pointer holds it until the shift is done, and then gives up ownership.
    auto copy = std::make_unique<VEK::bs2_curve>(GetPointer(pcurve)->bs2());
    copy->shift(GetPointer(pcurve)->offset());
    return MakeCurrency(copy.release());
}

// Destroys the object itself, so other handles to it must not be used afterwards.
void delete_pcurve_copy(const QRxpcurve& pcurve) { delete GetPointer(pcurve); }

}  // namespace qrx
