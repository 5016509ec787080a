/*
 * Decides which cells of a tool an extent keeps by working out which ones to take away.
 * TerminateCellGraph splits the tool cells into connected groups, builds an overlay graph with
 * start, end and limit vertices for each, passes it to the termination for the extent type and
 * unites what the groups keep. Terminations with limits rank the limit vertices along a shortest
 * path, split the overlay at a ranked one and subtract the cells on the outer sides from the
 * group. Statuses are passed up unchanged, with kTerminated as the zero value that counts as no
 * failure, until TerminationStatusToResult turns them into errors.
 */
#include "qrx/graphs/termination.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/vek/model/cellEntities.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/walk.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/kernelOperations.h"
#include "qrx/session/conversions.h"

namespace QRxExtentEx {
namespace {

using qrx::Extents_BoolType;
using qrx::ExtentType;
using qrx::FromToComb;
using Graph = QRxOverlayGraph;

// A status that is not listed here becomes kMeasurementFailed. That covers the kernel error
// numbers which measure passes on as statuses.
constexpr std::pair<TerminationStatus, HuxError> kStatusErrors[] = {
    {kNoResult, {"ExtentEx", 0xE01200FE, 602}},
    {kFromLimitCutsNothing, {"ExtentEx", 0xE01200FC, 604}},
    {kToLimitCutsNothing, {"ExtentEx", 0xE01200FD, 606}},
    {kNoStart, {"ExtentEx", 0xE01200FA, 608}},
    {kNoEnd, {"ExtentEx", 0xE01200FB, 610}},
};
constexpr HuxError kMeasurementFailed{"ExtentEx", 0xE01200FE, 614};

constexpr double kFar = std::numeric_limits<double>::max();

/// Rounds towards zero, so that crossings at about one distance tie and keep their order along the tool. The
/// step is a hundredth of the least distance; the allowance keeps that one from falling a step short of
/// itself.
double quantised(double distance, double least) {
    // With a least distance of 10 the step is 0.1, provided that exceeds 100 times resabs: 10.07
    // becomes 10.0 and ties with 10, while 10.13 becomes 10.1. Without the allowance, 10 / 0.1
    // could come out just under 100 and drop to 9.9. A zero or negative least distance leaves 100
    // times resabs as the step.
    constexpr double kAllowance = 1e-9;
    const double step = std::max(100 * VEK::get_resabs(), 0.01 * least);
    return std::copysign(std::floor(std::abs(distance) / step + kAllowance) * step, distance);
}

// Compares each edge of the face with each edge of the entities and keeps the smallest gap. With a
// zero `front` the dot product is never negative, so the distance stays unsigned. If either side
// has no edges, the distance remains kFar.
TerminationStatus measure(const FACE* face, const std::vector<ENTITY*>& entities, const VEK::vector& front,
                          double& distance) {
    ENTITY_LIST edges;
    for (const ENTITY* entity : entities) edges.add_all(VEK::edges_of(entity));
    double least = kFar;
    bool behind = false;
    distance = least;
    for (const EDGE* own : VEK::edges_of(face)) {
        for (const ENTITY* other : edges) {
            VEK::position on_other, on_own;
            double gap = 0;
            const outcome result =
                qrxVEK::distance_edge_to_edge(static_cast<const EDGE*>(other), own, on_other, on_own, gap);
            // The kernel's error number travels as a status, so it must not be mistaken for one of
            // the named ones. `distance` then holds the least gap found so far.
            if (!result.ok()) return static_cast<TerminationStatus>(result.error_number());
            if (gap >= least) continue;
            least = gap;
            // Once set, this stays set: a gap of 5 behind the face followed by one of 3 in front
            // gives -3.
            behind = behind || dot(on_other - on_own, front) < 0;
            distance = behind ? -least : least;
            // Edges that touch cannot come closer, so the remaining pairs are skipped.
            if (least < VEK::get_resabs()) return kTerminated;
        }
    }
    return kTerminated;
}

// Builds a new graph and leaves `group` as it is. An empty `removed` therefore yields the whole
// group.
CellGraphSlot remainder(const QRxCellGraph& group, const CellVertices& removed) {
    std::vector<CELL*> cells;
    for (const QRxOverlayVertex* vertex : removed) cells.push_back(vertex->cell());
    return std::make_unique<QRxCellGraph>(group.without(group.only(cells)));
}

// Takes `first` by value, so the caller's set is untouched. Cells in both sets count once, which
// `outside` uses to detect an overlap.
CellVertices joined(CellVertices first, const CellVertices& second) {
    first.insert(second.begin(), second.end());
    return first;
}

/// The cells before a crossing, and those beyond it.
struct Cut {
    // Cells that neither the start nor the end reaches are in neither set, and so are not removed
    // by this cut.
    CellVertices before;
    CellVertices beyond;
    double distance = 0;
};

/// One limit of an overlay, with its crossings.
class Limit {
public:
    // The start and end vertices are looked up in `overlay` but also used to search graph_, so
    // both graphs must know a vertex by the same pointer. A null graph_ means the limit crosses
    // nothing, and cuts() has to be checked before rank() or cut().
    Limit(const Graph& overlay, Graph::Crossing limit)
        : graph_(MakeLimitGraph(overlay, limit)),
          start_(overlay.find_vertex_of_type(Graph::kStart)),
          end_(overlay.find_vertex_of_type(Graph::kEnd)) {}

    bool cuts() const { return graph_ != nullptr; }

    // Running backwards swaps the ends of the path, so crossings at equal distance come in order
    // from the end. Entries are appended, so call this once per Limit.
    TerminationStatus rank(FACE* face, bool planar, bool backwards = false) {
        if (!start_) return kNoStart;
        if (!end_) return kNoEnd;
        LimitRanking ranking;
        const TerminationStatus status = RankLimitVertices(*graph_, backwards ? end_ : start_,
                                                           backwards ? start_ : end_, face, ranking, planar);
        // The keys may have gaps, since they can be positions on the path. Copying in key order
        // renumbers the crossings from 0.
        for (const auto& [rank, entry] : ranking) ranked_.push_back(entry);
        return status;
    }

    std::size_t count() const { return ranked_.size(); }
    double distance(std::size_t rank) const { return ranked_[rank].second; }

    // The sides are taken from start_ and end_ as they are, so `before` is the start side even
    // after a backwards ranking.
    Cut cut(std::size_t rank) const {
        Cut cut{{}, {}, distance(rank)};
        SplitAtLimitVertex(*graph_, ranked_[rank].first, start_, cut.before, end_, cut.beyond);
        return cut;
    }

    /// Of the crossings that cannot be bypassed, in rank order.
    std::vector<Cut> cuts_through() const {
        std::vector<Cut> found;
        for (std::size_t rank = 0; rank < count(); ++rank) {
            // Without this test a crossing with a way around it would leave start and end in one
            // component, and both sides would hold the same cells.
            if (graph_->is_cut_vertex(ranked_[rank].first)) found.push_back(cut(rank));
        }
        return found;
    }

private:
    std::unique_ptr<Graph> graph_;
    QRxOverlayVertex* start_;
    QRxOverlayVertex* end_;
    std::vector<std::pair<QRxOverlayVertex*, double>> ranked_;
};

/// What lies outside two cuts, whichever comes first; none where they cross each other.
std::optional<CellVertices> outside(const Cut& from, const Cut& to) {
    // The sizes add up only if the two sets share no cell. Take cells A, B, C with the from
    // crossing between B and C and the to crossing between A and B. The first order joins {A, B}
    // and {B, C}, 3 cells instead of 4, and is refused. The second joins {A} and {C}, so B is
    // kept.
    for (const auto& [first, second] : {std::pair(&from, &to), std::pair(&to, &from)}) {
        CellVertices both = joined(first->before, second->beyond);
        if (both.size() == first->before.size() + second->beyond.size()) return both;
    }
    return {};
}

/// A pair whose to crossing comes before its from crossing is only a fallback, unless the order is reversed.
CellVertices outside_best_pair(const Graph& overlay, const Limit& from, const Limit& to, bool reverseOrder) {
    CellVertices best, fallback;
    // Starts with all cells as removed. If no pair is found this stands, the remainder is empty
    // and the caller reports kNoResult.
    overlay.get_cell_vertices(best);
    const std::size_t all = best.size();
    double least = kFar;
    const std::vector<Cut> to_cuts = to.cuts_through();
    for (const Cut& first : from.cuts_through()) {
        // The from crossings come nearest first. In normal order, one that has given a pair ends
        // the search, and a later one is tried only if the earlier ones gave none.
        if (!reverseOrder && best.size() < all) break;
        for (const Cut& second : to_cuts) {
            const std::optional<CellVertices> removed = outside(first, second);
            if (!removed) continue;
            const double distance = first.distance + second.distance;
            // On equal distance the normal order removes more cells and so keeps the shorter
            // stretch, while the reversed order keeps the longer one. Without limit faces all
            // distances are 0, and this alone decides.
            const bool wins_tie =
                reverseOrder ? removed->size() < best.size() : removed->size() > best.size();
            // Fewer cells before the to crossing than before the from crossing means that it comes
            // first along the tool.
            if (!reverseOrder && second.before.size() < first.before.size()) {
                if (removed->size() > fallback.size()) fallback = *removed;
            } else if (distance < least || (distance == least && wins_tie)) {
                best = *removed;
                least = distance;
            }
        }
    }
    return best.size() == all && !fallback.empty() ? fallback : best;
}

/// A revolve passes over the crossings that lie on its separator.
std::optional<CellVertices> beyond_first_cut(const Limit& to, bool revolve) {
    std::optional<CellVertices> removed;
    for (const Cut& cut : to.cuts_through()) {
        removed = cut.beyond;
        if (!revolve || !cut.before.empty()) break;
    }
    return removed;
}

TerminationStatus status_of(const CellGraphSlot& result) {
    return result && !result->empty() ? kTerminated : kNoResult;
}

}  // namespace

TerminationStatus TerminateCellGraph(QRxCellGraph& toolCells, bool surface, ExtentType type,
                                     FromToComb combination, bool option, const GqGeVector3d& revolveVector,
                                     CellGraphSlot& result, Extents_BoolType boolType, bool noTagManager,
                                     bool oldVersion, bool reverseOrder, bool toolOnly, bool alternateBlank,
                                     FACE* fromLimitFace, FACE* toLimitFace, bool revolve) {
    const auto terminate = [&](const QRxCellGraph& group, CellGraphSlot& kept) {
        Graph overlay(group);
        if (const TerminationStatus failure = BuildOverlayGraph(group, surface, type, combination, overlay,
                                                                oldVersion, option, revolveVector, revolve))
            return failure;
        switch (type) {
            case ExtentType::kFromTo:
                // A revolve of a single cell with only a to limit has nothing to trim, so it skips
                // the limits and keeps the group whole.
                if (!revolve || group.vertex_count() != 1 || combination != FromToComb::kToOnly) {
                    return TerminateFromTo(group, overlay, combination, fromLimitFace, toLimitFace, kept,
                                           reverseOrder, revolve);
                }
                kept = remainder(group, {});
                break;
            case ExtentType::kToNext:
                return TerminateByDistance(group, overlay, boolType, surface || alternateBlank, toolOnly,
                                           kept, noTagManager, oldVersion);
            case ExtentType::kThroughAll:
                return TerminateAtCap(group, overlay, option, kept);
            case ExtentType::kToFace:
                // A revolve to a face leaves the switch with `kept` still null, which adds nothing
                // to the result.
                if (!revolve) return TerminateToFace(group, overlay, fromLimitFace, kept, reverseOrder);
        }
        return kTerminated;
    };

    const std::vector<QRxCellGraph> groups = toolCells.components();
    for (const QRxCellGraph& group : groups) {
        CellGraphSlot kept;
        if (const TerminationStatus failure = terminate(group, kept)) return failure;
        // The first group overwrites whatever the caller left in `result`. Later ones are united
        // with it, or take its place if it is still null. Without any group `result` is not
        // touched.
        if (&group == &groups.front() || !result) {
            result = std::move(kept);
        } else if (kept) {
            *result = result->united_with(*kept);
        }
    }
    return kTerminated;
}

// Both limits are checked for crossings before either is ranked, so a limit that cuts nothing is
// reported ahead of a missing start or end or a failed measurement.
TerminationStatus TerminateFromTo(const QRxCellGraph& group, const QRxOverlayGraph& overlay,
                                  FromToComb combination, FACE* fromLimitFace, FACE* toLimitFace,
                                  CellGraphSlot& result, bool reverseOrder, bool revolve) {
    result.reset();
    std::optional<Limit> from, to;
    if (combination == FromToComb::kFromAndTo || combination == FromToComb::kFromOnly) {
        if (!from.emplace(overlay, Graph::kFromLimit).cuts()) return kFromLimitCutsNothing;
    }
    if (combination == FromToComb::kFromAndTo || combination == FromToComb::kToOnly) {
        if (!to.emplace(overlay, Graph::kToLimit).cuts()) return kToLimitCutsNothing;
    }
    if (const auto failure = from ? from->rank(fromLimitFace, /*planar=*/false) : kTerminated) return failure;
    if (!to) return kNoResult;
    // With `reverseOrder` the to limit is ranked from the end, so its last crossing comes first
    // among equals.
    if (const auto failure = to->rank(toLimitFace, /*planar=*/false, reverseOrder)) return failure;

    const std::optional<CellVertices> removed =
        from ? outside_best_pair(overlay, *from, *to, reverseOrder) : beyond_first_cut(*to, revolve);
    if (removed) result = remainder(group, *removed);
    // Two cells before and after mean that the cut took nothing away. The revolve then gives up
    // its end cell and keeps the other.
    if (revolve && !from && result && result->vertex_count() == 2 && group.vertex_count() == 2)
        *result = result->without(group.only({overlay.m_endCell}));
    return status_of(result);
}

// Begins with all cells marked for removal and takes off the list those to keep. Unlike the
// terminations with limits, it succeeds even if nothing is kept.
TerminationStatus TerminateByDistance(const QRxCellGraph& group, const QRxOverlayGraph& overlay,
                                      Extents_BoolType boolType, bool sheetOrAlternate, bool toolOnly,
                                      CellGraphSlot& result, bool noTagManager, bool oldVersion) {
    result.reset();
    const QRxOverlayVertex* end = overlay.find_vertex_of_type(Graph::kEnd);
    if (!end) return kNoResult;
    const std::vector<QRxOverlayVertex*> at_end = overlay.neighbours(end);
    // With cells of order 1, 2 and 3, a reach of 2 removes the third, and the second as well if it
    // adjoins the end.
    const int reach = sheetOrAlternate ? 1 : 2;
    // Applies to tool cells only. One that also lies in the blank adds nothing to a union, and one
    // outside it takes nothing from a subtraction. The latter is still kept when there is no tag
    // manager.
    const auto has_no_effect = [&](const CELL* cell) {
        if (!toolOnly || oldVersion || !group.get_vertex_kind(cell, QRxCellGraph::kInTool)) return false;
        if (group.get_vertex_kind(cell, QRxCellGraph::kInBlank)) return boolType == Extents_BoolType::kUnite;
        return boolType == Extents_BoolType::kSubtract && !noTagManager;
    };

    CellVertices removed;
    overlay.get_cell_vertices(removed);
    std::erase_if(removed, [&](QRxOverlayVertex* vertex) {
        return overlay.order_of(vertex) <= reach && std::ranges::count(at_end, vertex) == 0 &&
               !has_no_effect(vertex->cell());
    });
    result = remainder(group, removed);
    return kTerminated;
}

TerminationStatus TerminateAtCap(const QRxCellGraph& group, const QRxOverlayGraph& overlay, bool option,
                                 CellGraphSlot& result) {
    std::vector<QRxOverlayVertex*> at_start, at_end;
    if (option) at_start = overlay.neighbours(overlay.find_vertex_of_type(Graph::kStart));
    const QRxOverlayVertex* end = overlay.find_vertex_of_type(Graph::kEnd);
    // An end flagged as having no cap removes no cells, and neither does a missing end.
    if (end && !(end->m_flags & QRxOverlayVertex::kWithoutCap)) at_end = overlay.neighbours(end);
    result = remainder(group, joined({at_start.begin(), at_start.end()}, {at_end.begin(), at_end.end()}));
    return kTerminated;
}

TerminationStatus TerminateToFace(const QRxCellGraph& group, const QRxOverlayGraph& overlay, FACE* limitFace,
                                  CellGraphSlot& result, bool reverseOrder) {
    result.reset();
    Limit from(overlay, Graph::kFromLimit), to(overlay, Graph::kToLimit);
    if (!from.cuts()) return kFromLimitCutsNothing;
    if (!to.cuts()) return kToLimitCutsNothing;
    for (Limit* limit : {&from, &to}) {
        if (const TerminationStatus failure = limit->rank(limitFace, /*planar=*/true)) return failure;
    }
    // Both limits are measured from the same face and a pair is formed by equal rank, so the
    // counts have to match.
    if (from.count() != to.count()) return kNoResult;

    // The ranks rise with the distance.
    std::optional<std::size_t> chosen;
    // Distances of -2, 1 and 4 give rank 1, or rank 2 with `reverseOrder`. Negative ones lie
    // behind the face and are passed over. A lone crossing has distance 0, so it is taken wherever
    // it lies.
    for (std::size_t rank = 0; rank < from.count(); ++rank) {
        if (from.distance(rank) >= 0 && (!chosen || reverseOrder)) chosen = rank;
    }
    if (chosen) result = remainder(group, joined(from.cut(*chosen).before, to.cut(*chosen).beyond));
    return status_of(result);
}

TerminationStatus RankLimitVertices(const QRxOverlayGraph& limits, QRxOverlayVertex* start,
                                    QRxOverlayVertex* end, FACE* face, LimitRanking& ranking, bool planar) {
    ranking.clear();
    Graph path;
    if (!limits.shortest_path(path, start, end)) return kNoResult;
    // Numbers the path from the start. Both the ranking without distances and the tie-break below
    // rely on these numbers.
    path.order_from(start);

    std::vector<std::pair<QRxOverlayVertex*, double>> crossings;
    double least = kFar;
    for (QRxOverlayVertex* vertex : path.vertices()) {
        if (!path.get_vertex_kind(vertex, Graph::kLimit)) continue;
        double& distance = crossings.emplace_back(vertex, 0).second;
        if (!face) continue;
        const auto measure_from = planar ? SignedLimitDistance : LimitDistance;
        if (const TerminationStatus failure = measure_from(face, vertex->m_entities, distance))
            return failure;
        least = std::min(least, distance);
    }

    // With no face or fewer than two crossings there is nothing to compare. The path order serves
    // as the key and the distance is reported as 0, even if one was measured.
    if (!face || crossings.size() < 2) {
        for (const auto& crossing : crossings) ranking[path.order_of(crossing.first)] = {crossing.first, 0};
        return kTerminated;
    }
    // Waits until all crossings are measured, because the step depends on the least distance.
    for (auto& [vertex, distance] : crossings) distance = quantised(distance, least);
    std::ranges::sort(crossings, {}, [&](const auto& crossing) {
        return std::pair(crossing.second, path.order_of(crossing.first));
    });
    for (const auto& crossing : crossings) ranking.emplace(ranking.size(), crossing);
    return kTerminated;
}

TerminationStatus LimitDistance(FACE* face, const std::vector<ENTITY*>& entities, double& distance) {
    return measure(face, entities, /*front=*/{}, distance);
}

// Needs a face to take the normal from. RankLimitVertices does not measure without one.
TerminationStatus SignedLimitDistance(FACE* face, const std::vector<ENTITY*>& entities, double& distance) {
    return measure(face, entities, qrx::to_kernel(qrx::plane_normal(xqrx::MakeCurrency(face))), distance);
}

void SplitAtLimitVertex(const QRxOverlayGraph& limits, QRxOverlayVertex* limit, QRxOverlayVertex* start,
                        CellVertices& startSide, QRxOverlayVertex* end, CellVertices& endSide) {
    // Subtracting a graph that holds just the limit vertex takes it out together with its edges.
    // Each side is then the component that still contains its cap, or empty if the cap is not in
    // the graph.
    Graph gate, parted;
    limits.copy_vertex(limit, gate);
    limits.graph_difference(gate, parted, /*keepEnds=*/false);
    for (const auto& [cap, side] : {std::pair(start, &startSide), std::pair(end, &endSide)}) {
        Graph reached;
        if (parted.contains(cap)) parted.get_component(parted.component_of(cap), reached);
        reached.get_cell_vertices(*side);
    }
}

HuxResult TerminationStatusToResult(std::int32_t status) {
    if (status == kTerminated) return {};
    for (const auto& [failure, error] : kStatusErrors) {
        if (status == failure) return error;
    }
    return kMeasurementFailed;
}

}  // namespace QRxExtentEx
