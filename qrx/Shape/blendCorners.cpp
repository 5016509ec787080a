/*
 * Finds the vertices at which blended edges meet, marks them with vertex blends and setbacks, and
 * puts edges into chains. The methods that pass pointers to the kernel's blend interface first
 * activate the partition of their edges. `find_common_vertices` and `mark_common_vertices` visit
 * the ends of the edges one by one, whereas `mark_setbacks` depends on the order of its list,
 * which `get_common_vertex` splits into runs that share a vertex.
 */
#include <algorithm>

#include "platform/vek/api/legacyBlend.h"
#include "platform/vek/api/query.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/blend.h"
#include "qrx/Shape/blendAttribs.h"
#include "qrx/Shape/blendErrors.h"
#include "qrx/queries/adjacency.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"
#include "qrx/queries/tolerances.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/handleLists.h"

namespace {

using xqrx::GetPointer;

bool ends_at(const QRxEDGE& edge, const QRxVERTEX& vertex) {
    return qrx::get_start_vertex(edge) == vertex || qrx::get_end_vertex(edge) == vertex;
}

/// False where `edge` only closes on itself at `vertex`, or runs on into the only other edge there.
bool is_corner(EDGE* edge, const VERTEX* vertex) {
    const std::vector<EDGE*> meeting = vertex->edges();
    if (meeting.size() == 1) return edge->start() != edge->end();
    if (meeting.size() != 2) return true;
    const EDGE* other = meeting[0] == edge ? meeting[1] : meeting[0];
    ENTITY_LIST smooth;
    KAPI_LEGACY::smooth_edge_seq(edge, smooth).ignore();
    const auto leaving = [&](const EDGE* from) {
        return VEK::leaving_direction(from, from->start() == vertex);
    };
    // Both directions point away from the vertex, so those of a straight continuation are
    // opposite, as (1, 0, 0) and (-1, 0, 0). The test must therefore accept either sign.
    return !smooth.contains(other) && !VEK::biparallel(leaving(edge), leaving(other));
}

/// Calls `visit` with each edge and each of its two ends.
template <class Visit>
void for_each_end(const ObeVector<QRxEDGE>& edges, Visit visit) {
    for (EDGE* edge : xqrx::GetPointers(edges)) {
        if (!edge) continue;
        visit(edge, edge->start());
        visit(edge, edge->end());
    }
}

GqGePoint3d far_end(const QRxEDGE& edge, bool forward) {
    return qrx::get_position(forward ? qrx::get_end_vertex(edge) : qrx::get_start_vertex(edge));
}

/// The candidate with which a chain starts at `point`, or null.
QRxEDGE first_of_chain(const ObeVector<QRxEDGE>& singleStartSet, const ObeVector<QRxEDGE>& multiStartSet,
                       const ObeVector<QRxEDGE>& candidates, const GqGePoint3d& point) {
    // Only the first candidate that touches the point is considered. If it is missing from its
    // set, no later one is tried.
    const auto first = std::ranges::find_if(candidates, [&](const QRxEDGE& edge) {
        QRxVERTEX vertex;
        return qrx::get_vertex_at(edge, point, vertex);
    });
    const ObeVector<QRxEDGE>& set = candidates.size() == 1 ? singleStartSet : multiStartSet;
    return first != candidates.end() && std::ranges::count(set, *first) > 0 ? *first : QRxEDGE();
}

}  // namespace

void QRxBlend::find_common_vertices(const ObeVector<QRxEDGE>& edges, ObeVector<QRxVERTEX>& vertices) {
    const QRxSetActivePartition scope(edges);
    const ENTITY_LIST given(xqrx::GetPointers(edges));
    ENTITY_LIST common;
    for_each_end(edges, [&](EDGE* edge, VERTEX* vertex) {
        const auto isGiven = [&](const EDGE* other) { return given.contains(other); };
        if (std::ranges::all_of(vertex->edges(), isGiven) && is_corner(edge, vertex)) common.add(vertex);
    });
    xqrx::AppendCurrencies(vertices, common);
}

QRxVERTEX QRxBlend::get_common_vertex(const ObeVector<QRxEDGE>& edges, int index, int& count) {
    return get_common_vertex(edges, index, count, {});
}

QRxVERTEX QRxBlend::get_common_vertex(const ObeVector<QRxEDGE>& edges, int index, int& count,
                                      std::vector<bool> startFlags) {
    // A return of null, here or below, leaves `count` as it was, so the caller must look at the
    // vertex first.
    if (index < 0 || std::size_t(index) + 1 >= edges.size() || edges[index] == edges[index + 1]) return {};
    const auto first = edges.begin() + index;
    const QRxVERTEX start = qrx::get_start_vertex(*first);
    const QRxVERTEX end = qrx::get_end_vertex(*first);
    // Flags count only if there is one for each edge. Two half circles share both vertices: a flag
    // of false at `index` picks the end, while true or no flags pick the start.
    const bool prefersEnd = startFlags.size() == edges.size() && !startFlags[index];
    const bool atEnd = ends_at(first[1], end) && (prefersEnd || !ends_at(first[1], start));
    const QRxVERTEX vertex = atEnd ? end : start;
    if (!ends_at(first[1], vertex)) return {};

    // The run also stops at an edge that it already holds: for a, b, c, a around one vertex the
    // count is 3.
    auto next = first + 2;
    while (next != edges.end() && ends_at(*next, vertex) && std::find(first, next, *next) == next) ++next;
    count = int(next - first);
    return vertex;
}

HuxResult QRxBlend::mark_common_vertices(const ObeVector<QRxEDGE>& edges, ECornerType corner) {
    const QRxSetActivePartition scope(edges);
    ENTITY_LIST common;
    for_each_end(edges, [&](const EDGE* edge, VERTEX* vertex) {
        const auto isBlended = [&](const EDGE* other) {
            return other == edge || qrxVEK::has_face_face_blend(other);
        };
        if (vertex->edges().size() > 2 && std::ranges::all_of(vertex->edges(), isBlended)) common.add(vertex);
    });
    const bool patch = corner == kPatchCorner;
    const auto mark = patch ? KAPI_LEGACY::set_vertex_blend : KAPI_LEGACY::set_auto_vertex_blend;
    // The first failure ends the loop, and the vertices before it keep their marks.
    for (ENTITY* vertex : common) {
        HUX_RETURN_UNLESS_OK(
            qrx::result_from_blend_outcome(mark(static_cast<VERTEX*>(vertex)), /*isFillet=*/patch));
    }
    return {};
}

bool QRxBlend::mark_setbacks(const ObeVector<QRxEDGE>& edges, const ObeVector<double>& setbacks) {
    if (edges.size() < 2 || setbacks.size() < edges.size()) return false;
    const QRxSetActivePartition scope(edges);
    // A vertex comes with a count of at least 2, so the loop moves on. With a, b, c meeting in one
    // vertex and d, e in another, it starts at 0, 3 and 5, where no pair is left. Two neighbours
    // that share no vertex end it too, also with true.
    for (int start = 0, count = 0;; start += count) {
        VERTEX* vertex = GetPointer(get_common_vertex(edges, start, count));
        if (!vertex) return true;
        KAPI_LEGACY::set_auto_vertex_blend(vertex).ignore();
        for (int i = start; i < start + count; ++i) {
            EDGE* edge = GetPointer(edges[i]);
            // Setbacks go by position in the list, so an edge without a blend uses up its own and
            // the others keep theirs.
            if (qrxVEK::has_face_face_blend(edge))
                qrxVEK::set_blend_setback(edge, edge->start() == vertex, setbacks[i]);
        }
    }
}

bool QRxBlend::sort_blend_seq(const ObeVector<QRxEDGE>& edges, ObeVector<QRxEDGE>& sorted) {
    if (edges.size() < 2) return !(sorted = edges).empty();
    const QRxSetActivePartition scope(edges);
    VEK::vek_array<ENTITY_LIST> sequences;
    const outcome extracted = KAPI_edge_blend::extract_seqs(ENTITY_LIST(xqrx::GetPointers(edges)), sequences);
    // Cleared before either outcome is checked, so a failure leaves `sorted` empty.
    sorted.clear();
    ENTITY_LIST joined;
    for (const ENTITY_LIST& sequence : sequences) joined.add_all(sequence);

    VEK::vek_array<EDGE*> chain;
    VEK::vek_array<bool> reversed;
    KAPI_edge_blend::seq_closure closure;
    if (!extracted.ok() || !KAPI_edge_blend::sort_edge_seq(joined, chain, reversed, closure).ok())
        return false;
    xqrx::AppendCurrencies(sorted, chain);
    return true;
}

HuxResult QRxBlend::sort_vrf_edges(ObeVector<QRxEDGE> singleStartSet, ObeVector<QRxEDGE> multiStartSet,
                                   const GqGePoint3d& startPoint, ObeVector<QRxEDGE> startCandidates,
                                   bool /*flag*/, bool followSmooth, ObeVector<QRxEDGE>& sorted,
                                   ForwardFlags& forward, GqGePoint3d& endPoint, bool& failed) {
    const QRxEDGE first = first_of_chain(singleStartSet, multiStartSet, startCandidates, startPoint);
    failed = first.IsNULL();
    if (failed) return {};
    const QRxSetActivePartition scope(first);
    const bool firstForward = qrx::is_vertex_pos(startPoint, qrx::get_start_vertex(first));
    // This one edge is the whole answer when `followSmooth` is off or the kernel's search fails.
    sorted.push_back(first);
    forward[first] = firstForward;

    VEK::vek_array<EDGE*> chain;
    VEK::vek_array<bool> reversed;
    KAPI_edge_blend::seq_closure closure;
    if (followSmooth && KAPI_edge_blend::smooth_edge_seq(GetPointer(first), chain, reversed, closure,
                                                         firstForward, !firstForward)
                            .ok()) {
        sorted.clear();
        xqrx::AppendCurrencies(sorted, chain);
        // If the walk goes along the first edge, an edge runs forward unless the chain has it
        // reversed; if it goes against the first edge, the flags turn over. A first edge entered
        // at its end and not reversed in the chain thus gets false, as it did above.
        for (std::size_t i = 0; i < chain.size(); ++i) forward[sorted[i]] = reversed[i] != firstForward;
        // A walk against the first edge can leave that edge at the back of the kernel's chain.
        // `endPoint` is read from the last edge, so the list has to begin with the first one.
        if (sorted.front() != first) std::ranges::reverse(sorted);
    }
    endPoint = far_end(sorted.back(), forward[sorted.back()]);
    return {};
}

bool QRxBlend::test_if_face_on_left(const QRxFACE& face, const ObeVector<QRxEDGE>& edges) {
    const std::size_t count = edges.size() > 1 ? edges.size() - 1 : edges.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A coedge runs with its face on the left, so one that agrees with its edge puts the face
        // on the left of the edge too. False also comes back when no edge looked at bounds the
        // face.
        if (const QRxCOEDGE coedge = qrx::find_coedge(edges[i], face); coedge.IsNotNULL())
            return !qrx::is_ReverseCoedge(coedge);
    }
    return false;
}
