/*
 * Copies, cuts, reads and transforms spline curves behind handles, in 2D and in 3D. The templates
 * at the top do the shared work on plain values, and `handed_over` puts a result on the heap
 * behind a new handle. Such a spline lives until it is passed to `delete_curve`. For knots,
 * weights and ranges a 2D spline goes through its lifted 3D form. Copying, cutting and converting
 * answer a null handle with null, while the readers and `transform_curve` need a real spline.
 */
#include "qrx/queries/splineCurves.h"

#include "platform/vek/geometry/curves.h"
#include "qrx/queries/detail/equationForms.h"
#include "qrx/session/conversions.h"

using xqrx::GetPointer;
using xqrx::MakeCurrency;

namespace qrx {
namespace {

template <class Spline>
QRxEquationHandle<Spline> handed_over(const std::optional<Spline>& spline) {
    return spline ? MakeCurrency(new Spline(*spline)) : QRxEquationHandle<Spline>();
}

// A copy, so that what is done to the value leaves the caller's spline as it was.
template <class Spline>
std::optional<Spline> value_of(const QRxEquationHandle<Spline>& handle) {
    return handle.IsNULL() ? std::nullopt : std::optional(*GetPointer(handle));
}

template <class Spline>
QRxEquationHandle<Spline> subset_of(const QRxEquationHandle<Spline>& spline, const GqGeInterval& range) {
    // An unbounded range gives null rather than the whole curve, for which there is `copy_curve`.
    return handed_over(spline.IsNULL() || range.isUnBounded() ? std::nullopt
                                                              : GetPointer(spline)->subset(to_kernel(range)));
}

template <class Spline>
void split(const QRxEquationHandle<Spline>& spline, double t, QRxEquationHandle<Spline>& before,
           QRxEquationHandle<Spline>& after) {
    std::optional<Spline> rest = value_of(spline);
    // The order matters: `split` returns the part before `t` and leaves the rest in `rest`. A
    // curve over 0 to 10 cut at 4 gives 0 to 4 here and 4 to 10 below. If it returns nothing,
    // `before` is null and `after` gets whatever `rest` holds.
    before = handed_over(rest ? rest->split(t) : std::nullopt);
    after = handed_over(rest);
}

template <class Spline, class Point>
bool control_point(const Spline& spline, int index, Point& point) {
    const auto& points = spline.control_points();
    // With four points the valid indices are 0 to 3. Any other leaves `point` unchanged.
    // `std::ssize` is signed, which keeps the comparison with an int sound.
    if (index < 0 || index >= std::ssize(points)) return false;
    point = to_gqge(points[index]);
    return true;
}

QRxintcurve intcurve_on(const VEK::bs3_curve& spline) {
    return MakeCurrency(static_cast<VEK::curve*>(new VEK::intcurve(spline)));
}

void describe(const VEK::bs3_curve& spline, int& order, int& pointCount, int& knotCount, bool& rational,
              bool& periodic, bool& closed) {
    // A cubic, of degree 3, has order 4.
    order = spline.degree() + 1;
    pointCount = static_cast<int>(spline.control_points().size());
    knotCount = static_cast<int>(spline.knots().size());
    rational = spline.rational();
    periodic = spline.periodic();
    closed = spline.closed();
}

}  // namespace

QRxsplinecurve2d copy_curve(const QRxsplinecurve2d& spline) { return handed_over(value_of(spline)); }

QRxsplinecurve3d copy_curve(const QRxsplinecurve3d& spline) { return handed_over(value_of(spline)); }

// The handle is not reset, so neither it nor a copy of it may be used afterwards. Deleting a null
// pointer does nothing.
void delete_curve(const QRxsplinecurve2d& spline) { delete GetPointer(spline); }

void delete_curve(const QRxsplinecurve3d& spline) { delete GetPointer(spline); }

QRxsplinecurve3d get_bs3_curve(const QRxintcurve& curve) {
    // No copy is made: the handle points at the spline that `bs3()` refers to. It must not go to
    // `delete_curve`, and `transform_curve` would change that spline itself. Use `copy_curve` for
    // one to keep.
    return curve.IsNULL() ? QRxsplinecurve3d() : MakeCurrency(&GetPointer(curve)->bs3());
}

QRxintcurve make_intcurve(const QRxsplinecurve2d& spline) {
    return spline.IsNULL() ? QRxintcurve() : intcurve_on(GetPointer(spline)->lifted());
}

QRxintcurve make_intcurve(const QRxsplinecurve3d& spline) {
    return spline.IsNULL() ? QRxintcurve() : intcurve_on(*GetPointer(spline));
}

bool get_spline_cntrl_point(const QRxsplinecurve2d& spline, int index, GqGePoint2d& point) {
    return control_point(*GetPointer(spline), index, point);
}

bool get_spline_cntrl_point(const QRxsplinecurve3d& spline, int index, GqGePoint3d& point) {
    return control_point(*GetPointer(spline), index, point);
}

void get_spline_data(const QRxsplinecurve2d& spline, GqGePoint2dArray& points, GqGeDoubleArray& weights,
                     GqGeKnotVector& knots) {
    // The points come from the 2D spline itself, as those of the lifted form are in 3D. Each
    // lifted curve below lasts until the end of its statement, long enough for `assign` to read
    // it.
    detail::assign(points, GetPointer(spline)->control_points());
    detail::assign(weights, GetPointer(spline)->lifted().weights());
    detail::assign(knots, GetPointer(spline)->lifted().knots());
}

void get_spline_data(const QRxsplinecurve3d& spline, GqGePoint3dArray& points, GqGeDoubleArray& weights,
                     GqGeKnotVector& knots) {
    detail::assign(points, GetPointer(spline)->control_points());
    detail::assign(weights, GetPointer(spline)->weights());
    detail::assign(knots, GetPointer(spline)->knots());
}

void get_spline_info(const QRxsplinecurve2d& spline, int& order, int& pointCount, int& knotCount,
                     bool& rational, bool& periodic, bool& closed) {
    describe(GetPointer(spline)->lifted(), order, pointCount, knotCount, rational, periodic, closed);
}

void get_spline_info(const QRxsplinecurve3d& spline, int& order, int& pointCount, int& knotCount,
                     bool& rational, bool& periodic, bool& closed, bool& planar, GqGeVector3d& normal) {
    describe(*GetPointer(spline), order, pointCount, knotCount, rational, periodic, closed);
    // Only an intcurve can be asked for its plane, so one is built for the question and dropped on
    // return. `normal` is written only when the curve is planar.
    const VEK::intcurve curve(*GetPointer(spline));
    const std::optional<VEK::plane_frame> plane = curve.get_plane(curve.param_range());
    planar = plane.has_value();
    if (plane) normal = to_gqge(plane->normal);
}

GqGeInterval get_spline_param_range(const QRxsplinecurve2d& spline) {
    return to_gqge(GetPointer(spline)->lifted().param_range());
}

GqGeInterval get_spline_param_range(const QRxsplinecurve3d& spline) {
    return to_gqge(GetPointer(spline)->param_range());
}

void split_curve(const QRxsplinecurve2d& spline, double t, QRxsplinecurve2d& before,
                 QRxsplinecurve2d& after) {
    split(spline, t, before, after);
}

void split_curve(const QRxsplinecurve3d& spline, double t, QRxsplinecurve3d& before,
                 QRxsplinecurve3d& after) {
    split(spline, t, before, after);
}

QRxsplinecurve2d subset_curve(const QRxsplinecurve2d& spline, const GqGeInterval& range) {
    return subset_of(spline, range);
}

QRxsplinecurve3d subset_curve(const QRxsplinecurve3d& spline, const GqGeInterval& range) {
    return subset_of(spline, range);
}

// Works in place, so other handles to the same spline see the change.
void transform_curve(const QRxsplinecurve3d& spline, const GqGeMatrix3d& matrix) {
    *GetPointer(spline) *= make_transf(matrix);
}

}  // namespace qrx
