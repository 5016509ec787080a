/*
 * Finds parameter ranges and sample points for surfaces that have no face, and tests for a tangent
 * plane in a given direction. The functions for one kind convert the handle to that kind and go on
 * only if the result is not null. Ranges then leave through write_ranges, and points through
 * sample_line, which adds to the caller's array without emptying it.
 */
#include "qrx/queries/surfaceRanges.h"

#include "platform/gqge/plane.h"
#include "platform/vek/api/makeCurve.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/topology.h"
#include "qrx/construction/consistency.h"
#include "qrx/construction/evaluators.h"
#include "qrx/construction/kernelGeometry.h"
#include "qrx/session/conversions.h"
#include "qrx/session/historyGuards.h"
#include "qrx/session/scratchPartitions.h"

using std::numbers::pi;
using xqrx::GetPointer;

namespace qrx {
namespace {

// Halved, this also gives the sphere's u, from -pi/2 to pi/2.
constexpr VEK::interval kWholeTurn(-pi, pi);

std::optional<VEK::par_box> range_in(const VEK::surface& surface, const BBox& box) {
    return surface.param_range_in_box(
        box.isEmpty() ? VEK::box(VEK::position()) : VEK::box(to_kernel(box.minimum), to_kernel(box.maximum)));
}

// Always true, so that it can end a chain of && whose earlier terms decide whether anything is
// written.
bool write_ranges(const VEK::par_box& range, GqGeInterval& u, GqGeInterval& v) {
    u = to_gqge(range.u_range());
    v = to_gqge(range.v_range());
    return true;
}

/// Over `range`, or else over the line's own.
bool sample_line(const VEK::surface* surface, bool alongV, double fixed, int steps, const GqGeInterval* range,
                 GqGePoint3dArray& points) {
    std::unique_ptr<VEK::curve> line;
    // The null test must stay first, since the call after it dereferences `surface`.
    if (!surface ||
        !(alongV ? KAPI_MAKE_CURVE::v_param_line : KAPI_MAKE_CURVE::u_param_line)(*surface, fixed, line).ok())
        return false;
    const GqGeInterval span = range ? *range : to_gqge(line->param_range());
    // Equal steps need two finite ends, and a line's own range may have none.
    if (!span.isBounded()) return false;
    // Four steps give five points, at 0, 0.25, 0.5, 0.75 and 1 of the span. The test for i == 0
    // avoids 0 / 0 when `steps` is 0, which gives the start alone; a negative count appends
    // nothing and still answers true.
    for (int i = 0; i <= steps; ++i)
        points.append(to_gqge(line->evaluate(span.eval(i == 0 ? 0 : 1.0 * i / steps))));
    return true;
}

}  // namespace

bool cone_uv_range(QRxsurface& surface, BBox box, GqGeInterval& u, GqGeInterval& v) {
    const VEK::cone* cone = GetPointer(QRxcone(surface));
    const std::optional<VEK::par_box> range = cone ? range_in(*cone, box) : std::nullopt;
    // The box may cut out only part of the turn, but a cone that closes on itself gets all of it.
    // One that is not periodic keeps the v range found in the box.
    return range &&
           write_ranges({range->u_range(), cone->periodic_v() ? kWholeTurn : range->v_range()}, u, v);
}

bool sphere_uv_range(QRxsurface& surface, GqGeInterval& u, GqGeInterval& v) {
    return QRxsphere(surface).IsNotNULL() && write_ranges({kWholeTurn * 0.5, kWholeTurn}, u, v);
}

bool torus_uv_range(QRxsurface& surface, GqGeInterval& u, GqGeInterval& v) {
    return QRxtorus(surface).IsNotNULL() && write_ranges({kWholeTurn, kWholeTurn}, u, v);
}

bool spline_uv_range(QRxsurface& surface, GqGeInterval& u, GqGeInterval& v) {
    return QRxspline(surface).IsNotNULL() && write_ranges(GetPointer(surface)->param_range(), u, v);
}

bool surface_uv_range_bbox(QRxsurface& surface, const BBox& box, GqGeInterval& u, GqGeInterval& v) {
    // A miss is not a failure here, unlike in cone_uv_range: the default par_box takes the place
    // of the absent range.
    return surface.IsNotNULL() &&
           write_ranges(range_in(*GetPointer(surface), box).value_or(VEK::par_box()), u, v);
}

bool cone_uv_param_line(QRxsurface& surface, bool alongV, double fixed, std::int32_t steps,
                        GqGeInterval& range, GqGePoint3dArray& points) {
    return sample_line(GetPointer(QRxcone(surface)), alongV, fixed, steps, &range, points);
}

bool sphere_uv_param_line(QRxsurface& surface, bool alongV, double fixed, std::int32_t steps,
                          GqGeInterval& range, GqGePoint3dArray& points) {
    return sample_line(GetPointer(QRxsphere(surface)), alongV, fixed, steps, &range, points);
}

bool torus_uv_param_line(QRxsurface& surface, bool alongV, double fixed, std::int32_t steps,
                         GqGeInterval& range, GqGePoint3dArray& points) {
    return sample_line(GetPointer(QRxtorus(surface)), alongV, fixed, steps, &range, points);
}

bool spline_uv_param_line(QRxsurface& surface, bool alongV, double fixed, std::int32_t steps,
                          GqGePoint3dArray& points) {
    if (QRxspline(surface).IsNULL()) return false;
    // The limits come off a copy, so the caller's surface keeps its own. The null range then makes
    // sample_line use the full extent of the line.
    const std::unique_ptr<VEK::surface> whole = GetPointer(surface)->make_copy();
    whole->unlimit();
    return sample_line(whole.get(), alongV, fixed, steps, nullptr, points);
}

bool VectorParallelTangent(const GqGeVector3d& direction, GqGeNurbSurface* surface, GqGePlane& plane) {
    // A farthest point is found by its height, which fixes its normal only to the square root of the
    // rounding.
    constexpr GqGeTol kAtASummit{VEK::resabs, VEK::resabs};
    // The guard stands before the face is made, and so covers all the work on it.
    const QRxNOP temporaries;
    const QRxFACE face = make_face(surface, QRxScratchPartition::GetScratchPartition());
    GqGePoint3d farthest;
    if (!GetFarmostPoint(GetPointer(face), direction, farthest)) return false;
    const GqGeVector3d normal = face_normal(face, farthest);
    // Where the farthest point lies on the border of the surface, the normal there is usually
    // tilted: a flat sheet at 45 degrees to `direction` has its farthest points on an edge, and
    // fails. At a smooth summit only rounding is left: on a unit sphere, a height short by 1e-12
    // turns the normal by about 1.4e-6 radians.
    if (!normal.isParallelTo(direction, kAtASummit)) return false;
    // Reached only on success, so `plane` is otherwise unchanged. It takes the surface's normal,
    // not `direction`.
    plane.set(farthest, normal);
    return true;
}

}  // namespace qrx
