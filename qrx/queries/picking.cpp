/*
 * Finds the edges, faces and vertices of a body at or near a point. The searches by tolerance walk
 * the lists from edges_of, faces_of and vertices_of in order, so which of several matches comes
 * back depends on that order. The two sample point searches first filter with comes_within and
 * then rank what is left through nearest_of. Positions read from an entity's own geometry go
 * through the body's transform before they are compared with the point.
 */
#include "qrx/queries/picking.h"

#include <algorithm>
#include <limits>

#include "platform/vek/api/proximity.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/walk.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/detail/entityAccess.h"
#include "qrx/queries/kernelPoints.h"
#include "qrx/session/conversions.h"

namespace qrx {

using xqrx::GetPointer;

namespace {

// Serves both as the starting bound and as the measure of a rejected candidate. Because nearest_of
// compares with a strict less-than, such a candidate can't win.
constexpr double kNever = std::numeric_limits<double>::max();

// Captures the tolerance and the point by value, so the predicate doesn't depend on the caller's
// variables. A kernel query that fails counts as not within.
auto comes_within(double tol, const GqGePoint3d& point) {
    return [=](const QRxENTITY& entity) {
        bool within = false;
        return KAPI_DISTANCE::is_within(GetPointer(entity), to_kernel(point), tol, within).ok() && within;
    };
}

/// The first of the accepted `candidates` with the least `measure` below `kNever`.
template <class Handle, class Accept, class Measure>
Handle nearest_of(const ObeVector<Handle>& candidates, Accept accept, Measure measure) {
    Handle nearest;
    double least = kNever;
    for (const Handle& candidate : candidates) {
        const double distance = accept(candidate) ? measure(GetPointer(candidate)) : kNever;
        // Strictly less, so a tie keeps the earlier candidate: measures of 3, 2 and 2 give the
        // second one.
        if (distance < least) std::tie(nearest, least) = std::pair(candidate, distance);
    }
    return nearest;
}

}  // namespace

QRxEDGE find_edge_at_point(const QRxBODY& body, const GqGePoint3d& point, double tol) {
    const ObeVector<QRxEDGE> edges = edges_of(body);
    const auto found = std::ranges::find_if(edges, comes_within(tol, point));
    return found != edges.end() ? *found : QRxEDGE();
}

QRxEDGE find_edge_at_sample_point(const QRxBODY& body, const GqGePoint3d& point, double tol) {
    return nearest_of(edges_of(body), comes_within(tol, point), [&](const EDGE* edge) {
        return distance(qrxVEK::edge_mid_position(edge) * transform_of(edge), to_kernel(point));
    });
}

void find_faces_at_point(const QRxBODY& body, const GqGePoint3d& point, ObeVector<QRxFACE>& faces,
                         bool firstOnly, double tol) {
    for (const QRxFACE& face : faces_of(body)) {
        if (!comes_within(tol, point)(face)) continue;
        faces.push_back(face);
        if (firstOnly) return;
    }
}

QRxFACE find_face_at_point(const QRxBODY& body, const GqGePoint3d& point, double tol) {
    ObeVector<QRxFACE> faces;
    find_faces_at_point(body, point, faces, /*firstOnly=*/true, tol);
    return faces.empty() ? QRxFACE() : faces.front();
}

QRxFACE find_face_at_sample_point(const QRxBODY& body, const GqGePoint3d& point, double tol) {
    return nearest_of(faces_of(body), comes_within(tol, point), [&](const FACE* face) {
        // The surface equation doesn't include the body's transform. The point goes back by the
        // inverse, drops onto the surface there, and the foot returns by the placement.
        const VEK::transf placement = transform_of(face);
        const VEK::position foot =
            face->equation()->point_perp(to_kernel(point) * placement.inverse()).point * placement;
        VEK::point_containment containment{};
        KAPI_INTERSECT_TEST::point_containment_test(foot, face, containment);
        // The foot lies on the surface but may fall outside the face's edges, and kNever takes
        // such a face out of the ranking.
        return containment == VEK::point_containment::kInside ? distance(foot, to_kernel(point)) : kNever;
    });
}

QRxVERTEX find_vertex_at_point(const QRxBODY& body, const GqGePoint3d& point, double tol) {
    const VEK::transf placement = detail::ask(body, &BODY::transform);
    QRxVERTEX last;
    // There is no early exit, so a later match replaces an earlier one.
    for (const QRxVERTEX& vertex : vertices_of(body))
        if (distance(GetPointer(vertex)->coords() * placement, to_kernel(point)) <= tol) last = vertex;
    return last;
}

QRxVERTEX find_vertex(const QRxBODY& body, const GqGePoint3d& point) {
    VERTEX* vertex = nullptr;
    KAPI_LEGACY::find_nearest_vertex(detail::checked(body), to_kernel(point), vertex);
    return xqrx::MakeCurrency(vertex);
}

}  // namespace qrx
