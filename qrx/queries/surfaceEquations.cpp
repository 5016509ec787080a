/*
 * Wraps the kernel's surface calls for callers who hold only a handle: most functions unwrap it
 * with GetPointer, ask the kernel surface and convert the answer with to_gqge. Nothing is kept
 * between calls, so order matters only for a copy's life, which copy_surface begins and
 * delete_surface ends. The cone functions are layered, the elliptical one calling the conical one
 * and that the cylindrical one. The spline functions go through bs3_of first, and answer false
 * when it finds no B-spline.
 */
#include "qrx/queries/surfaceEquations.h"

#include "platform/vek/api/construct.h"
#include "platform/vek/geometry/surfaces.h"
#include "qrx/analysis/mass/massProperties.h"
#include "qrx/queries/detail/equationForms.h"
#include "qrx/session/conversions.h"
#include "qrx/session/historyGuards.h"

using xqrx::GetPointer;

namespace qrx {
namespace {

/// Null for a null handle, and for a spline that has none.
const VEK::bs3_surface* bs3_of(const QRxspline& spline) {
    return spline.IsNULL() ? nullptr : GetPointer(spline)->bs3();
}

}  // namespace

// release() gives up the unique_ptr's hold, so the copy lives until its handle goes to
// delete_surface.
QRxsurface copy_surface(const QRxsurface& surface) {
    return surface.IsNULL() ? QRxsurface() : xqrx::MakeCurrency(GetPointer(surface)->make_copy().release());
}

// The handle is not reset, so neither it nor another handle to the same surface may be used
// afterwards.
void delete_surface(const QRxsurface& surface) { delete GetPointer(surface); }

// The handle is const but the surface behind it is not: whatever else shares this surface sees its
// normal turn.
void negate_surf_normal(const QRxsurface& surface) { GetPointer(surface)->negate(); }

void transform_surf(const QRxsurface& surface, const GqGeMatrix3d& matrix) {
    *GetPointer(surface) *= make_transf(matrix);
}

GqGePoint3d eval_position(QRxsurface surface, const GqGePoint2d& uv) {
    return to_gqge(GetPointer(surface)->evaluate(to_kernel(uv)));
}

int eval_surface(const QRxsurface& surface, const GqGePoint2d& uv, GqGeVector3d& du, GqGeVector3d& dv,
                 GqGeVector3d* duu, GqGeVector3d* duv, GqGeVector3d* dvv, GqGeVector3d* duuu,
                 GqGeVector3d* dvvv) {
    // The rows stand in rising order of derivative, 1, 1, 2, 2, 2, 3, 3, and the loop below relies
    // on this.
    const struct {
        GqGeVector3d* output;
        int orderU;
        int orderV;
    } requests[] = {{&du, 1, 0}, {&dv, 0, 1},  {duu, 2, 0}, {duv, 1, 1},
                    {dvv, 0, 2}, {duuu, 3, 0}, {dvvv, 0, 3}};
    int highest = 0;
    for (const auto& [output, orderU, orderV] : requests) {
        if (!output) continue;
        *output = to_gqge(GetPointer(surface)->derivative(to_kernel(uv), orderU, orderV));
        // No maximum is taken: because the rows rise, the last one written has the highest order.
        // With only `duv` and `duuu` given besides `du` and `dv`, this goes 1, 1, 2, 3, and 3 is
        // returned.
        highest = orderU + orderV;
    }
    return highest;
}

void surface_curvature(const QRxsurface& surface, const GqGePoint2d& uv, double& first,
                       GqGeVector3d& firstDirection, double& second) {
    const VEK::principal_curvatures curvatures = GetPointer(surface)->evaluate_curvatures(to_kernel(uv));
    first = curvatures.first;
    firstDirection = to_gqge(curvatures.first_direction);
    second = curvatures.second;
}

void surface_bound(QRxsurface surface, GqGePoint3d& low, GqGePoint3d& high) {
    detail::write_bound(GetPointer(surface), low, high);
}

void surface_param_range(const QRxsurface& surface, GqGeInterval& u, GqGeInterval& v) {
    u = to_gqge(GetPointer(surface)->param_range(VEK::par_axis::u));
    v = to_gqge(GetPointer(surface)->param_range(VEK::par_axis::v));
}

void surface_periodicity(const QRxsurface& surface, bool& periodicInU, double& periodInU, bool& periodicInV,
                         double& periodInV) {
    const VEK::surface& shape = *GetPointer(surface);
    periodicInU = shape.periodic_u();
    periodicInV = shape.periodic_v();
    if (periodicInU) periodInU = shape.param_period_u();
    if (periodicInV) periodInV = shape.param_period_v();
}

int surface_continuity(const QRxsurface& surface) {
    const VEK::surface& shape = *GetPointer(surface);
    // A break in either direction is enough, so the worse of u and v decides the answer.
    return detail::first_level_where([&](int order) {
        return !shape.geometric_discontinuities_u(order).empty() ||
               !shape.geometric_discontinuities_v(order).empty();
    });
}

bool surface_area(const QRxsurface& surface, double accuracy, double& area, double& achieved) {
    const VEK::par_box range = GetPointer(surface)->param_range();
    // This comes before the plane's case, since an unbounded range has no finite lengths to
    // multiply.
    if (!range.bounded()) return false;
    if (QRxplane(surface).IsNotNULL()) {
        // A plane's parameters are taken as lengths along perpendicular axes, so its area is that
        // of a rectangle: u over [0, 2] and v over [-1, 3] give 2 * 4 = 8.
        area = range.u_range().length() * range.v_range().length();
        return true;
    }
    // Any other surface is measured through a face built over it. The guard is declared before the
    // face, so it is in force while the face is made and measured, and ends on return.
    const QRxNOP temporaries;
    FACE* face = nullptr;
    return KAPI_CONSTRUCT::face_from_surface(GetPointer(surface), face).ok() &&
           entity_area(xqrx::MakeCurrency(face), accuracy, area, achieved).IsOk();
}

bool is_surface_left_handed(const QRxsurface& surface) { return GetPointer(surface)->left_handed_uv(); }

bool is_surface_singular_low_u(QRxsurface surface) { return GetPointer(surface)->singular_low_u(); }

bool is_surface_singular_high_u(QRxsurface surface) { return GetPointer(surface)->singular_high_u(); }

bool is_surface_singular_low_v(QRxsurface surface) { return GetPointer(surface)->singular_low_v(); }

bool is_surface_singular_high_v(QRxsurface surface) { return GetPointer(surface)->singular_high_v(); }

bool legacy_is_surface_singular(QRxsurface surface, bool isU, double param) {
    // The limits are taken off a copy, because unlimit() would otherwise change the caller's
    // surface. Without them only an end of the full range counts: on a sphere limited to u in [0,
    // 1], u = 0 is far from the low end at -pi/2, so the answer is false.
    const std::unique_ptr<VEK::surface> whole = GetPointer(surface)->make_copy();
    whole->unlimit();
    const VEK::interval range = whole->param_range(isU ? VEK::par_axis::u : VEK::par_axis::v);
    // A parameter within resmch of the low end is settled here, and the high end is then not
    // looked at.
    if (std::abs(param - range.low()) < VEK::resmch)
        return isU ? whole->singular_low_u() : whole->singular_low_v();
    return std::abs(param - range.high()) < VEK::resmch &&
           (isU ? whole->singular_high_u() : whole->singular_high_v());
}

void get_def_plane(const QRxplane& plane, GqGePoint3d& root, GqGeVector3d& normal) {
    if (plane.IsNULL()) return;
    root = to_gqge(GetPointer(plane)->root_point());
    normal = to_gqge(GetPointer(plane)->normal());
}

void get_def_cylinder(const QRxcone& cone, GqGePoint3d& centre, GqGeVector3d& axis, double& radius) {
    if (cone.IsNULL()) return;
    centre = to_gqge(GetPointer(cone)->centre());
    axis = to_gqge(GetPointer(cone)->axis());
    radius = GetPointer(cone)->base_radius();
}

void get_def_cone(const QRxcone& cone, GqGePoint3d& centre, GqGeVector3d& axis, double& radius,
                  double& halfAngle, bool& expanding) {
    // The check inside get_def_cylinder returns only from that call, and the lines after it need
    // the cone too.
    if (cone.IsNULL()) return;
    get_def_cylinder(cone, centre, axis, radius);
    // The sign of the kernel's angle is dropped, so the direction of the taper has to be read from
    // `expanding`.
    halfAngle = std::abs(GetPointer(cone)->half_angle());
    expanding = GetPointer(cone)->expanding();
}

void get_def_ellipcone(const QRxcone& cone, GqGePoint3d& centre, GqGeVector3d& axis, GqGeVector3d& majorAxis,
                       double& radiusRatio, double& halfAngle, bool& expanding) {
    if (cone.IsNULL()) return;
    // get_def_cone has to write a radius somewhere; callers of this function get the ratio of the
    // radii instead.
    double radius = 0;
    get_def_cone(cone, centre, axis, radius, halfAngle, expanding);
    majorAxis = to_gqge(GetPointer(cone)->major_axis());
    radiusRatio = GetPointer(cone)->radius_ratio();
}

bool get_spline_cntrl_point(const QRxspline& spline, int i, int j, GqGePoint3d& point) {
    const VEK::bs3_surface* data = bs3_of(spline);
    // The indices are checked one by one, as a check of the combined index would let some errors
    // through: with 3 points in v, (0, 3) would give 3, which is the point (1, 0).
    if (!data || i < 0 || i >= data->count_u() || j < 0 || j >= data->count_v()) return false;
    point = to_gqge(data->control_points()[i * data->count_v() + j]);
    return true;
}

bool get_spline_data(const QRxspline& spline, GqGePoint3dArray& points, GqGeDoubleArray& weights,
                     GqGeKnotVector& knotsU, GqGeKnotVector& knotsV) {
    // The arrays are emptied before the B-spline is looked for, so that on false none of their old
    // contents remain.
    points.removeAll();
    for (GqGeDoubleArray* numbers : std::array<GqGeDoubleArray*, 3>{&weights, &knotsU, &knotsV})
        numbers->removeAll();
    const VEK::bs3_surface* data = bs3_of(spline);
    if (!data) return false;
    detail::assign(points, data->control_points());
    detail::assign(weights, data->weights());
    detail::assign(knotsU, data->knots_u());
    detail::assign(knotsV, data->knots_v());
    return true;
}

bool get_spline_info(const QRxspline& spline, int& orderU, int& orderV, int& countU, int& countV,
                     int& knotCountU, int& knotCountV, bool& rational, bool& periodicU, bool& periodicV,
                     bool& closedU, bool& closedV, bool& planar, GqGeVector3d& normal) {
    const VEK::bs3_surface* data = bs3_of(spline);
    if (!data) return false;
    // An order is one more than the degree, and a direction has as many knots as points and order
    // together: a cubic one with 7 points has order 4 and 11 knots.
    orderU = data->degree_u() + 1;
    orderV = data->degree_v() + 1;
    countU = data->count_u();
    countV = data->count_v();
    knotCountU = countU + orderU;
    knotCountV = countV + orderV;
    rational = data->rational();
    periodicU = data->periodic_u();
    periodicV = data->periodic_v();
    closedU = data->closed_u();
    closedV = data->closed_v();
    // Planarity is asked of the spline surface itself, not of its B-spline data.
    const std::optional<VEK::plane_frame> plane = GetPointer(spline)->is_planar();
    planar = plane.has_value();
    if (plane) normal = to_gqge(plane->normal);
    return true;
}

}  // namespace qrx
