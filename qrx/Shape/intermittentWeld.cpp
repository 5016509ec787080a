/*
 * Cuts a path into alternating weld pieces and gaps, and chains the kept pieces into wire bodies.
 * GenerateSplitEdgesForSweepPath checks the lengths and calls splitPathForIntermittentWeld, which
 * walks from edge to edge and cuts a copy of each with splitEdgeAtDistance; that finds the point
 * by arc length and leaves the cut to split_edge_at_point. Distances count from the start of an
 * edge's coedge, so the wire is oriented before the walk. The other functions find where a path
 * starts, read or remove the split marks and count shared entities.
 */
#include "qrx/Shape/intermittentWeld.h"

#include <algorithm>
#include <cmath>

#include "platform/gqge/matrix3d.h"
#include "platform/vek/api/builder.h"
#include "platform/vek/api/topology.h"
#include "platform/vek/api/weld.h"
#include "platform/vek/geometry/curve.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/weldTracking.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/faceMarkKinds.h"
#include "qrx/attributes/genericAttribs.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/evaluators.h"
#include "qrx/construction/faceEdits.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/tolerances.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/deletion.h"
#include "qrx/session/partitionLookup.h"
#include "qrx/session/results.h"

using xqrx::GetPointer;

namespace qrx {
namespace {

constexpr const char* kSource = "intweld";
constexpr HuxError kSeveralPaths{kSource, 0xE01201F5, 0};
constexpr HuxError kNoSegments{kSource, 0xE0120153, 0};
// Stands for a null argument as well as for a wire, coedge or start that is not there.
constexpr HuxError kMissing{kSource, 0xE0120163, 0};
// Serves both for lengths that are turned down and for a cut that does not give two pieces.
constexpr HuxError kBadSplit{kSource, 0xE0120164, 0};

VEK::COEDGE* coedge_of(const QRxEDGE& edge) { return edge.IsNULL() ? nullptr : GetPointer(edge)->coedge(); }

// The cast is unchecked, so the entity has to be an edge; the callers pass the copy of one.
QRxEDGE as_edge(const QRxENTITY& entity) {
    return xqrx::MakeCurrency(static_cast<VEK::EDGE*>(GetPointer(entity)));
}

/// A copy of the edge in its partition, with a coedge of the same sense where the copy has none.
HuxResult copy_with_coedge(const QRxEDGE& edge, QRxEDGE& copy) {
    // The sense comes from the original, since the copy may have no coedge. An edge without one
    // counts as forward.
    const bool reversed = coedge_of(edge) && coedge_of(edge)->reversed();
    QRxENTITY made;
    HUX_RETURN_UNLESS_OK(copy_single_ent(edge, made, GqGeMatrix3d(), PartitionOf(edge)));
    copy = made.IsNULL() ? QRxEDGE() : as_edge(made);
    if (copy.IsNotNULL() && !coedge_of(copy)) {
        VEK::COEDGE* coedge = nullptr;
        HUX_RETURN_UNLESS_OK(
            result_from_outcome(KAPI_LEGACY::add_coedge_to_edge(GetPointer(copy), reversed, coedge)));
    }
    return {};
}

/// The edge's parameter at `distance` along it from its start, or from its end when `backward`.
double param_at_length(const QRxEDGE& edge, double distance, bool backward) {
    const GqGeInterval range = param_range_edge(edge);
    double low = range.lowerBound();
    double high = range.upperBound();
    // Bisection: arc length grows with the parameter, so each step can drop half of the range. It
    // stops at a relative width of 1e-14, or after 100 steps.
    for (int step = 0; step < 100 && high - low > 1e-14 * std::max(1.0, std::abs(high)); ++step) {
        // Too short a length raises the low bound going forward, but lowers the high one going
        // backward, where the length runs from the middle to the end. On a straight edge whose
        // parameter is its length, 0 to 10, a distance of 3 backward tries 5 (length 5, low
        // becomes 5), then 7.5 (length 2.5, high becomes 7.5), and closes in on 7.
        const double middle = (low + high) / 2;
        const double reached = backward ? edge_length(edge, middle, range.upperBound())
                                        : edge_length(edge, range.lowerBound(), middle);
        ((reached < distance) != backward ? low : high) = middle;
    }
    return (low + high) / 2;
}

/// Cuts the first `distance` off the edge, from the start of its coedge: `pieces` gets that piece and then
/// the rest, or the whole edge with `exhausted` set where it is no longer.
HuxResult splitEdgeAtDistance(QRxEDGE& edge, double distance, ObeVector<QRxEDGE>& pieces, bool& exhausted) {
    exhausted = false;
    VEK::COEDGE* coedge = coedge_of(edge);
    if (!coedge) return kMissing;
    const QRxSetActivePartition scope(edge);
    // A rest shorter than resabs is not cut off as a piece of its own. With 4 left and 6 asked
    // for, the difference is -2, so the whole 4 is returned and the caller works out the 2 still
    // missing.
    if (edge_length(edge) - distance < get_resabs()) {
        pieces.push_back(edge);
        exhausted = true;
        return {};
    }
    // A reversed coedge starts at the edge's end, so the distance is then measured from there.
    const bool backward = coedge->reversed();
    // Taken before the split, which deletes the edge.
    const GqGePoint3d start = get_position(xqrx::MakeCurrency(coedge->start()));
    GqGePoint3d point = edge_param_position(edge, param_at_length(edge, distance, backward));
    ObeVector<QRxEDGE> made;
    HUX_RETURN_UNLESS_OK(split_edge_at_point(edge, point, made));
    if (made.size() != 2) return kBadSplit;
    // The first piece is the one at the start of the coedge.
    const auto touches = [&](const QRxEDGE& piece) {
        for (VEK::VERTEX* end : {GetPointer(piece)->start(), GetPointer(piece)->end()}) {
            if (get_position(xqrx::MakeCurrency(end)).distanceTo(start) < get_resabs()) return true;
        }
        return false;
    };
    if (!touches(made[0])) std::swap(made[0], made[1]);
    pieces.insert(pieces.end(), made.begin(), made.end());
    return {};
}

/// Reverses the path's wire where the start edge's coedge ends at the start vertex.
HuxResult orientPathFromStart(const QRxBODY& path, const QRxEDGE& startEdge, const QRxVERTEX& startVertex) {
    const QRxSetActivePartition scope(path);
    HUX_RETURN_UNLESS_OK(clean_wire(path));
    ObeVector<QRxWIRE> wires;
    get_all_wires(path, wires);
    if (wires.empty()) return kMissing;
    VEK::COEDGE* coedge = coedge_of(startEdge);
    // An edge that both starts and ends at the vertex is left alone, since reversing it would not
    // change where it starts. Only the first wire is turned.
    if (coedge && coedge->end() == GetPointer(startVertex) && coedge->start() != GetPointer(startVertex))
        return result_from_outcome(KAPI_TOPT::reverse_wire(GetPointer(wires.front())));
    return {};
}

/// The edge after `edge` beyond `vertex`, which moves to the far end. True, without a next, for a closed one.
bool nextPathEdge(const QRxEDGE& edge, QRxVERTEX& vertex, QRxEDGE& next) {
    if (edge.IsNULL()) return false;
    const VEK::EDGE* kernelEdge = GetPointer(edge);
    const VEK::curve* path = kernelEdge->equation();
    // A closed edge is a whole path by itself: true with a null `next` lets the walk cut it and
    // then stop.
    if (path && path->closed() && kernelEdge->start() == kernelEdge->end()) return true;
    VEK::VERTEX* far = nullptr;
    for (VEK::VERTEX* end : {kernelEdge->start(), kernelEdge->end()}) {
        if (end && end != GetPointer(vertex)) far = end;
    }
    if (!far) return false;
    for (VEK::EDGE* other : far->edges()) {
        // The last other edge in the list wins, so where more than two edges meet, the list's
        // order decides the way.
        if (other != kernelEdge) next = xqrx::MakeCurrency(other);
    }
    // At an open end `next` stays null and the vertex does not move. That is still a success,
    // because this last edge has to be cut too.
    if (next.IsNotNULL()) vertex = xqrx::MakeCurrency(far);
    return true;
}

/// Walks the path from its start, keeping weld pieces and dropping gaps.
HuxResult splitPathForIntermittentWeld(const QRxBODY& path, const QRxEDGE& startEdge,
                                       const QRxVERTEX& startVertex, int maxCount, double segmentLength,
                                       double gapLength, ObeVector<QRxEDGE>& pieces) {
    const QRxSetActivePartition scope(path);
    // A failure here does not stop the walk. `result` is reset once an edge has been copied, so
    // the failure is returned only if the walk ends before that.
    HuxResult result = orientPathFromStart(path, startEdge, startVertex);
    ObeVector<QRxEDGE> edges;
    get_all_edges(path, edges);
    const std::size_t count = edges.size();

    bool welding = true;
    int completed = 0;
    // The length that the current piece or gap still lacks at the end of an edge; 0 means that the
    // next edge starts a full one.
    double carry = 0;
    QRxEDGE current = startEdge;
    QRxVERTEX vertex = startVertex;
    ObeVector<QRxEDGE> walked;
    const auto stateLength = [&] { return welding ? segmentLength : gapLength; };
    while (walked.size() < count) {
        QRxEDGE next;
        if (!nextPathEdge(current, vertex, next)) break;
        // A closed path comes back to an edge that it has already cut, and the walk ends there.
        if (std::ranges::find(walked, current) != walked.end()) break;
        walked.push_back(current);
        QRxEDGE rest;
        // Cutting deletes the edge that it is given, so a copy is cut in place of the path's own
        // edge.
        HUX_RETURN_UNLESS_OK(copy_with_coedge(current, rest));
        if (rest.IsNULL()) break;
        result = HuxResult();

        double length = carry != 0 ? carry : stateLength();
        carry = 0;
        ObeVector<QRxEDGE> kept;
        // With pieces of 4, gaps of 2 and edges of 5 and 10, the first edge gives a piece of 4 and
        // 1 of gap, and carries 1. The second drops that 1, keeps 4, drops 2 and keeps the last 3,
        // which the path's end cuts short.
        for (;;) {
            ObeVector<QRxEDGE> cut;
            bool exhausted = false;
            HUX_RETURN_UNLESS_OK(splitEdgeAtDistance(rest, length, cut, exhausted));
            const QRxEDGE piece = cut.front();
            if (welding) {
                kept.push_back(piece);
            } else {
                delete_entity(piece);
            }
            const double made = edge_length(piece);
            // The edge ran out first. `welding` is not flipped, so the next edge goes on with the
            // same piece or gap, and a piece cut short is not counted as completed.
            if (std::abs(made - length) > get_resabs()) {
                carry = length - made;
                break;
            }
            if (welding) ++completed;
            welding = !welding;
            length = stateLength();
            // Where the edge ends together with the piece, `carry` stays 0 and the next edge
            // begins with the other state at full length.
            if (exhausted || (maxCount >= 1 && completed == maxCount)) break;
            rest = cut.back();
        }
        const int edgeNumber = static_cast<int>(walked.size());
        // Gaps take no number: two pieces kept from the second edge are marked 2, 0 and 2, 1,
        // whatever was dropped around them.
        for (int i = 0; i < static_cast<int>(kept.size()); ++i) {
            const QRxSetActivePartition pieceScope(kept[i]);
            add_attrib<QRxSplitEdgeAttribDef>(GetPointer(kept[i]), edgeNumber, i);
            pieces.push_back(kept[i]);
        }
        if ((maxCount >= 1 && completed == maxCount) || next.IsNULL()) break;
        current = next;
    }
    return result;
}

}  // namespace

HuxResult GenerateSplitEdgesForSweepPath(ObeSegment* segment, std::vector<QRxBODY>& paths, GqGePoint3d,
                                         int maxCount, double segmentLength, double gapLength,
                                         std::vector<std::pair<QRxEDGE, QRxVERTEX>> starts,
                                         ObeVector<QRxBODY>& segments) {
    if (paths.size() > 1) return kSeveralPaths;
    // A piece that takes no length, or a gap that goes back, would never get to the path's end.
    if (!std::isfinite(segmentLength) || !std::isfinite(gapLength) || segmentLength <= get_resabs() ||
        gapLength < 0)
        return kBadSplit;
    const ObeRef<QRxPartition> partition = PartitionOfObeSegmented(segment);
    const QRxSetActivePartition scope(partition);
    // The caller's list may already hold bodies, so success is judged by its growth.
    const std::size_t before = segments.size();
    HuxResult result;
    // At most one path gets this far, so only the first entry of `starts` is read.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (paths[i].IsNULL()) continue;
        if (i >= starts.size() || starts[i].first.IsNULL() || starts[i].second.IsNULL()) return kMissing;
        ObeVector<QRxEDGE> pieces;
        HUX_RETURN_UNLESS_OK(splitPathForIntermittentWeld(paths[i], starts[i].first, starts[i].second,
                                                          maxCount, segmentLength, gapLength, pieces));
        if (pieces.empty()) break;
        result = make_bodies_from_edges(pieces, segments, partition);
    }
    // An empty path list, a null path and a walk that kept nothing all end here. This error also
    // replaces a failure of make_bodies_from_edges that added no body.
    if (segments.size() == before) return kNoSegments;
    return result;
}

HuxResult split_edge_at_point(QRxEDGE& edge, GqGePoint3d& point, ObeVector<QRxEDGE>& pieces) {
    if (edge.IsNULL()) return kMissing;
    const QRxSetActivePartition scope(edge);
    const bool reversed = coedge_of(edge) && coedge_of(edge)->reversed();
    QRxENTITY made;
    HUX_RETURN_UNLESS_OK(copy_single_ent(edge, made, GqGeMatrix3d(), PartitionOf(edge)));
    // The result is good although nothing was split and the edge stays, so callers have to count
    // the pieces.
    if (made.IsNULL()) return {};
    const QRxEDGE copy = as_edge(made);
    ObeVector<QRxEDGE> split;
    const HuxResult result = split_kernel_edge(GetPointer(copy), nullptr, &point, split);
    if (split.size() == 2) {
        // The copy may stand in either place of the split: `k` is the copy and `n` the new piece.
        const QRxEDGE k = split[0] == copy ? split[0] : split[1];
        const QRxEDGE n = split[0] == copy ? split[1] : split[0];
        const QRxVERTEX v = xqrx::MakeCurrency(reversed ? GetPointer(n)->start() : GetPointer(k)->end());
        const QRxVERTEX nStart = xqrx::MakeCurrency(GetPointer(n)->start());
        const QRxVERTEX nEnd = xqrx::MakeCurrency(GetPointer(n)->end());
        // The end of `n` farther from `v`, or its start when both are equally far.
        const QRxVERTEX t =
            get_position(nEnd).distanceTo(get_position(v)) > get_position(nStart).distanceTo(get_position(v))
                ? nEnd
                : nStart;
        // The end of an intersection edge stays an end: its mark goes to the far end of the new piece.
        std::vector<int> values;
        if (t != v && HasWeldMark(v, WeldName::kIntersectionVertex, &values)) {
            // The strip goes by name and not by value, so the values are collected first and then
            // put on `t` one by one.
            stripGenericAttributesOnEntByName(v, weld_name(WeldName::kIntersectionVertex));
            for (const int value : values) MarkWeldEntity(t, WeldName::kIntersectionVertex, value);
        }
    }
    for (const QRxEDGE& piece : split) {
        // splitEdgeAtDistance refuses an edge without a coedge, and the walk hands it the rest of
        // this cut again.
        if (!coedge_of(piece)) {
            VEK::COEDGE* coedge = nullptr;
            KAPI_LEGACY::add_coedge_to_edge(GetPointer(piece), reversed, coedge).ignore();
        }
        pieces.push_back(piece);
    }
    // The caller's handle must not be used after this. The walk passes its own copy, so the path
    // keeps its edges.
    delete_entity(edge);
    return result;
}

HuxResult clean_wire(const QRxBODY& body) {
    if (body.IsNULL()) return kMissing;
    const QRxSetActivePartition scope(body);
    return result_from_outcome(KAPI_LEGACY::clean_wire(GetPointer(body)));
}

HuxResult reverse_wire(const QRxWIRE& wire) {
    if (wire.IsNULL()) return kMissing;
    const QRxSetActivePartition scope(wire);
    return result_from_outcome(KAPI_TOPT::reverse_wire(GetPointer(wire)));
}

bool find_start_edge(const QRxBODY& path, const GqGePoint3d& point, QRxEDGE& startEdge,
                     QRxVERTEX& startVertex, QRxVERTEX& endVertex) {
    if (path.IsNULL()) return false;
    ObeVector<QRxEDGE> edges;
    get_all_edges(path, edges);
    QRxVERTEX start;
    QRxVERTEX end;
    QRxEDGE first;
    bool haveStart = false;
    bool haveEnd = false;
    for (const QRxEDGE& edge : edges) {
        VEK::COEDGE* coedge = coedge_of(edge);
        if (!coedge) continue;
        // An open end is a vertex with a single edge. A closed path has none, so the function
        // returns false and leaves its outputs untouched.
        if (!haveStart && coedge->start()->edges().size() == 1) {
            start = xqrx::MakeCurrency(coedge->start());
            first = edge;
            haveStart = true;
        }
        if (!haveEnd && coedge->end()->edges().size() == 1) {
            end = xqrx::MakeCurrency(coedge->end());
            haveEnd = true;
        }
    }
    if (!haveStart || !haveEnd) return false;
    // At equal distances the start wins. A point 8 from the start and 2 from the end takes the
    // end, whose edge is reached through the vertex.
    if (point.distanceTo(get_position(end)) >= point.distanceTo(get_position(start))) {
        startEdge = first;
        startVertex = start;
        endVertex = end;
    } else {
        startEdge = xqrx::MakeCurrency(GetPointer(end)->edge());
        startVertex = end;
        endVertex = start;
    }
    return true;
}

bool find_start_vertex(const QRxBODY& body, const GqGePoint3d& point, ObeVector<QRxVERTEX>& vertices) {
    if (body.IsNULL()) return false;
    ObeVector<QRxVERTEX> all;
    get_all_vertices(body, all);
    if (all.size() == 1) {
        vertices.push_back(all.front());
        return true;
    }
    bool appended = false;
    double nearest = 0;
    for (const QRxVERTEX& vertex : all) {
        const double distance = point.distanceTo(get_position(vertex));
        // A distance that is not finite ends the scan: later vertices are not looked at, and those
        // already appended stay.
        if (!std::isfinite(distance)) break;
        // Distances of 5, 7, 3 and 3 append the first, third and fourth vertices, so the one to
        // use is at the back of the list.
        if (!appended || distance <= nearest) {
            vertices.push_back(vertex);
            nearest = appended ? std::min(nearest, distance) : distance;
            appended = true;
        }
    }
    return appended;
}

bool find_split_attrib(const QRxEDGE& edge, int& edgeNumber, int& pieceNumber) {
    if (edge.IsNULL()) return false;
    const QRxSplitEdgeAttribDef* mark = find_attrib_def<QRxSplitEdgeAttribDef>(edge);
    // Without a mark both outputs keep the values that they had.
    if (!mark) return false;
    edgeNumber = mark->first;
    pieceNumber = mark->second;
    return true;
}

void remove_split_tags(const ObeVector<QRxBODY>& bodies) {
    for (const QRxBODY& body : bodies) {
        ObeVector<QRxEDGE> edges;
        get_all_edges(body, edges);
        if (edges.empty()) continue;
        // The first edge's partition serves for the whole body, which is why a body without edges
        // is skipped before this.
        const QRxSetActivePartition scope(edges.front());
        for (const QRxEDGE& edge : edges) strip_attribs<QRxSplitEdgeAttribDef>(GetPointer(edge));
    }
}

int compare_entities(const QRxENTITY& a, const QRxENTITY& b) {
    // The result is a count and not an ordering: 0 means a null argument or nothing shared.
    if (a.IsNULL() || b.IsNULL()) return 0;
    const QRxSetActivePartition scope(a);
    ENTITY_LIST ofA;
    ENTITY_LIST ofB;
    get_all_entities_list(GetPointer(a), ofA, false);
    get_all_entities_list(GetPointer(b), ofB, false);
    int shared = 0;
    for (ENTITY* entity : ofB) shared += ofA.contains(entity) ? 1 : 0;
    return shared;
}

}  // namespace qrx
