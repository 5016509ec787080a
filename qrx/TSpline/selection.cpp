/*
 * Grows, shrinks, converts and inverts selections of a free-form surface's elements, and answers
 * border and loop questions about them. The tsx functions find a body's surface, turn handles into
 * ids, call their TSWrapper namesake and turn the ids back into handles. Inside TSWrapper an id
 * becomes an item of instance, index and kind (0 edge, 1 face, 3 vertex, 4 grip), because the
 * library's selection calls edit lists of such items in place. Most changes of a vertex selection
 * run on the vertices' central grips, whose vertices are read back afterwards. The index
 * 0xFFFFFFFF stands for an element that is missing or of another kind.
 */
#include "qrx/TSpline/selection.h"

#include <algorithm>
#include <set>

#include "platform/tspline/select.h"
#include "platform/tspline/topology.h"
#include "platform/vek/math/constants.h"
#include "qrx/TSpline/frames.h"
#include "qrx/TSpline/surfaceStore.h"

namespace TSWrapper {

namespace {

using tspline::kNoIndex;
using tspline::TopoItem;
using Items = std::vector<TopoItem>;

// Sorting must come first, as `std::unique` only drops equal neighbours. Two items are equal when
// instance, index and kind all agree, so edge 5 and face 5 both stay.
void sortUnique(Items& items) {
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end(),
                            [](const TopoItem& a, const TopoItem& b) {
                                return a.instance == b.instance && a.index == b.index && a.kind == b.kind;
                            }),
                items.end());
}

// A linear search that needs no sorted list and tolerates duplicates in it.
bool contains(const Items& items, const TopoItem& item) {
    return std::any_of(items.begin(), items.end(), [&](const TopoItem& x) {
        return x.instance == item.instance && x.index == item.index && x.kind == item.kind;
    });
}

/// Runs the library's change of the type on the items; a refusal leaves them as they were.
void change(tspline::Surface* surface, Items& items, tsx::ESelectionModifyType type, std::uint32_t kind) {
    // The container works on `items` itself: what the library call does to the selection is what
    // the caller finds in its vector.
    tspline::Container<TopoItem> selection(items);
    using namespace tspline::CFnSelect;
    switch (static_cast<std::uint32_t>(type)) {
        case tsx::kGrow:
            grow(selection);
            break;
        case tsx::kShrink:
            shrink(selection);
            break;
        case tsx::kLoop:
            selectLoop(selection);
            break;
        case tsx::kLoopGrow:
            loopGrow(selection);
            break;
        case tsx::kLoopShrink:
            loopShrink(selection);
            break;
        case tsx::kRange:
            selectRange(selection);
            break;
        case tsx::kToFaces:
        case tsx::kToEdges:
        case tsx::kToVertices:
        case tsx::kToKind2: {
            // Indexed by the distance from `kToFaces`, so the four conversion enumerators must
            // stay consecutive and in this order. For example `kToEdges` is 6, 6 - 5 = 1, and
            // entry 1 is kind 0, the edges.
            static constexpr std::uint8_t kTargets[] = {1, 0, 3, 2};
            tspline::HullLock hull(surface->instance);
            hull.createHull();
            translateSelection(hull, kTargets[type - tsx::kToFaces], selection);
            break;
        }
        // Built here without a library selection call: list every existing element of the kind,
        // then keep those not selected. With elements 0 to 4 and 1 and 3 selected, 0, 2 and 4
        // remain. `kind` must be the kind of the items, or nothing would match and the whole
        // surface would come back.
        case tsx::kInvert: {
            const tspline::ChainLock lock(surface->instance);
            Items all;
            {
                const tspline::ChainLock listing = lock.clone();
                const tsplines_TSplineSurface s = listing.surface();
                // `topoEnd` is only the upper bound of the indices; there can be gaps below it,
                // hence the test of each index. Without a surface the bound is 0 and the inverted
                // selection is empty.
                const std::uint32_t end = s ? tsplines_TSplineSurface_topoEnd(s, kind) : 0;
                for (std::uint32_t i = 0; i < end; ++i)
                    if (tsplines_TSplineSurface_exists(s, i, kind))
                        all.push_back({surface->instance, i, kind});
            }
            sortUnique(items);
            Items rest;
            for (const TopoItem& item : all)
                if (!contains(items, item)) rest.push_back(item);
            items = std::move(rest);
            break;
        }
        default:
            break;
    }
}

/// The items that a shrink gives up at the open border: what touches a border vertex.
Items borderExclusions(tspline::Surface* surface, std::uint32_t kind) {
    // One border vertex is enough to exclude an edge or face, even if it only touches the border
    // at a corner. On an open grid of 4 x 4 faces this lists the outer ring of 12, so a shrink can
    // keep at most the inner 4. Elements met from several border vertices are listed repeatedly,
    // which does no harm because the list is only searched.
    Items out;
    const tspline::ChainLock lock(surface->instance);
    for (const std::uint32_t v : lock.borderVertices()) {
        if (kind == 3) {
            out.push_back({surface->instance, v, 3});
            continue;
        }
        const tspline::IndexList around = kind == 0 ? lock.vertexEdges(v) : lock.vertexFaces(v);
        for (const std::uint32_t x : around) out.push_back({surface->instance, x, kind});
    }
    return out;
}

// The common path for edges and faces, and for those vertex changes that do not run on grips.
// `ids` is both input and output, so it is copied into items before it is emptied and refilled.
std::uint32_t modify(tspline::Surface* surface, TSplineIdArray& ids, tsx::ESelectionModifyType type,
                     std::uint32_t kind) {
    if (!surface) return 0;
    Items items;
    for (const std::uint32_t id : ids) items.push_back({surface->instance, id, kind});
    change(surface, items, type, kind);
    // Taken from the surface's border and not from the selection, so the exclusion applies even
    // when the library leaves the items as they were.
    const Items excluded = type == tsx::kShrink ? borderExclusions(surface, kind) : Items{};
    sortUnique(items);
    ids.setLogicalLength(0);
    // An item that changed kind, as after a conversion, still takes a place in `ids` as
    // 0xFFFFFFFF, and the returned number counts it.
    for (const TopoItem& item : items)
        if (!contains(excluded, item)) ids.append(item.kind == kind ? item.index : kNoIndex);
    return static_cast<std::uint32_t>(ids.length());
}

// Conversions to faces, edges and vertices start from the vertices themselves. Inversion does too,
// because it lists elements by kind: on grips, any further grip of a selected vertex would count
// as unselected and bring that vertex back.
bool runsOnGrips(tsx::ESelectionModifyType type) {
    const auto t = static_cast<std::uint32_t>(type);
    return t != tsx::kToFaces && t != tsx::kToEdges && t != tsx::kToVertices && t != tsx::kInvert;
}

/// The central grip of each vertex, 0xFFFFFFFF for a missing one.
Items centralGrips(tspline::Surface* surface, const tspline::ChainLock& lock,
                   const TSplineIdArray& vertices) {
    // Gives one item for each id, in the same order, also for a vertex that does not exist.
    Items grips;
    for (const std::uint32_t v : vertices)
        grips.push_back({surface->instance,
                         lock.vertexExists(v) ? tsplines_FnGrip_getCentralGripI(lock.surface(), v) : kNoIndex,
                         4});
    return grips;
}

/// The vertices of grip items, in order; 0xFFFFFFFF for another kind or a missing grip.
void appendVertices(const tspline::ChainLock& lock, const Items& items, TSplineIdArray& vertices,
                    const Items& excluded = {}) {
    for (const TopoItem& item : items) {
        const tsplines_TSplineSurface s = lock.surface();
        const std::uint32_t grip = item.kind == 4 ? item.index : kNoIndex;
        const std::uint32_t vertex =
            s && tsplines_Grip_exists(s, grip) ? tsplines_Grip_vert(s, grip) : kNoIndex;
        // The items are grips but the exclusions are vertices, so the comparison uses the vertex
        // found, as kind 3. A list of excluded grips would never match here.
        if (contains(excluded, {item.instance, vertex, 3})) continue;
        vertices.append(vertex);
    }
}

Items itemsOf(tspline::Surface* surface, const TSplineIdArray& ids, std::uint32_t kind) {
    Items out;
    for (const std::uint32_t id : ids) out.push_back({surface->instance, id, kind});
    return out;
}

void appendOfKind(const Items& items, std::uint32_t kind, TSplineIdArray& ids) {
    for (const TopoItem& item : items) ids.append(item.kind == kind ? item.index : kNoIndex);
}

}  // namespace

std::uint32_t ModifySelectionEdges(tspline::Surface* surface, TSplineIdArray& ids,
                                   tsx::ESelectionModifyType type) {
    return modify(surface, ids, type, 0);
}

std::uint32_t ModifySelectionFaces(tspline::Surface* surface, TSplineIdArray& ids,
                                   tsx::ESelectionModifyType type) {
    return modify(surface, ids, type, 1);
}

// Swaps the vertices for their central grips, changes those as kind 4 and reads the vertices back.
// Types for which `runsOnGrips` is false go through `modify` as plain vertex items instead.
std::uint32_t ModifySelectionVertices(tspline::Surface* surface, TSplineIdArray& ids,
                                      tsx::ESelectionModifyType type) {
    if (!surface) return 0;
    if (!runsOnGrips(type)) return modify(surface, ids, type, 3);
    const tspline::ChainLock lock(surface->instance);
    Items grips = centralGrips(surface, lock, ids);
    // Translation to kind 2 has no meaning for grips here: the vertices only pass through their grips.
    if (type != tsx::kToKind2) change(surface, grips, type, 4);
    // Asked for kind 3, not 4, since `appendVertices` compares vertices.
    const Items excluded = type == tsx::kShrink ? borderExclusions(surface, 3) : Items{};
    sortUnique(grips);
    ids.setLogicalLength(0);
    appendVertices(lock, grips, ids, excluded);
    return static_cast<std::uint32_t>(ids.length());
}

// An empty list is true even with a null surface, because the loop then has nothing to refuse.
// With a null surface any listed edge gives false.
bool AreEdgesOnBorder(tspline::Surface* surface, const TSplineIdArray& edges) {
    const tspline::ChainLock lock(surface ? surface->instance : tspline::InstanceRef{});
    for (const std::uint32_t e : edges)
        if (!lock.surface() || !tsplines_Edge_exists(lock.surface(), e) ||
            !tsplines_Edge_isOnBorder(lock.surface(), e))
            return false;
    return true;
}

bool GetVerticesBorder(tspline::Surface* surface, const TSplineIdArray& vertices, TSplineIdArray& border) {
    if (!surface) return false;
    const Items items = itemsOf(surface, vertices, 3);
    // The library gets a count and a pointer into `items`, so that vector has to live until the
    // call returns.
    appendOfKind(
        tspline::FnTopology::getBorder({static_cast<std::uint32_t>(items.size()), items.data()}, true), 3,
        border);
    // Counts the whole array, including what the caller had in it before. The tsx form passes a
    // fresh array, so there it means that a border was found.
    return border.length() > 0;
}

VEK::outcome GetEdgeLoop(tspline::Surface* surface, std::uint32_t edge, TSplineIdArray& edges) {
    if (!surface || edge == kNoIndex) return VEK::outcome(0);
    // The loop grows inside `items` from this one edge; if the library refuses, the edge alone is
    // appended.
    Items items{{surface->instance, edge, 0}};
    tspline::Container<TopoItem> selection(items);
    tspline::CFnSelect::selectLoop(selection);
    sortUnique(items);
    appendOfKind(items, 0, edges);
    return VEK::outcome(0);
}

VEK::outcome SelectGrowVertices(tspline::Surface* surface, std::uint32_t* vertex, int steps,
                                TSplineIdArray& vertices) {
    if (!surface || !vertex) return VEK::outcome(0);
    const tspline::ChainLock lock(surface->instance);
    const tsplines_TSplineSurface s = lock.surface();
    const std::uint32_t start =
        s && lock.vertexExists(*vertex) ? tsplines_FnGrip_getCentralGripI(s, *vertex) : kNoIndex;
    Items selection{{surface->instance, start, 4}};
    if (s) {
        // Each entry pairs a grip in `index` with the number of its coincidence group in `kind`,
        // which is not an element kind here. Grips count as coincident within the kernel's
        // absolute resolution.
        std::vector<tspline::IndexKind> groups;
        const tspline::Container<tspline::IndexKind> out(groups);
        tsplines_FnTopology_allCoincidentGrips(s, out.get(), VEK::get_resabs());
        std::set<std::uint32_t> together;
        for (const auto& g : groups)
            if (g.index == start) together.insert(g.kind);
        // Adds the grips that share a group with the start, but only those that are the central
        // grip of their vertex. With the pairs (7, 0), (9, 0), (4, 1) and start 7, group 0 is
        // chosen and 7 and 9 are added if central. The start is then in the list twice until
        // `sortUnique`.
        for (const auto& g : groups)
            if (together.contains(g.kind) && tsplines_Grip_exists(s, g.index) &&
                tsplines_FnGrip_getCentralGripI(s, tsplines_Grip_vert(s, g.index)) == g.index)
                selection.push_back({surface->instance, g.index, 4});
    }
    tspline::Container<TopoItem> container(selection);
    tspline::CFnSelect::grow(container);
    // Counts from 1 because one growth is already done: 3 steps give 1 + 2 growths, while 0 or a
    // negative number still gives one.
    for (int k = 1; k < steps; ++k) tspline::CFnSelect::grow(container);
    sortUnique(selection);
    appendVertices(lock, selection, vertices);
    return VEK::outcome(0);
}

// Builds a short row of edges through the vertex, lengthens it with `loopGrow` and widens it with
// `ringGrow`. On a regular grid with a = 2 and b = 1, the vertex and its two neighbours give 2
// edges, one loop growth makes 4 edges with 5 vertices, and one ring growth adds a row on each
// side: 5 x 3 = 15 vertices.
VEK::outcome SelectRectVertices(tspline::Surface* surface, std::uint32_t* vertex, int a, int b,
                                TSplineIdArray& vertices) {
    if (!surface || !vertex || (a < 1 && b < 1)) return VEK::outcome(0);
    const tspline::ChainLock lock(surface->instance);
    const tsplines_TSplineSurface s = lock.surface();
    // One step along each of two opposite directions of the vertex's fan: 1 and 3, or 0 and 2.
    const std::uint32_t first = a >= 1 ? 1 : 0, second = a >= 1 ? 3 : 2;
    Items start{{surface->instance, *vertex, 3}};
    for (const std::uint32_t direction : {first, second}) {
        // A direction without a next vertex is left out, so the row then starts from fewer
        // vertices.
        const std::uint32_t next = s ? tsplines_CFnSelect_stepVertex(s, *vertex, direction) : kNoIndex;
        if (next != kNoIndex) start.push_back({surface->instance, next, 3});
    }
    Items edges = tspline::FnTopology::getEdges({static_cast<std::uint32_t>(start.size()), start.data()});
    tspline::Container<TopoItem> selection(edges);
    // The first step is already in the starting row, hence one less. With a below 1, `b` sets the
    // length of the row and no ring growth follows.
    const int loops = (a >= 1 ? a : b) - 1;
    for (int k = 0; k < loops; ++k) tspline::CFnSelect::loopGrow(selection);
    if (a >= 1)
        for (int k = 0; k < b; ++k) tspline::CFnSelect::ringGrow(selection);
    // `edges` holds the grown set by now, since the container edited it in place.
    Items result = tspline::FnTopology::getVerts({static_cast<std::uint32_t>(edges.size()), edges.data()});
    sortUnique(result);
    appendOfKind(result, 3, vertices);
    return VEK::outcome(0);
}

}  // namespace TSWrapper

namespace tsx {

using frame::append_handles;
using frame::ids_of;

void GetEdgeLoop(QRxBODY body, TSxEDGE edge, std::vector<TSxEDGE>& loop) {
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(body);
    if (!surface) return;
    TSplineIdArray ids;
    TSWrapper::GetEdgeLoop(surface, edge.GetId(), ids);
    append_handles(ids, body, loop);
}

bool GetVerticesBorder(QRxBODY body, const std::vector<TSxVERTEX>& vertices, std::vector<TSxVERTEX>& border) {
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(body);
    if (!surface) return false;
    TSplineIdArray ids;
    if (!TSWrapper::GetVerticesBorder(surface, ids_of(vertices), ids)) return false;
    append_handles(ids, body, border);
    return true;
}

// Without a surface this is false even for an empty list, unlike the TSWrapper form.
bool AreEdgesOnBorder(QRxBODY body, const std::vector<TSxEDGE>& edges) {
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(body);
    return surface && TSWrapper::AreEdgesOnBorder(surface, ids_of(edges));
}

bool SelectGrowVertices(QRxBODY body, const TSxVERTEX& vertex, int steps, std::vector<TSxVERTEX>& out) {
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(body);
    if (!surface) return false;
    TSplineIdArray ids;
    std::uint32_t id = vertex.GetId();
    TSWrapper::SelectGrowVertices(surface, &id, steps, ids);
    append_handles(ids, body, out);
    return !out.empty();
}

// Grows each vertex on its own and joins the results in a set, so a vertex reached from several
// starts appears once, in handle order. An empty input returns before `out` is touched.
bool SelectGrowVertices(QRxBODY body, std::vector<TSxVERTEX>& vertices, int steps,
                        std::vector<TSxVERTEX>& out) {
    if (vertices.empty()) return false;
    std::set<TSxVERTEX> all;
    for (const TSxVERTEX& v : vertices) {
        std::vector<TSxVERTEX> grown;
        SelectGrowVertices(body, v, steps, grown);
        all.insert(grown.begin(), grown.end());
    }
    // Written only after the last read of `vertices`, so both arguments may be the same vector.
    out.assign(all.begin(), all.end());
    return !out.empty();
}

bool SelectRectVertices(QRxBODY body, const TSxVERTEX& vertex, int a, int b, std::vector<TSxVERTEX>& out) {
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(body);
    if (!surface) return false;
    TSplineIdArray ids;
    std::uint32_t id = vertex.GetId();
    TSWrapper::SelectRectVertices(surface, &id, a, b, ids);
    append_handles(ids, body, out);
    return !out.empty();
}

namespace {
// All ids are read as elements of the first item's body, so the items must share one body. `items`
// is cleared only once there is a result: inverting a selection of all faces yields 0 ids, and the
// caller keeps the old selection.
template <class Handle, class Modify>
unsigned int modified(std::vector<Handle>& items, Modify&& modify) {
    if (items.empty()) return 0;
    const QRxBODY body = items.front().GetBody();
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(body);
    if (!surface) return 0;
    TSplineIdArray ids = ids_of(items);
    if (modify(surface, ids) == 0) return 0;
    items.clear();
    append_handles(ids, body, items);
    return static_cast<unsigned int>(items.size());
}
}  // namespace

unsigned int ModifySelectionEdges(std::vector<TSxEDGE>& items, ESelectionModifyType type) {
    return modified(items, [&](tspline::Surface* s, TSplineIdArray& ids) {
        return TSWrapper::ModifySelectionEdges(s, ids, type);
    });
}
unsigned int ModifySelectionFaces(std::vector<TSxFACE>& items, ESelectionModifyType type) {
    return modified(items, [&](tspline::Surface* s, TSplineIdArray& ids) {
        return TSWrapper::ModifySelectionFaces(s, ids, type);
    });
}
// The handles stay vertices throughout; the passage through grips happens inside the TSWrapper
// call.
unsigned int ModifySelectionVertices(std::vector<TSxVERTEX>& items, ESelectionModifyType type) {
    return modified(items, [&](tspline::Surface* s, TSplineIdArray& ids) {
        return TSWrapper::ModifySelectionVertices(s, ids, type);
    });
}

}  // namespace tsx
