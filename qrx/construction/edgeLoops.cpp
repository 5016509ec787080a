/*
 * Builds wire bodies from edges and looks up edges by neighbourhood, address or plane. To make a
 * loop, each edge becomes a range in its own parameter, marked with the parameter of its pick
 * point. Neighbouring pairs then cut those ranges at their junctions, and new edges made from what
 * remains go into one body. The makers of unjoined bodies do their kernel work inside `api_call`
 * and hand over the wire as their last step. The source edges are read but not changed.
 */
#include "qrx/construction/edgeLoops.h"

#include <algorithm>

#include "platform/gqge/plane.h"
#include "platform/vek/api/builder.h"
#include "platform/vek/api/copy.h"
#include "platform/vek/api/faceGeometry.h"
#include "platform/vek/api/intersectors.h"
#include "platform/vek/api/planarity.h"
#include "platform/vek/api/topology.h"
#include "platform/vek/api/wires.h"
#include "platform/vek/geometry/curve.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/walk.h"
#include "qrx/construction/wires.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/planarEdges.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/results.h"

namespace qrx {
namespace {

using VEK::check_outcome;
using VEK::resabs;
using VEK::resfit;

constexpr HuxError kTooFewPickPoints{"splface", 0xE0120155, 0};

/// What is left of an edge, in its own parameter.
struct Kept {
    // Must stay ahead of `low` and `high`, whose initializers read it. Given just an edge and a
    // pick, a `Kept` therefore starts with the edge's full range.
    const EDGE* edge;
    double pick;
    double low = edge->param_range().low();
    double high = edge->param_range().high();

    // The slack of `resfit` lets a junction at the very end of the range count in spite of
    // rounding.
    bool holds(double param) const { return param >= low - resfit && param <= high + resfit; }
    void cut_at(double param) {
        // The side of the pick survives. With a range of 0 to 10 and a pick at 7, a cut at 4
        // leaves 4 to 10, and a later cut at 2 changes nothing, as a cut never widens the range. A
        // pick exactly on the cut keeps the upper side.
        if (pick >= param) {
            low = std::max(low, param);
        } else {
            high = std::min(high, param);
        }
    }
    /// Returns whether that changed anything.
    bool narrow_to(const Kept& other) {
        // Must be worked out before the next two lines, after which neither comparison could be
        // true.
        const bool changed = other.low > low || other.high < high;
        low = std::max(low, other.low);
        high = std::min(high, other.high);
        return changed;
    }
};

double edge_param_at_point(const EDGE* edge, const GqGePoint3d& point) {
    // The kernel answers in the curve's parameter, with the middle of the edge's curve range as
    // its first guess. A reversed edge runs against its curve, so a curve parameter of 3 is -3 on
    // the edge.
    const double param = edge->equation()->point_perp(to_kernel(point), edge->curve_range().mid()).param;
    return edge->reversed() ? -param : param;
}

/// The parameters at which two edges share their ends or, where they share none, cross.
std::vector<std::pair<double, double>> junctions_of(const EDGE* first, const EDGE* second) {
    const VEK::interval ours = first->param_range(), theirs = second->param_range();
    std::vector<std::pair<double, double>> junctions;
    // Each end of the first edge gives at most one junction, and the second edge's start is tried
    // before its end. Two edges that share both ends, such as two half circles, give two
    // junctions.
    for (const auto& [end, param] :
         {std::pair(first->start(), ours.low()), std::pair(first->end(), ours.high())}) {
        if (is_equal(end->coords(), second->start()->coords())) {
            junctions.emplace_back(param, theirs.low());
        } else if (is_equal(end->coords(), second->end()->coords())) {
            junctions.emplace_back(param, theirs.high());
        }
    }
    // A shared end settles the matter: crossings elsewhere are then not looked for.
    if (!junctions.empty()) return junctions;
    std::vector<VEK::position> points;
    std::vector<double> onFirst, onSecond;
    {
        // The braces end the life of this object right after the intersection, before the
        // junctions are collected. The outcome is ignored, so an empty list is what tells that the
        // edges do not meet.
        const KAPI_LEGACY::auto_resabs fitting(resfit);
        KAPI_LEGACY::intersect_edge_curves(first, second, /*overlap_ends=*/true, points, onFirst, onSecond)
            .ignore();
    }
    for (std::size_t i = 0; i < points.size(); ++i) junctions.emplace_back(onFirst[i], onSecond[i]);
    return junctions;
}

// What one pair yielded: the junctions that lay on the kept parts of both edges, and whether
// either edge lost something it still had.
struct Trimming {
    int junctions = 0;
    bool changed = false;
};

Trimming trim_edge_pair_at_junction(Kept& first, Kept& second) {
    // Fresh copies with full ranges, so that the junctions are tested against the whole edges and
    // not against what earlier neighbours have left. The cuts are merged into the real ranges at
    // the end.
    Kept a{first.edge, first.pick}, b{second.edge, second.pick};
    Trimming trimming;
    for (const auto& [u, v] : junctions_of(a.edge, b.edge)) {
        // The cuts made so far count here. If the first edge runs from 0 to 10 with its pick at 5,
        // and has been cut at 8, a junction at 9 is passed over.
        if (!a.holds(u) || !b.holds(v)) continue;
        a.cut_at(u);
        b.cut_at(v);
        ++trimming.junctions;
    }
    // The single bar is needed: with a double one, a change in the first edge would leave the
    // second untrimmed.
    trimming.changed = first.narrow_to(a) | second.narrow_to(b);
    return trimming;
}

/// False where two neighbours, other than the last and the first, do not meet.
bool trim_chain(std::vector<Kept>& chain, bool& closed) {
    closed = true;
    // Ends up holding the pair of the last edge and the first. With two edges that is the first
    // pair again in reverse order: a lone junction was already cut there, so it comes back as one
    // junction without a change, and the chain counts as open.
    Trimming last;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        // The remainder wraps round: three edges give the pairs 0-1, 1-2 and 2-0. A missing
        // junction in the wrapped pair does not fail the chain, it leaves it open.
        last = trim_edge_pair_at_junction(chain[i], chain[(i + 1) % chain.size()]);
        if (last.junctions == 0 && i + 1 < chain.size()) return false;
    }
    // Two edges with one junction have found it twice.
    closed = last.junctions > 0 && (chain.size() != 2 || last.junctions == 2 || last.changed);
    return true;
}

bool vertices_touch(const VERTEX* a, const VERTEX* b) {
    // The same vertex counts at once; otherwise two vertices touch when they are closer than
    // `resfit`.
    return a == b || distance(a->coords(), b->coords()) < resfit;
}

bool edges_touch(const EDGE* a, const EDGE* b) {
    return vertices_touch(a->start(), b->start()) || vertices_touch(a->start(), b->end()) ||
           vertices_touch(a->end(), b->start()) || vertices_touch(a->end(), b->end());
}

bool every_end_is_met(const BODY* wires) {
    const std::vector<VERTEX*> ends = VEK::vertices_of(wires);
    // The body's edges are not joined, so a meeting shows as two separate vertices in one place. A
    // vertex with no other one near it is a loose end.
    return std::ranges::all_of(ends, [&](const VERTEX* end) {
        return std::ranges::any_of(
            ends, [&](const VERTEX* other) { return other != end && vertices_touch(end, other); });
    });
}

/// The edges are free, and become the body's own. Run it inside a kernel call.
BODY* make_wire_body_from_edge_list(const std::vector<EDGE*>& edges) {
    BODY* body = nullptr;
    check_outcome(KAPI_BREP::add_body(body));
    for (auto edge = edges.rbegin(); edge != edges.rend(); ++edge) {
        WIRE* wire = nullptr;
        SHELL* shell = nullptr;
        LUMP* lump = nullptr;
        check_outcome(KAPI_BREP::add_wire(wire));
        // A span of one edge, so that no two edges share a wire, shell or lump.
        check_outcome(KAPI_BREP::add_edges_to_wire(wire, {&*edge, 1}));
        check_outcome(KAPI_BREP::add_shell(shell));
        check_outcome(KAPI_BREP::set_wire(shell, wire));
        check_outcome(KAPI_BREP::add_lump(lump));
        check_outcome(KAPI_BREP::set_shell(lump, shell));
        check_outcome(KAPI_BREP::set_lump(body, lump));
    }
    return body;
}

HuxResult wire_of_parts(const std::vector<Kept>& chain, QRxBODY& wire) {
    return result_from_outcome(VEK::api_call([&] {
        std::vector<EDGE*> parts;
        for (const Kept& kept : chain) {
            // The kept range is in the edge's parameter, but the new edge is cut from the curve.
            // For a reversed edge 2 to 5 therefore becomes -5 to -2.
            const VEK::interval range(kept.low, kept.high);
            check_outcome(KAPI_CONSTRUCT::edge_from_curve(kept.edge->equation(), parts.emplace_back(),
                                                          kept.edge->reversed() ? -range : range,
                                                          VEK::illegal_geometry::kAccept));
        }
        wire = xqrx::MakeCurrency(make_wire_body_from_edge_list(parts));
    }));
}

EDGE* neighbour_reaching(const EDGE* edge, const EDGE* other) {
    const COEDGE* coedge = edge->coedge();
    // An edge without a coedge, or with no coedge on one side, has no neighbours to offer.
    // Otherwise the next edge is tried before the previous one.
    if (!coedge || !coedge->next() || !coedge->previous()) return nullptr;
    for (const COEDGE* neighbour : {coedge->next(), coedge->previous()}) {
        if (edges_touch(neighbour->edge(), other)) return neighbour->edge();
    }
    return nullptr;
}

bool loop_touches_coplanar_planar_wire(const LOOP* loop, const GqGePlane& plane) {
    // The loop's own edges meet at these vertices too and must be left out, as the search is for a
    // wire that touches the loop from outside.
    const ENTITY_LIST own(VEK::edges_of(loop));
    for (const VERTEX* vertex : VEK::vertices_of(loop)) {
        for (const EDGE* edge : vertex->edges()) {
            if (own.contains(edge)) continue;
            for (const COEDGE* coedge : edge->coedges()) {
                VEK::position point;
                VEK::unit_vector normal;
                if (KAPI_LEGACY::is_coedge_in_planar_wire(coedge, point, normal) &&
                    plane.isCoplanarTo(GqGePlane(to_gqge(point), to_gqge(normal))))
                    return true;
            }
        }
    }
    return false;
}

bool share_an_edge(const std::vector<EDGE*>& ours, const std::vector<EDGE*>& theirs) {
    // The wire is a separate body, so edges are compared by the type of their curve and their
    // middle point, not by address. An edge without a curve matches nothing.
    const auto alike = [](const EDGE* a, const EDGE* b) {
        return a->equation() && b->equation() && a->equation()->get_type() == b->equation()->get_type() &&
               is_equal(point_at(a, a->param_range().mid()), point_at(b, b->param_range().mid()));
    };
    return std::ranges::find_first_of(ours, theirs, alike) != ours.end();
}

}  // namespace

HuxResult edges_to_loop(const ObeVector<QRxEDGE>& edges, const GqArray<GqGePoint3d>& pickPoints,
                        QRxBODY& wire, bool& closed) {
    // Cleared first, so that each early return below leaves a null body.
    wire = {};
    if (edges.empty()) return {};
    if (!std::ranges::all_of(edges, is_CurveEdge))
        return result_from_outcome(outcome(VEK::error::kEdgeWithoutCurve));
    const QRxSetActivePartition scope(edges);
    if (edges.size() == 1) {
        const EDGE* edge = xqrx::GetPointer(edges.front());
        // A lone edge is closed when it starts and ends at one vertex. It is taken whole, so the
        // pick of 0 plays no part and no pick point is asked for.
        closed = edge->start() == edge->end();
        return wire_of_parts({{edge, 0}}, wire);
    }
    // Surplus pick points are ignored.
    if (pickPoints.length() < std::ssize(edges)) return kTooFewPickPoints;

    std::vector<Kept> chain;
    for (const EDGE* edge : xqrx::GetPointers(edges)) {
        // The size of the chain before the insertion is the index of this edge, and so of its pick
        // point.
        chain.push_back({edge, edge_param_at_point(edge, pickPoints[static_cast<int>(chain.size())])});
    }
    // A range turned inside out is gone as well, since its length is negative. An edge from 0 to
    // 10 with its pick at -1 and a junction at 0 keeps 0 to 0, which is nothing.
    const auto is_gone = [](const Kept& kept) { return kept.high - kept.low < resabs; };
    if (!trim_chain(chain, closed) || std::ranges::any_of(chain, is_gone)) return {};
    HUX_RETURN_UNLESS_OK(wire_of_parts(chain, wire));
    // The parameters alone do not decide it: the built body must also have no loose end.
    closed = closed && every_end_is_met(xqrx::GetPointer(wire));
    return {};
}

HuxResult edges_to_wire(const ObeVector<QRxEDGE>& edges, QRxBODY& wire) {
    if (edges.empty()) return {};
    const QRxSetActivePartition scope(edges);
    return result_from_outcome(VEK::api_call([&] {
        // The wire body takes over the edges it is given, so it gets copies.
        KAPI_COPY copier;
        std::vector<EDGE*> copies;
        for (const EDGE* edge : xqrx::GetPointers(edges))
            check_outcome(copier.copy_edge(edge, copies.emplace_back()));
        wire = xqrx::MakeCurrency(make_wire_body_from_edge_list(copies));
    }));
}

HuxResult loop_to_wire(const QRxLOOP& loop, QRxBODY& wire) {
    return make_wire_from_edges(edges_of(loop), wire, PartitionOf(loop));
}

QRxEDGE find_bridge_edge(const QRxEDGE& first, const QRxEDGE& second) {
    const EDGE* a = xqrx::GetPointer(first);
    const EDGE* b = xqrx::GetPointer(second);
    // An edge whose own ends touch is closed and cannot be bridged.
    if (!a || !b || vertices_touch(a->start(), a->end()) || vertices_touch(b->start(), b->end()) ||
        edges_touch(a, b))
        return {};
    // The neighbours of the first edge are tried before those of the second, so the result can
    // depend on the order of the arguments.
    EDGE* bridge = neighbour_reaching(a, b);
    return xqrx::MakeCurrency(bridge ? bridge : neighbour_reaching(b, a));
}

void pointer_to_edges(QRxBODY body, void* pointer, ObeVector<QRxEDGE>& edges) {
    using VEK::EntityKind;
    // The address is compared with those of the body's entities and must not be read through
    // before it is found among them.
    const std::vector<ENTITY*> all = VEK::entity_and_below(xqrx::GetPointer(body));
    const auto found = std::ranges::find(all, pointer);
    if (found == all.end()) return;
    const EntityKind kind = (*found)->kind();
    if (kind == EntityKind::kEdge || kind == EntityKind::kCoedge || kind == EntityKind::kVertex ||
        kind == EntityKind::kFace) {
        xqrx::AppendCurrencies(edges, VEK::edges_of(*found));
    }
}

QRxBODY rebuild_wire_on_body(const QRxBODY& wire, const QRxBODY& body, ObeSegment* segment) {
    GqGePlane wirePlane;
    if (!edges_to_plane(edges_of(wire), wirePlane)) return wire;
    const std::vector<EDGE*> wireEdges = VEK::edges_of(xqrx::GetPointer(wire));
    for (const QRxFACE& face : faces_of(body)) {
        if (!is_PlanarFace(face)) continue;
        const GqGePlane plane(plane_point(face), plane_normal(face));
        if (!plane.isCoplanarTo(wirePlane)) continue;
        // The first loop that passes wins. A rectangle of 4 edges meets a face loop where one side
        // is split in two: the loop has 5 edges, the other sides match, and a wire of 5 edges is
        // returned.
        for (LOOP* loop : xqrx::GetPointer(face)->loops()) {
            const std::vector<EDGE*> edges = VEK::edges_of(loop);
            if (edges.size() == wireEdges.size() || loop_touches_coplanar_planar_wire(loop, plane) ||
                !share_an_edge(edges, wireEdges))
                continue;
            QRxBODY rebuilt;
            // A failure here is not reported; the search goes on with the next loop.
            if (make_wire_from_edges(edges_of(xqrx::MakeCurrency(loop)), rebuilt,
                                     PartitionOfObeSegmented(segment))
                    .IsOk())
                return rebuilt;
        }
    }
    return wire;
}

bool get_tessellated_pcurve(const QRxFACE& face, int coedgeIndex, GqArray<GqGePoint3d>& points) {
    constexpr int kSteps = 10;
    const std::vector<COEDGE*> coedges = VEK::coedges_of(xqrx::GetPointer(face));
    // The index counts through the coedges of the whole face, not of one loop.
    if (coedgeIndex < 0 || coedgeIndex >= std::ssize(coedges)) return false;
    const COEDGE* coedge = coedges[coedgeIndex];
    std::optional<VEK::bs2_curve> trace;
    if (!KAPI_FACE_PARAM(xqrx::GetPointer(face)).get_approx(coedge, trace).ok()) return false;
    // Both ends are included, hence 11 points for 10 steps. The factor 1.0 keeps the division from
    // being done in integers, which would give 0 for all but the last.
    for (int i = 0; i <= kSteps; ++i) {
        const VEK::par_pos uv = trace->evaluate(coedge->param_range().interpolate(1.0 * i / kSteps));
        points.append({uv.u, uv.v, 0});
    }
    return true;
}

}  // namespace qrx
