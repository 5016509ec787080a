/*
 * Flattens vertices by moving their central grips onto a plane. The tsx function turns handles
 * into ids and maps the outcome; the TSWrapper one widens the vertex set by collapsed border
 * groups, makes the plane for the mode, projects each central grip and hands the targets to one
 * symmetric move. The instance from before the move is kept for FinishEdit, which needs it when
 * the move or the plane failed. The plane helpers take and release their own read locks before the
 * lock for the move is opened.
 */
#include "qrx/TSpline/flatten.h"

#include <algorithm>

#include "platform/tspline/flatQueries.h"
#include "platform/tspline/moves.h"
#include "qrx/TSpline/extractionAccess.h"
#include "qrx/TSpline/finishEdit.h"
#include "qrx/TSpline/frames.h"
#include "qrx/TSpline/moves.h"

namespace tsx {

HuxResult FlattenVertices(ObeDatabase* database, FlattenMode mode, QRxBODY body,
                          const std::vector<TSxVERTEX>& vertices, const GqGePlane& plane) {
    const TSplineIdArray ids = frame::ids_of(vertices);
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(body);
    if (!surface) return frame::failed();
    return qrx::result_from_tspline_outcome(TSWrapper::FlattenVertices(database, mode, surface, ids, plane));
}

}  // namespace tsx

namespace TSWrapper {

namespace {

tspline::Plane planeOfFrame(const GqGePlane& plane) {
    GqGePoint3d origin;
    GqGeVector3d u, v;
    plane.getCoordSystem(origin, u, v);
    // The origin carries weight 1 as a point, the two axes weight 0 as directions.
    return tspline::Plane::fromFrame({origin.x, origin.y, origin.z, 1}, {u.x, u.y, u.z, 0},
                                     {v.x, v.y, v.z, 0});
}

// The projection of a homogeneous control point onto the plane, keeping its weight.
tspline::Point3 projected(const tspline::Plane& plane, const tsplines_Point& p) {
    // The distance is measured in Cartesian space, so the weight is divided out first and
    // multiplied back at the end. With the plane z = 0 and p = (2, 4, 6, w 2), e is (1, 2, 3), s
    // is 3, q is (1, 2, 0) and the result is (2, 4, 0, w 2). With a zero weight the coordinates
    // are used as they stand and w stays 0.
    const double w = p.w;
    const bool divide = w != 0 && w != 1;
    const double e[3] = {divide ? p.x / w : p.x, divide ? p.y / w : p.y, divide ? p.z / w : p.z};
    const tspline::Point3& n = plane.normal;
    // This is the signed distance only for a unit normal; with a longer one the step below would
    // overshoot the plane.
    const double s = n.x * e[0] + n.y * e[1] + n.z * e[2] + plane.constant;
    const double q[3] = {e[0] - s * n.x, e[1] - s * n.y, e[2] - s * n.z};
    const double scale = w != 0 ? w : 1;
    return {q[0] * scale, q[1] * scale, q[2] * scale, w};
}

template <class Each>
void eachGrip(const tspline::ChainLock& lock, std::uint32_t vertex, Each&& each) {
    tspline::IndexList grips;
    grips.fill([&](std::uint32_t* out, std::uint32_t* count) {
        return tsplines_getVertGrips(lock.surface(), vertex, out, count);
    });
    for (const std::uint32_t g : grips) each(g);
}

}  // namespace

bool FitPlaneToVertexGrips(tspline::Surface* surface, const std::set<std::uint32_t>& vertices,
                           tspline::Plane& plane) {
    std::vector<tspline::Point3> points;
    {
        const tspline::ChainLock read(surface->instance);
        for (const std::uint32_t v : vertices) {
            // Vertices that do not exist are left out of the fit instead of failing it.
            if (!read.surface() || !tsplines_Vert_exists(read.surface(), v)) continue;
            eachGrip(read, v, [&](std::uint32_t g) {
                tsplines_Point p{};
                if (tsplines_Grip_point3d(read.surface(), g, &p)) points.push_back({p.x, p.y, p.z, p.w});
            });
        }
    }
    // No points is no plane, although the library counts "nothing yet" among its successes.
    return tspline::fitPlaneToPoints(points, plane).code == static_cast<std::uint8_t>(tspline::Code::kDone);
}

bool PlaneThroughLimitPoints(tspline::Surface* surface, const std::set<std::uint32_t>& vertices,
                             const GqGePlane& given, GqGePlane& out) {
    bool failed = false;
    std::vector<tspline::Point3> points;
    for (const std::uint32_t v : vertices) {
        const tspline::ChainLock read(surface->instance);
        tspline::ChainLock exact = read.clone();
        LockForExtraction(exact, read, true);
        tspline::Outcome outcome;
        tspline::Point3 point{0, 0, 0, 0};
        GetSurfacePoint(exact, outcome,
                        {tspline::kUnset, tspline::kUnset, v, tspline::kNoIndex, exact.original()}, point, 0,
                        0);
        // One vertex that cannot be evaluated fails the whole plane, since its point would
        // otherwise pull the mean.
        failed = failed || outcome.code != static_cast<std::uint8_t>(tspline::Code::kDone);
        points.push_back(point);
    }
    if (failed || points.empty()) return false;
    const GqGeVector3d n = given.normal();
    double sum = 0;
    for (const tspline::Point3& p : points) {
        // The mean needs Cartesian heights, so each point is divided by its weight, with a zero
        // weight counting as 1.
        const double w = p.w != 0 ? p.w : 1;
        sum += n.x * p.x / w + n.y * p.y / w + n.z * p.z / w;
    }
    // The plane satisfies n . p + d = 0, so d is the negated mean: with normal (0, 0, 1) and
    // heights 1, 2 and 6 the mean is 3 and the plane lies at z = 3.
    out = GqGePlane(n.x, n.y, n.z, -sum / static_cast<double>(points.size()));
    return true;
}

VEK::outcome FlattenVertices(ObeDatabase* database, tsx::FlattenMode mode, tspline::Surface* surface,
                             const GqArray<VertexId>& vertices, const GqGePlane& plane) {
    if (vertices.isEmpty()) return VEK::outcome(VEK::error::kFailed);
    std::set<std::uint32_t> set;
    // The set drops duplicates, so a vertex listed twice is moved once and counts once in the
    // plane.
    for (const VertexId v : vertices) set.insert(v.id);
    GqArray<GqArray<EdgeId>> groups;
    GetCollapsedBorderEdges(surface, groups);
    for (const GqArray<EdgeId>& group : groups) {
        // One chosen member pulls in its whole group: with 5 chosen and a group of 5, 6 and 7, the
        // set becomes 5, 6, 7. The set grows during the walk, so a later group sharing an id with
        // an earlier one joins too.
        const bool touched =
            std::any_of(group.begin(), group.end(), [&](EdgeId v) { return set.count(v.id); });
        if (touched)
            for (const EdgeId v : group) set.insert(v.id);
    }

    tspline::Plane target = tspline::zeroPlane;
    bool planeMade = true;
    if (mode == tsx::FlattenMode::kGivenPlane) {
        target = planeOfFrame(plane);
    } else if (mode == tsx::FlattenMode::kThroughLimitPoints) {
        GqGePlane through;
        planeMade = PlaneThroughLimitPoints(surface, set, plane, through);
        if (planeMade) target = planeOfFrame(through);
    } else {
        planeMade = FitPlaneToVertexGrips(surface, set, target);
    }

    // This must be taken before the move, which may leave the surface with another instance.
    const tspline::Surface before{surface->instance};
    bool moved = false;
    {
        tspline::ChainLock read(surface->instance);
        std::vector<tspline::TopoItem> items;
        std::vector<tspline::Point3> points;
        for (const std::uint32_t v : set) {
            if (!read.surface() || !tsplines_Vert_exists(read.surface(), v)) continue;
            const std::uint32_t central = tsplines_FnGrip_getCentralGripI(read.surface(), v);
            tsplines_Point p{};
            if (!tsplines_Grip_point3d(read.surface(), central, &p)) continue;
            // Items and points are matched by index, so a skipped vertex has to be missing from
            // both.
            items.push_back({surface->instance, central, 4});
            points.push_back(projected(target, p));
        }
        tspline::ManipContext context = tspline::ManipContext::forSurface(surface);
        // The reference is made from this lock, so `read` has to stay open until the move is done.
        context.addReference(tsplines_createSurfRef_Reader(&read.lock));
        moved = tspline::FnGrip::moveGripSym({static_cast<std::uint32_t>(items.size()), items.data()}, points,
                                             std::move(context))
                    .isSuccess();
    }
    // The lock is closed by now: FinishEdit locks the surface again for its refresh and may
    // replace its instance.
    return FinishEdit(database, surface, &before, moved && planeMade) ? VEK::outcome(0)
                                                                      : VEK::outcome(VEK::error::kFailed);
}

}  // namespace TSWrapper
