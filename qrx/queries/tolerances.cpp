/*
 * Reads the kernel's tolerances, measures the gaps that edges and vertices must bridge, and
 * matches points to vertices. get_edge_tolerance screens the handle and leaves the measuring to
 * compute_tolerant_edge_tolerance, which also takes a bare edge pointer.
 */
#include "qrx/queries/tolerances.h"

#include <algorithm>

#include "platform/vek/api/query.h"
#include "platform/vek/geometry/curve.h"
#include "qrx/queries/detail/entityAccess.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"

namespace qrx {

namespace {

// Both the first coedge and its partner must have a loop; an edge with no partner coedge fails.
bool lies_between_faces(const EDGE* edge) {
    const COEDGE* first = edge->coedge();
    return first && first->loop() && first->partner() && first->partner()->loop();
}

/// The curve's start goes with the nearer vertex, and its end with the other.
double gap_at_ends(const EDGE* edge) {
    const VEK::position first = edge->equation()->evaluate(edge->curve_range().low());
    const VEK::position last = edge->equation()->evaluate(edge->curve_range().high());
    VEK::position near = edge->start()->coords();
    VEK::position far = edge->end()->coords();
    // The vertices may come in the opposite order to the curve. On a line from 0 to 10 with the
    // start vertex at 10.1 and the end vertex at -0.2, they are swapped, and the gaps 0.2 and 0.1
    // give 0.2.
    if (distance(near, first) > distance(far, first)) std::swap(near, far);
    return std::max(distance(near, first), distance(far, last));
}

}  // namespace

double get_resabs() { return VEK::get_resabs(); }
double get_resfit() { return VEK::get_resfit(); }
double get_resnor() { return VEK::get_resnor(); }

bool get_vertex_tolerance(const QRxVERTEX& vertex, double& tol) {
    if (vertex.IsNULL()) return false;
    KAPI_LEGACY::compute_vertex_tolerance(detail::checked(vertex), tol);
    return true;
}

bool get_edge_tolerance(const QRxEDGE& edge, double& tol) {
    if (!is_TEDGE(edge) || !is_CurveEdge(edge)) return false;
    tol = compute_tolerant_edge_tolerance(xqrx::GetPointer(edge));
    return true;
}

double compute_tolerant_edge_tolerance(const EDGE* edge) {
    // This stays the answer for an edge without a curve, and for one not between faces whose curve
    // is no intcurve.
    double tolerance = VEK::resabs;
    if (!edge || !edge->equation()) return tolerance;
    if (lies_between_faces(edge))
        KAPI_LEGACY::compute_edge_tolerance(edge, tolerance);
    else if (edge->equation()->get_type() == VEK::curve_type::intcurve)
        tolerance = gap_at_ends(edge);
    return tolerance;
}

bool is_vertex_pos(const GqGePoint3d& point, const QRxVERTEX& vertex) {
    // The comparison is strict: a point exactly at the tolerance does not match.
    return vertex.IsNotNULL() && point.distanceTo(get_position(vertex)) < get_tolerance(vertex);
}

bool get_vertex_at(const QRxEDGE& edge, const GqGePoint3d& point, QRxVERTEX& vertex) {
    vertex = get_start_vertex(edge);
    // A null vertex matches nothing, so an edge that lacks one falls through to the next step.
    if (!is_vertex_pos(point, vertex)) vertex = get_end_vertex(edge);
    if (!is_vertex_pos(point, vertex)) vertex = {};
    return vertex.IsNotNULL();
}

}  // namespace qrx
