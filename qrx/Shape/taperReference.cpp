/*
 * Finds a reference point and a direction on a face relative to a plane. It first intersects the
 * face with the plane in a scratch partition, and falls back on the nearest edge if they do not
 * meet. Each helper returns an empty optional when it finds nothing, and the caller's values then
 * stay.
 */
#include "platform/gqge/plane.h"
#include "platform/hux/messages.h"
#include "qrx/Shape/taper.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/evaluators.h"
#include "qrx/construction/intersections.h"
#include "qrx/queries/adjacency.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/picking.h"
#include "qrx/queries/tolerances.h"
#include "qrx/session/deletion.h"
#include "qrx/session/scratchPartitions.h"

namespace {

/// The middle of the first edge in which the plane cuts the face.
std::optional<GqGePoint3d> point_of_section(const QRxFACE& face, const GqGePlane& plane) {
    // The section is made with a copy of the face, so the model itself is not involved in the
    // intersection.
    const ObeRef<QRxPartition> scratch = QRxScratchPartition::GetScratchPartition();
    QRxFACE planeFace;
    QRxBODY planeBody, section;
    QRxENTITY copy;
    qrx::make_unbounded_planar_face(plane, /*sense=*/false, planeFace, planeBody, scratch);
    qrx::copy_entity(face, copy, scratch);
    qrx::intersect_Face_Face(copy, planeFace, section, false);

    ObeVector<QRxEDGE> edges;
    qrx::get_all_edges(section, edges);
    // The point is computed before the cleanup, because the edges belong to the section body that
    // is deleted next.
    const auto point = edges.empty() ? std::nullopt : std::optional(qrx::edge_mid_position(edges.front()));
    for (const QRxENTITY& temporary : {copy, QRxENTITY(planeBody), QRxENTITY(section)})
        if (temporary.IsNotNULL()) qrx::delete_entity(temporary);
    return point;
}

// Distance is measured at the middles only, so a long edge that touches the plane near one end can
// lose to a short one. The empty check is required, since std::ranges::min needs at least one
// element.
std::optional<GqGePoint3d> nearest_edge_middle(const QRxFACE& face, const GqGePlane& plane) {
    ObeVector<QRxEDGE> edges;
    qrx::get_all_edges(face, edges);
    if (edges.empty()) return {};
    return qrx::edge_mid_position(std::ranges::min(
        edges, {}, [&](const QRxEDGE& edge) { return plane.distanceTo(qrx::edge_mid_position(edge)); }));
}

// A coedge runs with its face on the left as seen against the normal, so normal cross direction
// points into the face: (0,0,1) and (1,0,0) give (0,1,0). The search radius is widened to ten
// times the fit tolerance, because the point comes from a computed section.
std::optional<GqGeVector3d> direction_from_boundary(const QRxFACE& face, const GqGePoint3d& point) {
    const QRxEDGE edge = qrx::find_edge_at_point(qrx::get_body(face), point, 10 * qrx::get_resfit());
    const QRxCOEDGE coedge = edge.IsNULL() ? QRxCOEDGE() : qrx::find_coedge(edge, face);
    if (coedge.IsNULL()) return {};
    return qrx::coedge_mid_normal(coedge).crossProduct(qrx::coedge_mid_direction(coedge));
}

}  // namespace

void QRxTaper::get_closest_edge_on_face(QRxFACE face, GqGePoint3d planePoint, GqGeVector3d planeNormal,
                                        GqGePoint3d& point, GqGeVector3d& direction) {
    HuxResultMessageParent messages;
    const GqGePlane plane(planePoint, planeNormal);
    if (const auto onSection = point_of_section(face, plane)) {
        point = *onSection;
        const auto where = qrx::point_body_containment(point, QRxBODY(face));
        // For a point found to be outside, neither test applies and the direction stays the
        // caller's.
        if (where == qrx::PointBodyContainment::kInside) direction = planeNormal;
        if (where == qrx::PointBodyContainment::kOnBoundary)
            direction = direction_from_boundary(face, point).value_or(direction);
    } else if (const auto middle = nearest_edge_middle(face, plane)) {
        point = *middle;
        // For the plane z = 0 and an edge middle at (2,0,5) the projection is (2,0,0), and the
        // direction becomes (0,0,1).
        direction = (point - point.orthoProject(plane)).normal();
    }
    // A plane that misses the face is an expected case here, so messages posted on the way are
    // dropped; this has to come after the last query.
    messages.AbortMessages();
}
