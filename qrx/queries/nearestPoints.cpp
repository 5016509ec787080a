/*
 * Finds distances and nearest points by way of the kernel, converting points and vectors on the
 * way in and out. Distances between two entities and nearest points on one use the kernel's
 * proximity queries, with `measure` and `approach_of` as the shared steps. The `find_point_perp`
 * family instead drops a perpendicular on a curve or surface equation, and its entity overloads
 * first pick the equation that fits the entity.
 */
#include "qrx/queries/nearestPoints.h"

#include "platform/gqge/line3d.h"
#include "platform/vek/api/bounds.h"
#include "platform/vek/api/construct.h"
#include "platform/vek/api/proximity.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/walk.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/detail/entityAccess.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/historyGuards.h"
#include "qrx/session/results.h"

namespace qrx {

using xqrx::GetPointer;

namespace {

// The points go through locals, so `onFirst` and `onSecond` change only once the kernel has
// succeeded.
HuxResult measure(const QRxENTITY& first, const QRxENTITY& second, GqGePoint3d& onFirst,
                  GqGePoint3d& onSecond, double& distance) {
    const QRxSetActivePartition scope(first);
    VEK::position a, b;
    HUX_RETURN_UNLESS_OK(
        result_from_outcome(KAPI_DISTANCE::calc(GetPointer(first), GetPointer(second), a, b, distance)));
    onFirst = to_gqge(a);
    onSecond = to_gqge(b);
    return {};
}

// An empty result stands for a failed query, which lets the callers return before they write
// anything.
std::optional<VEK::closest_approach> approach_of(const QRxENTITY& entity, const GqGePoint3d& point,
                                                 bool solid) {
    const QRxSetActivePartition scope(entity);
    VEK::closest_approach approach;
    if (!KAPI_ENTITY_DISTANCE(GetPointer(entity), solid).compute_distance(to_kernel(point), approach).ok())
        return std::nullopt;
    return approach;
}

}  // namespace

HuxResult find_distance_between(const QRxENTITY& first, const QRxENTITY& second, double& distance) {
    VEK::closest_approach a, b;
    const outcome result =
        KAPI_ENTITY_DISTANCE(GetPointer(first), /*solid=*/false).compute_distance(GetPointer(second), a, b);
    // The kernel reports touching entities through an error number. That one counts as success
    // with distance 0, and the approach points are not read for it; other errors are passed on
    // before `distance` is written.
    if (!result.ok() && result.error_number() != VEK::error::kTouching) return result_from_outcome(result);
    distance = result.ok() ? VEK::distance(a.point, b.point) : 0;
    return {};
}

HuxResult find_distance_between_legacy(QRxEDGE first, QRxEDGE second, GqGePoint3d& onFirst,
                                       GqGePoint3d& onSecond, double& distance) {
    return measure(first, second, onFirst, onSecond, distance);
}

HuxResult find_distance_between_legacy(QRxEDGE first, QRxFACE second, GqGePoint3d& onFirst,
                                       GqGePoint3d& onSecond, double& distance) {
    return measure(first, second, onFirst, onSecond, distance);
}

HuxResult find_distance_between_legacy(QRxFACE first, QRxEDGE second, GqGePoint3d& onFirst,
                                       GqGePoint3d& onSecond, double& distance) {
    return measure(first, second, onFirst, onSecond, distance);
}

bool find_nearest_point_on_entity(const QRxENTITY& entity, const GqGePoint3d& point, GqGePoint3d& nearest,
                                  bool solid) {
    const std::optional<VEK::closest_approach> approach = approach_of(entity, point, solid);
    if (approach) nearest = to_gqge(approach->point);
    return approach.has_value();
}

bool find_nearest_point_on_entity(const QRxENTITY& entity, const GqGePoint3d& point, GqGePoint3d& nearest,
                                  GqGeVector3d& normal) {
    const std::optional<VEK::closest_approach> approach = approach_of(entity, point, /*solid=*/false);
    if (!approach) return false;
    nearest = to_gqge(approach->point);

    // For a face the entity itself is used, not the entity of the approach. The nearest point may
    // lie on a boundary edge, and the first face found from that edge could be a neighbour with
    // another normal.
    const FACE* face =
        *VEK::entity_iterator<ENTITY, FACE>(is_FACE(entity) ? GetPointer(entity) : approach->entity);
    if (!face) return false;
    // The nearest point includes the body's placement, but the normal is evaluated without it. So
    // the point is taken back by the inverse and the normal carried forward: with a shift of (10,
    // 0, 0), a nearest point (12, 0, 0) is evaluated at (2, 0, 0).
    const VEK::transf placement = transform_of(face);
    normal = to_gqge(transform_normal(normal_at(face, approach->point * placement.inverse()), placement));
    return true;
}

// The distance query takes entities, so the line is replaced by a temporary straight edge that is
// long enough for this face.
bool find_nearest_point_on_face(const QRxFACE& face, const GqGeLine3d& line, GqGePoint3d& nearest) {
    const QRxSetActivePartition scope(face);
    VEK::box bounds;
    if (!VEK::KAPI_BBOX::get_box(GetPointer(face), bounds).ok()) return false;

    // Only this stretch of the line can be nearest to the face.
    const VEK::position middle = to_kernel(line.closestPointTo(to_gqge(bounds.mid())));
    // Points of the box project onto the line within half a diagonal of `middle`, so a whole
    // diagonal each way leaves a margin. With a unit direction, a box of 3 by 4 by 0 gives 5 to
    // either side.
    const VEK::vector reach = to_kernel(line.direction()) * bounds.diagonal().len();
    // Must stand before the edge is made, so that its scope covers the construction. What survives
    // the scope is `nearest`, which holds plain coordinates and does not refer to the edge.
    const QRxNOP undo_afterwards;
    EDGE* stretch = nullptr;
    GqGePoint3d on_line;
    double distance = 0;
    // `&&` keeps `measure` from running on a null `stretch` when the construction fails. The point
    // on the line and the distance are only there to satisfy `measure`.
    return KAPI_CONSTRUCT::straight_edge(middle - reach, middle + reach, stretch).ok() &&
           measure(face, xqrx::MakeCurrency(stretch), nearest, on_line, distance).IsOk();
}

GqGePoint3d find_point_perp(const QRxcurve& curve, const GqGePoint3d& point) {
    return curve.IsNULL() ? GqGePoint3d() : to_gqge(GetPointer(curve)->point_perp(to_kernel(point)).point);
}

// The tangent is evaluated at the parameter of the foot just found, so that point, tangent and
// `param` belong together. A null curve leaves `tangent` and `param` as they were.
GqGePoint3d find_point_perp(const QRxcurve& curve, const GqGePoint3d& point, GqGeVector3d& tangent,
                            double& param) {
    if (curve.IsNULL()) return {};
    const VEK::curve_foot foot = GetPointer(curve)->point_perp(to_kernel(point));
    tangent = to_gqge(GetPointer(curve)->evaluate_tangent(foot.param));
    param = foot.param;
    return to_gqge(foot.point);
}

GqGePoint3d find_point_perp(QRxsurface surface, const GqGePoint3d& point) {
    return surface.IsNULL() ? GqGePoint3d()
                            : to_gqge(GetPointer(surface)->point_perp(to_kernel(point)).point);
}

GqGePoint3d find_point_perp(QRxsurface surface, const GqGePoint3d& point, GqGeVector3d& normal,
                            GqGePoint2d& uv) {
    if (surface.IsNULL()) return {};
    const VEK::surface_foot foot = GetPointer(surface)->point_perp(to_kernel(point));
    normal = to_gqge(GetPointer(surface)->evaluate_normal(foot.param));
    uv = to_gqge(foot.param);
    return to_gqge(foot.point);
}

// A face is not itself a surface entity, so its equation is fetched here. Other entities go to the
// fuller overload, whose extra results are dropped.
GqGePoint3d find_point_perp(const QRxENTITY& entity, const GqGePoint3d& point) {
    if (is_FACE(entity)) return find_point_perp(get_surface_equation(entity), point);
    GqGeVector3d direction;
    double param = 0;
    GqGePoint2d uv;
    return find_point_perp(entity, point, direction, param, uv);
}

// Only one of `param` and `uv` can be written: `uv` for a surface entity, `param` for a curve. The
// caller must know the kind of entity to tell which one holds a result.
GqGePoint3d find_point_perp(const QRxENTITY& entity, const GqGePoint3d& point, GqGeVector3d& direction,
                            double& param, GqGePoint2d& uv) {
    if (SURFACE* surface = detail::as<SURFACE>(entity))
        return find_point_perp(legacy_get_surface_equation(surface), point, direction, uv);
    return find_point_perp(get_curve_equation(QRxCURVE(entity)), point, direction, param);
}

}  // namespace qrx
