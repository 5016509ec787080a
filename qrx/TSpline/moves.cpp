/*
 * Moves vertices of a T-spline surface by matrices, and finds edge rings and collapsed border
 * loops. Both update functions feed moveWithCollapsedLoops, which builds one map from vertex to
 * matrix, widened to the vertices of collapsed loops, and hands it to MoveVertices. That function
 * turns the vertices into grips with target points, applies them through moveGripsOf and closes
 * the edit with FinishEdit. The order inside moveGripsOf matters, since an edit made there must
 * carry along the grip items still waiting for a later one.
 */
#include "qrx/TSpline/moves.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <set>

#include "platform/tspline/flatQueries.h"
#include "platform/tspline/moves.h"
#include "platform/tspline/select.h"
#include "qrx/TSpline/conversions.h"
#include "qrx/TSpline/extractionAccess.h"
#include "qrx/TSpline/finishEdit.h"
#include "qrx/TSpline/pieceQueries.h"

namespace TSWrapper {

namespace {

// Stands for "no index": the ends of an edge that does not exist, and selected items that are not
// edges.
constexpr std::uint32_t kNone = 0xFFFFFFFF;

// The two ends of an edge: the vertices of its origin link and of the link after it.
std::pair<std::uint32_t, std::uint32_t> edgeEnds(const tspline::ChainLock& lock, std::uint32_t edge) {
    const tsplines_TSplineSurface s = lock.surface();
    if (!s || !tsplines_Edge_exists(s, edge)) return {kNone, kNone};
    const std::uint32_t origin = tsplines_Edge_originLink(s, edge);
    return {tsplines_Link_vert(s, origin), tsplines_Link_vert(s, tsplines_Link_next(s, origin))};
}

// The exact limit point of a vertex, or nothing where it cannot be evaluated.
std::optional<tspline::Point3> limitPoint(const tspline::ChainLock& exact, std::uint32_t vertex) {
    tspline::Outcome outcome;
    tspline::Point3 point{0, 0, 0, 0};
    GetSurfacePoint(exact, outcome, {tspline::kUnset, tspline::kUnset, vertex, kNone, exact.original()},
                    point, 0, 0);
    // The point is filled by the call above, so it counts only when the outcome is done; otherwise
    // it may still be the zeros it started with.
    if (outcome.code != static_cast<std::uint8_t>(tspline::Code::kDone)) return std::nullopt;
    return point;
}

// Compares all four components, weight included, with an absolute tolerance of 1e-10. An x of 1
// matches 1 + 5e-11 but not 1 + 2e-10. A NaN fails the test, because the range check is written
// positively.
bool samePoint(const tspline::Point3& p, const tspline::Point3& q) {
    const double a[4] = {p.x, p.y, p.z, p.w}, b[4] = {q.x, q.y, q.z, q.w};
    for (int k = 0; k < 4; ++k)
        if (!(b[k] - 1e-10 <= a[k] && a[k] <= b[k] + 1e-10)) return false;
    return true;
}

// The edges of the library's edge loop through an edge, in its order; the loop's outcome is not looked at.
std::vector<std::uint32_t> edgeLoop(const tspline::ChainLock& lock, std::uint32_t edge) {
    std::vector<tspline::TopoItem> items{{lock.original(), edge, 0}};
    tspline::Container<tspline::TopoItem> loop(items);
    tspline::CFnSelect::selectLoop(loop);
    std::vector<std::uint32_t> out;
    // An item of another kind keeps its place as kNone, which matches no collapsed edge in the
    // caller.
    for (const tspline::TopoItem& item : items) out.push_back(item.kind == 0 ? item.index : kNone);
    return out;
}

// For a weight other than 1 the coordinates go through the matrix as a homogeneous vector, so the
// translation is scaled by the weight. Shifting x by 10 takes (2, 0, 0) with weight 0.5 to x = 2 +
// 10 * 0.5 = 7; divided by the weight, that is 4 becoming 14. The weight itself is kept in both
// branches.
tspline::Point3 moved(const GqGeMatrix3d& m, const tspline::Point3& p) {
    if (std::abs(p.w - 1) >= 1e-6) {
        const double h[4] = {p.x, p.y, p.z, p.w};
        double out[3] = {0, 0, 0};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) out[r] += m(r, c) * h[c];
        return {out[0], out[1], out[2], p.w};
    }
    const GqGePoint3d q = m * GqGePoint3d(p.x, p.y, p.z);
    return {q.x, q.y, q.z, p.w};
}

// Items that must follow the edits of a context; an empty list refers to no instance and is left out.
void follow(tspline::ManipContext& context, const tspline::Container<tspline::TopoItem>& items) {
    if (!items.vector().empty()) context.addReference(tsplines_createSurfRef_Topo(items.get()));
}

// Borrows the vector's storage, so the vector must outlive the span and not be resized while it is
// in use.
tspline::TopoItemSpan span(const std::vector<tspline::TopoItem>& items) {
    return {static_cast<std::uint32_t>(items.size()), items.data()};
}

// The moves map: the first matrix for a vertex holds, and every vertex of a collapsed loop that one of them
// lies on moves with it.
template <class Each>
VEK::outcome moveWithCollapsedLoops(ObeDatabase* database, tspline::Surface* surface, Each&& each) {
    // The groups hold vertex ids, although their element type is EdgeId. They are gathered once,
    // before anything moves. With a group {4, 5, 6} and the input 5 by A, then 6 by B, the first
    // entry gives A to 4, 5 and 6, and B is dropped because emplace never overwrites.
    GqArray<GqArray<EdgeId>> groups;
    if (surface) GetCollapsedBorderEdges(surface, groups);
    std::map<std::uint32_t, GqGeMatrix3d> moves;
    each([&](std::uint32_t vertex, const GqGeMatrix3d& matrix) {
        moves.emplace(vertex, matrix);
        for (const GqArray<EdgeId>& group : groups)
            if (group.contains(EdgeId(vertex)))
                for (const EdgeId v : group) moves.emplace(v.id, matrix);
    });
    return MoveVertices(database, surface, moves);
}

}  // namespace

void GetEdgesForExactMode(tspline::Surface* surface, std::uint32_t edge, GqArray<EdgeId>& ids) {
    if (!surface) return;
    // The list starts with the edge itself, so a selection that changes nothing still yields that
    // edge.
    std::vector<tspline::TopoItem> items{{surface->instance, edge, 0}};
    tspline::Container<tspline::TopoItem> ring(items);
    tspline::CFnSelect::selectRing(ring);
    // Sorting brings equal items together, which std::unique needs to remove them all. The ids
    // therefore come out in item order, not in the order around the ring.
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end(),
                            [](const tspline::TopoItem& a, const tspline::TopoItem& b) {
                                return a.instance == b.instance && a.kind == b.kind && a.index == b.index;
                            }),
                items.end());
    for (const tspline::TopoItem& item : items) ids.append(item.kind == 0 ? item.index : kNone);
}

// Finds border edges whose two ends share one limit point, then appends one group per loop of
// them. A group lists the vertices of those edges, not the edges themselves.
bool GetCollapsedBorderEdges(tspline::Surface* surface, GqArray<GqArray<EdgeId>>& groups) {
    const tspline::ChainLock read(surface->instance);
    const tspline::ChainLock clone = read.clone();
    tspline::IndexList border;
    if (read.surface())
        border.fill([&](std::uint32_t* out, std::uint32_t* count) {
            return tsplines_FnTopology_getBorderEdges(read.surface(), out, count);
        });
    std::set<std::uint32_t> collapsed;
    for (const std::uint32_t e : border) {
        const auto [a, b] = edgeEnds(read, e);
        // The limit points are evaluated on a separate clone prepared for extraction, while the
        // topology is still read through the first lock.
        tspline::ChainLock exact = read.clone();
        LockForExtraction(exact, read, true);
        const auto p = limitPoint(exact, a), q = limitPoint(exact, b);
        // Two ends that cannot be evaluated are not one point.
        if (p && q && samePoint(*p, *q)) collapsed.insert(e);
    }
    // The cap is taken before the set shrinks. It ends the loop even if a selected loop comes back
    // without its own starting edge, when nothing would be erased. With {3, 7, 9} collapsed and 3
    // and 7 on one loop, the first round takes both, the second takes 9, and the third does not
    // run.
    const std::size_t rounds = collapsed.size();
    for (std::size_t round = 0; round < rounds && !collapsed.empty(); ++round) {
        std::set<std::uint32_t> vertices;
        for (const std::uint32_t e : edgeLoop(read, *collapsed.begin())) {
            // Edges of the loop that are not collapsed add no vertices; erasing the others keeps
            // them from being grouped again. Neighbouring edges share an end, which the set stores
            // once.
            if (!collapsed.erase(e)) continue;
            const auto [a, b] = edgeEnds(read, e);
            vertices.insert(a);
            vertices.insert(b);
        }
        GqArray<EdgeId> group(0, 8);
        for (const std::uint32_t v : vertices) group.append(v);
        groups.insertAt(groups.length(), group);
    }
    return !groups.isEmpty();
}

// Appends the grips of one vertex to two lists that grow in step: the point at an index is the
// target of the item at the same index. Targets are absolute positions, not offsets. A vertex that
// does not exist adds nothing.
void AddVertexGripMoves(tspline::Surface* surface, std::uint32_t vertex, const GqGeMatrix3d& matrix,
                        std::vector<tspline::TopoItem>& items, std::vector<tspline::Point3>& points) {
    const tspline::ChainLock read(surface->instance);
    const tspline::ChainLock second = read.clone();
    const tsplines_TSplineSurface s = read.surface();
    if (!s || !tsplines_Vert_exists(s, vertex)) return;
    tspline::IndexList grips;
    grips.fill([&](std::uint32_t* out, std::uint32_t* count) {
        return tsplines_getVertGrips(s, vertex, out, count);
    });
    for (const std::uint32_t g : grips) {
        // A central grip is taken even when it is smart; one that is not central is taken only
        // when it is not smart.
        const bool central = tsplines_Grip_exists(s, g) && tsplines_Grip_isCentral(s, g);
        if (!central && tsplines_CFnSmartGrip_isSmart(s, g)) continue;  // follows its centrals
        tsplines_Point p{};
        tsplines_Grip_point3d(s, g, &p);
        // Kind 4 marks a grip item, as kind 0 marks an edge in the selections above.
        items.push_back({surface->instance, g, 4});
        points.push_back(moved(matrix, {p.x, p.y, p.z, p.w}));
    }
}

namespace {

// The three steps of a move: reflections whose every vertex moves have their planes moved and their grips
// moved plainly, the other grips move with their mirror images. Answers whether every step succeeded.
bool moveGripsOf(tspline::Surface* surface, const std::map<std::uint32_t, GqGeMatrix3d>& moves) {
    tspline::ChainLock read(surface->instance);
    bool ok = true;
    std::vector<tspline::TopoItem> symItems, plainItems;
    std::vector<tspline::Point3> symPoints, plainPoints;
    std::set<std::uint32_t> done;
    for (std::uint32_t r = 0; read.surface() && r < tsplines_CFnSymmetry_reflectionCount(read.surface());
         ++r) {
        TSplineIdArray list;
        PropagateToReflectionVertices(surface, r, list);
        std::set<std::uint32_t> tied;
        for (const EdgeId v : list) tied.insert(v.id);
        std::vector<std::uint32_t> collected;
        for (const std::uint32_t v : tied)
            if (moves.count(v)) collected.push_back(v);
        // A reflection counts as whole only if all its tied vertices are in the map. With {2, 5,
        // 8} tied and only 2 and 5 moving, the sizes are 2 and 3, so the plane stays and their
        // grips go to the symmetric list.
        const bool whole = !tied.empty() && collected.size() == tied.size();
        if (whole) {
            // The plane takes a single matrix, that of the lowest-numbered tied vertex, while the
            // grips below use the matrix of their own vertex.
            const std::array<double, 16> matrix = ToTSplineMatrix(moves.at(*tied.begin()));
            const tspline::Container<tspline::TopoItem> sym(symItems), plain(plainItems);
            tspline::ManipContext context = tspline::ManipContext::forReader(&read.lock);
            // Grips gathered for earlier reflections refer to the surface this step is about to
            // edit, so both lists are registered to follow it.
            follow(context, sym);
            follow(context, plain);
            const tspline::Outcome transformed =
                tspline::FnSymmetry::transformReflection(*surface, matrix.data(), r, std::move(context));
            ok = transformed.isSuccess() && ok;
        }
        // A vertex tied to several reflections has its grips added once, and the first reflection
        // that reaches it decides the list.
        for (const std::uint32_t v : collected)
            if (done.insert(v).second) {
                if (whole)
                    AddVertexGripMoves(surface, v, moves.at(v), plainItems, plainPoints);
                else
                    AddVertexGripMoves(surface, v, moves.at(v), symItems, symPoints);
            }
    }
    // Vertices tied to no reflection join the symmetric list.
    for (const auto& [v, matrix] : moves)
        if (!done.count(v)) AddVertexGripMoves(surface, v, matrix, symItems, symPoints);
    if (!symItems.empty()) {
        const tspline::Container<tspline::TopoItem> plain(plainItems);
        tspline::ManipContext context = tspline::ManipContext::forSurface(surface);
        context.addReference(tsplines_createSurfRef_Reader(&read.lock));
        // The plain grips are moved after this step, so their items must follow this edit too.
        follow(context, plain);
        // The call stands before "&& ok" so that it still runs when an earlier step has failed.
        ok = tspline::FnGrip::moveGripSym(span(symItems), symPoints, std::move(context)).isSuccess() && ok;
    }
    if (!plainItems.empty()) {
        tspline::ManipContext context = tspline::ManipContext::forSurface(surface);
        context.addReference(tsplines_createSurfRef_Reader(&read.lock));
        ok = tspline::FnGrip::moveGrip(span(plainItems), plainPoints, std::move(context)).isSuccess() && ok;
    }
    return ok;
}

}  // namespace

VEK::outcome MoveVertices(ObeDatabase* database, tspline::Surface* surface,
                          const std::map<std::uint32_t, GqGeMatrix3d>& moves) {
    // Nothing to move counts as success, and FinishEdit is not called.
    if (!surface || moves.empty()) return VEK::outcome(0);
    // Keeps the instance as it was before the first step, so it must be taken ahead of
    // moveGripsOf. FinishEdit receives it together with the success flag, and is called after a
    // failed move as well.
    const tspline::Surface before{surface->instance};
    const bool ok = moveGripsOf(surface, moves);
    return FinishEdit(database, surface, &before, ok) ? VEK::outcome(0) : VEK::outcome(VEK::error::kFailed);
}

VEK::outcome UpdateVertexPosition(ObeDatabase* database, tspline::Surface* surface,
                                  const GqArray<VertexId>& vertices, const GqGeMatrix3d& matrix) {
    return moveWithCollapsedLoops(database, surface, [&](auto&& add) {
        for (const VertexId v : vertices) add(v.id, matrix);
    });
}

// The order of the transforms matters: where a vertex appears twice, or two entries lie on one
// collapsed loop, the earlier matrix holds.
VEK::outcome UpdateVertexPositions(ObeDatabase* database, tspline::Surface* surface,
                                   const GqArray<VertexTransform>& transforms) {
    return moveWithCollapsedLoops(database, surface, [&](auto&& add) {
        for (const VertexTransform& t : transforms) add(t.vertex, t.matrix);
    });
}

}  // namespace TSWrapper
