/*
 * Finds the plane of a set of edges, tests edges against a plane, and completes picked edges into
 * a chain. edges_to_plane takes a trial plane from a curved edge or from two straight ones, and
 * then holds every edge against it with is_edge_on_plane. GetChainedEdgesOnSamePlane first tries
 * for an open boundary from the kernel. Failing that, it walks from vertex to vertex in the common
 * plane, where next_edge_on_plane picks each step.
 */
#include "qrx/queries/planarEdges.h"

#include <algorithm>

#include "platform/gqge/plane.h"
#include "platform/vek/api/planarity.h"
#include "platform/vek/api/query.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/model/entityList.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/detail/entityAccess.h"
#include "qrx/queries/kernelPoints.h"
#include "qrx/queries/navigation.h"
#include "qrx/session/conversions.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/handleSet.h"

namespace qrx {

using xqrx::GetPointer;

namespace {

// The tests of points, directions and planes in this code share this tolerance.
constexpr GqGeTol kPlaneTolerance(VEK::resabs, 100 * VEK::resnor);

bool is_on(const VEK::position& point, const GqGePlane& plane) {
    return plane.isOn(to_gqge(point), kPlaneTolerance);
}

bool all_on_plane(const ObeVector<QRxEDGE>& edges, const GqGePlane& plane) {
    return std::ranges::all_of(edges, [&](const QRxEDGE& edge) { return is_edge_on_plane(edge, plane); });
}

/// The plane of two straight edges that are not on one line.
bool plane_of_pair(const QRxEDGE& first, const QRxEDGE& second, GqGePlane& plane) {
    const VEK::position middle = qrxVEK::edge_mid_position(GetPointer(first));
    const VEK::unit_vector direction = qrxVEK::edge_mid_direction(GetPointer(first));
    // Two edges that are not parallel give the normal directly. Skew lines give one too, and the
    // check at the end rejects them.
    VEK::vector normal = cross(direction, qrxVEK::edge_mid_direction(GetPointer(second)));
    // Parallel edges need the line between their middles instead. For direction (1, 0, 0) and
    // middles (0, 0, 0) and (0, 2, 0) the normal comes out as (0, 0, -2).
    if (normal.is_zero()) normal = cross(direction, middle - qrxVEK::edge_mid_position(GetPointer(second)));
    // Still zero when both edges are on one line, and also when an edge is paired with itself.
    if (normal.is_zero()) return false;
    plane.set(to_gqge(middle), to_gqge(normalise(normal)));
    return all_on_plane({first, second}, plane);
}

// A slot stays null where the edge has no face on that side, which append_open_boundary counts on.
std::array<QRxFACE, 2> faces_beside(const QRxEDGE& edge) {
    std::array<QRxFACE, 2> faces;
    get_manifold_adjacent_faces(edge, faces[0], faces[1]);
    return faces;
}

bool share_a_face(const QRxEDGE& a, const QRxEDGE& b) {
    return std::ranges::any_of(faces_beside(a), [others = faces_beside(b)](const QRxFACE& face) {
        // Null slots are skipped, or two open edges would seem to share a face.
        return face.IsNotNULL() && std::ranges::count(others, face) > 0;
    });
}

// Needs at least one edge, since the search for the boundary starts from the first. Whether the
// kernel listed anything decides the result, not the outcome of its call.
bool append_open_boundary(const ObeVector<QRxEDGE>& edges, ObeVector<QRxEDGE>& chain) {
    const auto is_open = [](const QRxEDGE& edge) {
        return std::ranges::count(faces_beside(edge), QRxFACE()) > 0;
    };
    if (!std::ranges::all_of(edges, is_open)) return false;
    ENTITY_LIST boundary;
    KAPI_QUERY::get_nonmanifold_boundary(detail::checked(edges.front()), boundary, /*wire_edges=*/true,
                                         /*sheet_edges=*/true, /*in_walking_order=*/true)
        .ignore();
    xqrx::AppendCurrencies(chain, boundary);
    return !boundary.empty();
}

/// False when the walk ends, or runs into itself, before it is back at its start.
bool append_closed_chain(QRxEDGE edge, const GqGePlane& plane, ObeVector<QRxEDGE>& chain) {
    const QRxVERTEX start = get_start_vertex(edge);
    QRxHandleSet<QRxEDGE> walked;
    // Inserting in the condition stops the walk before an edge is appended twice. Each pass uses
    // up a new edge, so the loop must end.
    for (QRxVERTEX vertex = start; edge.IsNotNULL() && walked.insert(edge).second;) {
        chain.push_back(edge);
        vertex = get_other_vertex(edge, vertex);
        // On a square A, B, C, D that starts with AB, the walk closes when DA leads back to A,
        // with four edges in the chain.
        if (vertex == start) return true;
        edge = next_edge_on_plane(edge, edges_of(vertex), plane);
    }
    return false;
}

}  // namespace

// A straight edge lies in many planes and gives false. The plane is written only on success.
bool edge_plane(const QRxEDGE& edge, GqGePlane& plane) {
    const QRxcurve curve = get_curve_equation(edge);
    if (const VEK::ellipse* ellipse = GetPointer(QRxellipse(curve))) {
        plane.set(to_gqge(ellipse->centre()), to_gqge(ellipse->normal()));
        return true;
    }
    const VEK::intcurve* spline = GetPointer(QRxintcurve(curve));
    const auto frame = spline ? spline->get_plane(spline->param_range()) : std::nullopt;
    if (frame) plane.set(to_gqge(spline->bs3().control_points().front()), to_gqge(frame->normal));
    return frame.has_value();
}

bool is_edge_on_plane(const QRxEDGE& edge, const GqGePlane& plane) {
    const QRxcurve curve = get_curve_equation(edge);
    if (const VEK::straight* line = GetPointer(QRxstraight(curve)))
        return is_on(line->root_point(), plane) &&
               to_gqge(line->direction()).isPerpendicularTo(plane.normal(), kPlaneTolerance);
    // Each point of the spline is a weighted mean of its control points, so the curve lies in the
    // plane if they do.
    if (const VEK::intcurve* spline = GetPointer(QRxintcurve(curve)))
        return std::ranges::all_of(spline->bs3().control_points(),
                                   [&](const auto& p) { return is_on(p, plane); });
    // What is left must have a plane of its own to compare. An edge without a curve fails here.
    GqGePlane own;
    return edge_plane(edge, own) && own.isCoplanarTo(plane, kPlaneTolerance);
}

bool edges_to_plane(const ObeVector<QRxEDGE>& edges, GqGePlane& plane) {
    // The first curved edge with a plane wins, and pairs are tried only if there is none. An empty
    // list never reaches front(). A failed trial may have written to the plane, so it has meaning
    // only when the result is true.
    const bool found =
        std::ranges::any_of(edges, [&](const QRxEDGE& edge) { return edge_plane(edge, plane); }) ||
        std::ranges::any_of(edges,
                            [&](const QRxEDGE& edge) { return plane_of_pair(edges.front(), edge, plane); });
    return found && all_on_plane(edges, plane);
}

bool are_edge_curves_coplanar(const ENTITY_LIST& edges) {
    std::vector<EDGE*> checked;
    for (ENTITY* entity : edges) checked.push_back(VEK::entity_cast<EDGE>(entity));
    VEK::planarity_kind kind{};
    VEK::position root;
    VEK::unit_vector normal;
    // Every kind but kTwisted passes.
    return KAPI_QUERY::is_planar(checked, kind, root, normal).ok() && kind != VEK::planarity_kind::kTwisted;
}

QRxEDGE next_edge_on_plane(const QRxEDGE& current, const ObeVector<QRxEDGE>& candidates,
                           const GqGePlane& plane) {
    ObeVector<QRxEDGE> left = candidates;
    std::erase_if(left, [&](const QRxEDGE& edge) {
        // Only the middle is tested, so an edge that crosses the plane there gets through.
        return edge == current || !is_on(qrxVEK::edge_mid_position(GetPointer(edge)), plane);
    });
    // A lone candidate is taken even if it shares a face with the current edge. When several are
    // left and all of them share one, the result is null and the walk ends.
    if (left.size() > 1)
        std::erase_if(left, [&](const QRxEDGE& edge) { return share_a_face(edge, current); });
    return left.empty() ? QRxEDGE() : left.front();
}

bool GetChainedEdgesOnSamePlane(const ObeVector<QRxEDGE>& edges, ObeVector<QRxEDGE>& chain) {
    if (edges.empty()) return false;
    const QRxEDGE first = edges.front();
    if (edges.size() == 1) {
        chain.push_back(first);
        // A single edge is a closed chain only if it ends where it starts.
        return get_start_vertex(first) == get_end_vertex(first);
    }
    if (append_open_boundary(edges, chain)) return true;

    GqGePlane plane;
    if (!edges_to_plane(edges, plane)) {
        chain.insert(chain.end(), edges.begin(), edges.end());
        return false;
    }
    if (!append_closed_chain(first, plane, chain)) return false;
    // The walk never repeats an edge, so the first can be the last only if it closes on itself
    // alone. A longer chain was chosen by the middles of its edges, and its whole curves are
    // checked here.
    return chain.back() == first || are_edge_curves_coplanar(ENTITY_LIST(xqrx::GetPointers(chain)));
}

bool has_circular_projection(const QRxEDGE& edge, const GqGePoint3d& point, const GqGeVector3d& direction,
                             GqGePoint3d& centre, double& radius) {
    const VEK::curve* curve = GetPointer(get_curve_equation(edge));
    VEK::position found;
    // The zero test must come before the direction is made a unit vector.
    if (!curve || direction.isZeroLength() ||
        !KAPI_QUERY::has_circular_projection(*curve, to_kernel(point), to_kernel_unit(direction), found,
                                             radius))
        return false;
    centre = to_gqge(found);
    return true;
}

}  // namespace qrx
