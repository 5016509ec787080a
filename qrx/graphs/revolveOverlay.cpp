/*
 * Opens the ring of cells of a revolved tool and puts the start and end caps at the opening. First
 * the surplus edges across the separator are dropped. Then the cells at its two sides are found
 * from the senses of their boundaries, and the ring is cut either there or at a limit. For a
 * limit, the cells are ordered from the end side of the separator, and both the search for the
 * nearest crossing and the choice of its start side read these orders. Edges are held before they
 * are removed, so that they can be added again.
 */
#include <algorithm>
#include <optional>

#include "qrx/attributes/attribTools.h"
#include "qrx/construction/evaluators.h"
#include "qrx/graphs/detail/cellAccess.h"
#include "qrx/graphs/detail/extentMarks.h"
#include "qrx/graphs/overlayBuild.h"
#include "qrx/queries/definitions.h"

namespace QRxExtentEx {
namespace {

using namespace qrx::detail;
using Graph = QRxOverlayGraph;

constexpr double kZeroLengthSquared = 1e-24;

std::vector<Graph::edge_info> cap_edges(const Graph& overlay) {
    std::vector<Graph::edge_info> edges = overlay.edges();
    std::erase_if(edges, [](const Graph::edge_info& edge) { return !edge.kinds[Graph::kCap]; });
    return edges;
}

/// Only the separator has been given both cap marks.
bool is_on_separator(const ENTITY* entity) {
    // Looks at the two oldest marks only, so a limit mark added after them makes no difference.
    // One cap mark beside one limit mark is not enough.
    const QRxExtentEntityAttribDef *first = nullptr, *second = nullptr;
    GetTwoExtentAttribs(entity, first, second);
    return second && (first->extentFlags & kCapFlags) && (second->extentFlags & kCapFlags);
}

bool is_start_side(const CFACE* cface, const GqGeVector3d& towards) {
    // Without a direction, the reversed side of the face is the start.
    if (towards.lengthSqrd() <= kZeroLengthSquared) return cface->reversed();
    const double along = qrx::plane_normal(xqrx::MakeCurrency(cface->face())).dotProduct(towards);
    // Takes the normal as seen from this side. With a normal and a vector of (0, 1, 0), the side
    // that is not reversed gives 1 and is the end, and the reversed one gives -1 and is the start.
    // If the vector lies in the plane, both give 0 and neither is the start.
    return (cface->reversed() ? -along : along) < 0;
}

bool is_start_side(COEDGE* coedge, const GqGeVector3d& towards) {
    if (towards.lengthSqrd() <= kZeroLengthSquared) return coedge->reversed();
    // Direction times normal points away from a face that lies to the left of its coedge.
    // Direction (1, 0, 0) and normal (0, 0, 1) give (0, -1, 0), so for a vector of (0, -1, 0) this
    // is the start.
    const QRxCOEDGE handle = xqrx::MakeCurrency(coedge);
    return qrx::coedge_mid_direction(handle)
               .crossProduct(qrx::coedge_mid_normal(handle))
               .dotProduct(towards) > 0;
}

/// Whether the extent starts at a limit that lies away from the separator, and at which.
std::optional<Graph::Crossing> opening_limit(qrx::ExtentType type, qrx::FromToComb combination, bool option,
                                             const qrx::kinds& atSeparator) {
    // In the cases that return nothing, the ring is opened at the separator itself.
    if (type != qrx::ExtentType::kFromTo) return {};
    if (combination == qrx::FromToComb::kToOnly && option) return Graph::kToLimit;
    const bool limit_at_separator = atSeparator[Graph::kFromLimit] || atSeparator[Graph::kToLimit];
    if (combination == qrx::FromToComb::kFromAndTo && !limit_at_separator) return Graph::kFromLimit;
    return {};
}

/// Joins the caps to the two sides of a cut, and lets both edges cross the limits that the cut does.
struct Caps {
    explicit Caps(Graph& overlay)
        : overlay(overlay),
          start(overlay.create_vertex(Graph::kStart, "S")),
          end(overlay.create_vertex(Graph::kEnd, "E")) {}

    void join(QRxOverlayVertex* first, QRxOverlayVertex* last, const qrx::kinds& crossed) const {
        for (QRxOverlayEdge* edge : {overlay.create_edge(start, first), overlay.create_edge(end, last)}) {
            for (const Graph::Crossing limit : {Graph::kFromLimit, Graph::kToLimit})
                edge->set_kind(limit, crossed[limit]);
        }
    }

    // Expects the orders counted from the end side of the separator. In a ring c0 to c3 with the
    // separator between c3 and c0, c3 has order 0, c2 1 and c1 2. A crossing between c1 and c2
    // puts the start at c2 and the end at c1, so the extent runs c2, c3, c0, c1.
    void open_at(const QRxOverlayEdge* crossing, bool spareCapEdge) const {
        // Held first, because its ends and kinds are still needed once it is out of the graph.
        const Graph::HeldEdge edge = overlay.hold_edge(crossing);
        if (!spareCapEdge || !edge->kinds[Graph::kCap]) overlay.remove_edge(crossing);
        const bool target_first = overlay.order_of(edge->target) <= overlay.order_of(edge->source);
        join(target_first ? edge->target : edge->source, target_first ? edge->source : edge->target,
             edge->kinds);
    }

    Graph& overlay;
    QRxOverlayVertex* const start;
    QRxOverlayVertex* const end;
};

}  // namespace

TerminationStatus ReduceCapEdges(QRxOverlayGraph& overlay) {
    const std::vector<Graph::edge_info> edges = cap_edges(overlay);
    if (edges.size() < 2) return kTerminated;

    std::vector<Graph::HeldEdge> removed;
    // Edges that cross a limit stay in, so a way round may lead over them.
    for (const Graph::edge_info& edge : edges) {
        if (edge.kinds[Graph::kFromLimit] || edge.kinds[Graph::kToLimit]) continue;
        removed.push_back(overlay.hold_edge(edge.entity));
        overlay.remove_edge(edge.entity);
    }

    // If no way round is short enough, all the removed edges go back.
    std::vector<Graph::HeldEdge> staying = removed;
    std::size_t shortest = overlay.vertex_count();
    for (const Graph::HeldEdge& edge : removed) {
        Graph detour;
        // A way through every vertex does not count. In a chain c0 to c3 with cap edges c3-c0 and
        // c2-c0, the ways have 4 and 3 vertices; 4 is not below the initial 4, so c2-c0 alone
        // returns. Of equal ways the first wins.
        if (!overlay.shortest_path(detour, edge->source, edge->target) || detour.vertex_count() >= shortest)
            continue;
        shortest = detour.vertex_count();
        staying = {edge};
    }
    for (const Graph::HeldEdge& edge : staying) overlay.add_edge(*edge);
    return kTerminated;
}

TerminationStatus BuildRevolveCaps(QRxOverlayGraph& overlay, qrx::ExtentType type,
                                   qrx::FromToComb combination, bool surface, bool option,
                                   const GqGeVector3d& revolveVector, QRxOverlayVertex*& start,
                                   QRxOverlayVertex*& end) {
    QRxOverlayVertex *first = nullptr, *last = nullptr;
    // Has to run before the caps exist, since it asks each vertex for its cell.
    FindStartEndCells(overlay, surface, revolveVector, first, last);
    if (!first) return kNoStart;
    if (!last) return kNoEnd;
    overlay.m_endCell = last->cell();

    // The edge across the separator stays only where the limits that end the extent lie on it too.
    const std::vector<Graph::edge_info> at_separator = cap_edges(overlay);
    const Graph::HeldEdge seam =
        overlay.hold_edge(at_separator.empty() ? nullptr : at_separator.front().entity);
    const qrx::kinds crossed = seam ? seam->kinds : qrx::kinds();
    const bool from_and_to = type == qrx::ExtentType::kFromTo && combination == qrx::FromToComb::kFromAndTo;
    // With both limits wanted, a separator that lies on the to limit alone still loses its edge;
    // with the to limit alone wanted, it keeps it.
    if (seam && (!crossed[Graph::kToLimit] || (from_and_to && !crossed[Graph::kFromLimit])))
        overlay.remove_edge(seam->entity);

    const std::optional<Graph::Crossing> limit = opening_limit(type, combination, option, crossed);
    std::vector<QRxOverlayEdge*> crossings;
    if (limit) {
        // Where the edge across the separator is out, the orders grow round the ring from the end
        // side and cannot take the short way to the start side.
        overlay.order_from(last);
        if (const TerminationStatus failure = FindLimitCrossings(overlay, *limit, crossings)) return failure;
        // The extent now runs on across the separator, so without this edge it would be cut in two
        // places.
        if (seam) overlay.add_edge(*seam);
    }
    // Created after the last early return, so a failure leaves no caps in the overlay.
    const Caps caps(overlay);
    if (!limit) caps.join(first, last, crossed);
    for (const QRxOverlayEdge* crossing : crossings)
        caps.open_at(crossing, /*spareCapEdge=*/limit == Graph::kToLimit);
    start = caps.start;
    end = caps.end;
    return kTerminated;
}

void FindStartEndCells(const QRxOverlayGraph& overlay, bool surface, const GqGeVector3d& revolveVector,
                       QRxOverlayVertex*& start, QRxOverlayVertex*& end) {
    start = end = nullptr;
    for (QRxOverlayVertex* vertex : overlay.vertices()) {
        const auto classify = [&](const ENTITY* boundary, auto* use) {
            if (is_on_separator(boundary)) (is_start_side(use, revolveVector) ? start : end) = vertex;
        };
        for (const CFACE* cface : cfaces_of(vertex->cell())) {
            if (surface) {
                for (COEDGE* coedge : VEK::coedges_of(cface->face())) classify(coedge->edge(), coedge);
            } else {
                classify(cface->face(), cface);
            }
        }
        // A single cell that fills the ring lies on both sides. Then the search goes on through
        // the remaining cells, and both results may end up as the same vertex.
        if (start && end && start != end) return;
    }
}

void GetTwoExtentAttribs(const ENTITY* entity, const QRxExtentEntityAttribDef*& first,
                         const QRxExtentEntityAttribDef*& second) {
    const auto marks = qrx::find_all_attribs<QRxExtentEntityAttribDef>(entity);
    first = marks.empty() ? nullptr : marks[0].second;
    second = marks.size() < 2 ? nullptr : marks[1].second;
}

TerminationStatus FindLimitCrossings(const QRxOverlayGraph& overlay, int limit,
                                     std::vector<QRxOverlayEdge*>& crossings) {
    const Graph crossing_only(overlay, limit);
    const std::vector<Graph::edge_info> all = crossing_only.edges();
    const auto order = [&](const Graph::edge_info& edge) {
        return std::min(overlay.order_of(edge.source), overlay.order_of(edge.target));
    };
    const auto nearest = std::ranges::min_element(all, {}, order);
    // The order of a crossing is the lower one of its two ends. If that is already the highest
    // order, no cell lies beyond the limit. Without any crossing the first test keeps the iterator
    // from being read.
    if (nearest == all.end() || order(*nearest) >= overlay.highest_order())
        return limit == Graph::kFromLimit ? kFromLimitCutsNothing : kToLimitCutsNothing;

    Graph parted;
    overlay.edge_difference(crossing_only, parted);
    const auto sides = [&](const Graph::edge_info& edge) {
        // The braces matter: this form returns the numbers by value, while the one with two
        // arguments would return references to temporaries.
        return std::minmax({parted.component_of(edge.source), parted.component_of(edge.target)});
    };
    for (const Graph::edge_info& edge : all) {
        // If the nearest crossing parts components 0 and 1, one between 1 and 0 is taken too, but
        // one between 1 and 2 is not. The overlay holds these edges as well, so they outlive the
        // local graphs.
        if (sides(edge) == sides(*nearest)) crossings.push_back(edge.entity);
    }
    return kTerminated;
}

}  // namespace QRxExtentEx
