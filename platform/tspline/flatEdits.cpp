// The flat interface's topology edits.

#include "platform/tspline/flatEdits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/tspline/detail/flatAccess.h"
#include "platform/tspline/engine/edits.h"
#include "platform/tspline/engine/euler.h"

using namespace tsengine;

namespace {

// Copies a container's elements into a vector, empty for a null container or null data. T must be
// the type the container really holds, since its bytes are read as T without a check.
template <class T>
std::vector<T> elements(const tsplines_Container* c) {
    if (!c) return {};
    const auto* data = static_cast<const T*>(tsplines_Container_data(c));
    const std::size_t n = tsplines_Container_size(c);
    return data ? std::vector<T>(data, data + n) : std::vector<T>{};
}

// Runs an edit on a copy of the operation's data and keeps it only where it succeeded and changed something.
template <class Edit>
tsplines_Code edit(tsplines_SurfManip op, Edit&& change) {
    Instance* i = tsflat::editedBy(op);
    if (!i) return 27;
    // The change may stop halfway and leave its data inconsistent, so it gets a copy that is
    // dropped on failure.
    SurfaceData probe = i->data();
    const std::uint8_t code = change(probe);
    // kUnchanged leaves here too, so an edit without effect is not counted.
    if (code != kDone) return code;
    i->edit() = std::move(probe);
    tsflat::countEdit(op);
    return kDone;
}

// Keeps the vertices a weld took away with the one each went to, for the items that name them.
std::uint8_t welding(SurfaceData& data, std::uint8_t code, const EditRecord& record) {
    // Callers run the weld inside the argument list. It has finished by the time this body starts,
    // so the record, passed by reference, is already filled.
    if (code == kDone) data.welded.insert(record.welded.begin(), record.welded.end());
    return code;
}

// Reports the rows an edit recorded, naming each item by the given surface handle. Each row starts
// with a null add, even one without items, and its items follow in recorded order.
void addRows(const tsplines_Container* rows, tsplines_TSplineSurface surface, const EditRecord& record) {
    if (!rows) return;
    for (const auto& row : record.rows) {
        tsplines_Container_add(rows, nullptr);
        for (const auto& [index, kind] : row) tsflat::addItem(rows, surface, index, kind);
    }
}

// The surface whose write lock an operation belongs to; the flat interface names edited instances by the
// lock's surface handle, which the extrude object holds.
struct Extrude {
    // Not 0, as creation refuses that. It serves to name the items in the rows; the edit itself
    // goes through the operation.
    tsplines_TSplineSurface surface = 0;
};

// The selection of an edge insertion and the surface instance it was checked against. After a
// successful selection exactly one of the two lists is filled.
struct InsertEdge {
    std::shared_ptr<const Instance> instance;
    std::vector<std::uint32_t> edges, faces;
    // Inserts on both sides of the chain, passed on as side 0; otherwise the sign of the parameter
    // or a flag picks side 1 or -1.
    bool both = false;
};

// Owns objects behind handles that count up from 1 and are not reused, which leaves 0 free to mean
// failure.
template <class T>
struct Registry {
    std::mutex mutex;
    std::uint64_t next = 1;
    std::map<std::uint64_t, std::unique_ptr<T>> objects;
    std::uint64_t add(std::unique_ptr<T> object) {
        std::lock_guard lock(mutex);
        objects.emplace(next, std::move(object));
        return next++;
    }
    // The pointer outlives the lock. Adding other objects does not move this one, as the map holds
    // it by pointer, but it ends with remove, so a handle must not be destroyed while a call still
    // uses it.
    T* find(std::uint64_t handle) {
        std::lock_guard lock(mutex);
        const auto it = objects.find(handle);
        return it == objects.end() ? nullptr : it->second.get();
    }
    void remove(std::uint64_t handle) {
        std::lock_guard lock(mutex);
        objects.erase(handle);
    }
};

// Extrude and insertion handles come from separate registries that both start at 1, so the same
// number can name one object of each sort.
Registry<Extrude>& extrudes() {
    static Registry<Extrude> registry;
    return registry;
}

Registry<InsertEdge>& insertEdges() {
    static Registry<InsertEdge> registry;
    return registry;
}

// Divides the weight out: (2, 4, 6, 2) becomes (1, 2, 3). A weight of 0 has no such position, and
// its coordinates pass through unchanged.
std::array<double, 3> cartesian(const tsplines_Point& p) {
    if (p.w == 0) return {p.x, p.y, p.z};
    return {p.x / p.w, p.y / p.w, p.z / p.w};
}

// The ring of an edge selection, or across selected faces: runs `run(data, edges, side, fraction)` for a
// chain and `across(data, face, fraction)` per face.
std::uint8_t ringOf(SurfaceData& data, const InsertEdge& fn, int side, double fraction,
                    std::vector<std::vector<Hpoint>>* preview) {
    // Edges and faces are not mixed, so any edge settles the case. Faces ignore `side`.
    if (!fn.edges.empty()) {
        if (preview) return edgeRingPreview(data, fn.edges, side, fraction, *preview);
        return insertEdgeRing(data, fn.edges, side, fraction);
    }
    // A face: the ring through its second and fourth sides, parallel to its first, at `fraction` of the
    // second.
    std::vector<EdgePoint> points;
    // Runs parallel to `points`: entry i lists the edges of the face that the line from point i
    // crosses.
    std::vector<std::vector<std::uint32_t>> lists;
    for (const std::uint32_t f : fn.faces) {
        const Mesh& m = data.mesh;
        // Four corners are needed for a second side with an opposite one. A side may still consist
        // of several links.
        if (!m.exists(f, Kind::kFace) || m.cornerCount(f) != 4) return kRefused;
        double length = 0;
        std::vector<std::uint32_t> side1;
        // Counts the corners passed, so s is the side a link lies on. Corner flags 1, 0, 1, 0, 1,
        // 1 give sides 0, 0, 1, 1, 2, 3, and the third and fourth links form the second side.
        // Links ahead of the first corner stay at -1.
        int s = -1;
        for (const std::uint32_t l : m.faceLinks(f)) {
            if (m.links[l].corner) ++s;
            if (s == 1) side1.push_back(l), length += m.edges[m.links[l].edge].interval;
        }
        // Walks along the side in units of knot interval. With intervals 1 and 3 and fraction 0.5
        // the target is 2: the first edge uses up 1, and the point lies 1 into the second.
        double at = fraction * length;
        for (const std::uint32_t l : side1) {
            const std::uint32_t e = m.links[l].edge;
            const double d = m.edges[e].interval;
            if (at < d) {
                // A point on an existing vertex would split off an empty span. With intervals 1
                // and 3, fraction 0.25 lands right on the shared vertex and is refused.
                if (at < 1e-9 || at > d - 1e-9) return kRefused;
                // The parameter counts from the start of the edge's own link. Seen from the
                // opposite link, 1 into an edge of interval 3 is therefore stored as 2.
                points.push_back({e, m.edges[e].link == l ? at : d - at});
                lists.emplace_back();
                for (const std::uint32_t k : m.faceLinks(f)) lists.back().push_back(m.links[k].edge);
                break;
            }
            at -= d;
        }
    }
    // Only edge selections have preview curves.
    if (preview) return kRefused;
    // Each line crosses its face, and runs further along the ring where the shape needs it.
    return insertPointsExact(data, points, lists);
}

}  // namespace

bool tsplines_FnGuarantee_isManifold(tsplines_TSplineSurface surface) {
    return tsflat::onSurface(surface, true, [](const SurfaceData& d) { return isManifold(d.mesh); });
}

tsplines_Code tsplines_FnWeld_hWeldVertsSym(tsplines_SurfManip op, std::uint32_t first, std::uint32_t second,
                                            bool, std::uint8_t option) {
    // Lives outside the edit, because the weld fills it in the lambda and `welding` reads it there
    // afterwards.
    EditRecord record;
    return edit(op, [&](SurfaceData& d) {
        return welding(d, weldVertices(d, first, second, option, &record), record);
    });
}

tsplines_Code tsplines_FnWeld_hWeldCoincidentVerts(tsplines_SurfManip op, double tolerance,
                                                   const tsplines_Container* vertices, bool) {
    const auto list = elements<std::uint32_t>(vertices);
    EditRecord record;
    return edit(
        op, [&](SurfaceData& d) { return welding(d, weldCoincident(d, list, tolerance, &record), record); });
}

bool tsplines_FnWeld_unweldSym_EdgeSet(tsplines_SurfManip op, const tsplines_Container* edges) {
    const auto list = elements<std::uint32_t>(edges);
    const tsplines_Code code = edit(op, [&](SurfaceData& d) { return unweld(d, list, {}); });
    // Having nothing to unweld counts as success; only a refused edit or a missing operation gives
    // false.
    return code == kDone || code == kUnchanged;
}

bool tsplines_FnWeld_unweldSym_VertSet(tsplines_SurfManip op, const tsplines_Container* vertices) {
    const auto list = elements<std::uint32_t>(vertices);
    // Shares the engine call with the edge variant, which fills the other of the two lists.
    const tsplines_Code code = edit(op, [&](SurfaceData& d) { return unweld(d, {}, list); });
    return code == kDone || code == kUnchanged;
}

tsplines_Code tsplines_FnMerge_mergeEdges(tsplines_SurfManip op, const tsplines_Container* first,
                                          const tsplines_Container* second, bool crease, bool midway) {
    // Both lists are read before the edit starts, so the lambda works on plain vectors.
    const auto a = elements<std::uint32_t>(first), b = elements<std::uint32_t>(second);
    EditRecord record;
    return edit(
        op, [&](SurfaceData& d) { return welding(d, mergeEdges(d, a, b, crease, midway, &record), record); });
}

void tsplines_SimpleMesh_getCoincidentVerts(const tsplines_Container* points, double tolerance,
                                            const tsplines_Container* groups) {
    std::vector<std::array<double, 3>> xyz;
    // Compares positions rather than homogeneous coordinates, so (2, 0, 0, 2) and (1, 0, 0, 1)
    // coincide.
    for (const tsplines_Point& p : elements<tsplines_Point>(points)) xyz.push_back(cartesian(p));
    for (const auto& group : coincidentGroups(xyz, tolerance)) {
        // The list only points into the group and is valid no longer than this pass of the loop.
        const tsplines_IndexList list{group.data(), group.size()};
        tsplines_Container_add(groups, &list);
    }
}

// Reduces each pair to its vertices and collects the grips of those, in the order first met. Pairs
// that name nothing on the surface are passed over.
void tsplines_FnTopology_getGrips(tsplines_TSplineSurface surface, const tsplines_Container* pairs,
                                  const tsplines_Container* grips) {
    const auto items = tsflat::pairsOf(pairs);
    const std::vector<std::uint32_t> found =
        tsflat::onSurface(surface, std::vector<std::uint32_t>{}, [&](const SurfaceData& d) {
            std::vector<std::uint32_t> out;
            const Mesh& m = d.mesh;
            for (const tsflat::IndexKind& item : items) {
                // The range check must come first, as the cast is only meaningful for kinds 0 to
                // 4.
                if (item.kind > 4 || !m.exists(item.index, static_cast<Kind>(item.kind))) continue;
                std::vector<std::uint32_t> vertices;
                switch (static_cast<Kind>(item.kind)) {
                    case Kind::kVertex:
                        vertices = {item.index};
                        break;
                    case Kind::kEdge:
                        vertices = m.edgeVertices(item.index);
                        break;
                    case Kind::kFace:
                        vertices = m.faceVertices(item.index);
                        break;
                    case Kind::kGrip:
                        // A grip leads back to its vertex, so the result also holds the other
                        // grips there.
                        vertices = {m.grips[item.index].vertex};
                        break;
                    case Kind::kLink:
                        // A link stands for the vertex it starts from, not for both ends of its
                        // edge.
                        vertices = {m.links[item.index].tail};
                        break;
                }
                // Items that share a vertex would repeat its grips; the search through `out` keeps
                // each one once.
                for (const std::uint32_t v : vertices)
                    for (const std::uint32_t g : m.vertexGrips(v))
                        if (std::find(out.begin(), out.end(), g) == out.end()) out.push_back(g);
            }
            return out;
        });
    for (const std::uint32_t g : found) tsflat::addItem(grips, surface, g, 4);
}

tsplines_Code tsplines_FnInsertPoint_cutSurface(tsplines_SurfManip op, const tsplines_Container* positions) {
    std::vector<CutPosition> list;
    // Marks a parameter that was not given. It is compared exactly, so callers must pass this very
    // value.
    constexpr double kUnset = 1.7976931348623157e308;
    for (const tsplines_PosPart& p : elements<tsplines_PosPart>(positions)) {
        if (p.index == kNone) return 25;
        // An index alone is one kind of position, and an index with s is a point at that
        // parameter. A position that sets t is refused with 25, before anything is edited.
        if (p.s == kUnset && p.t == kUnset)
            list.push_back({p.index, {}});
        else if (p.s != kUnset && p.t == kUnset)
            list.push_back({kNone, {p.index, p.s}});
        else
            return 25;
    }
    return edit(op, [&](SurfaceData& d) { return cutSurface(d, list); });
}

tsplines_Code tsplines_FnInsertPoint_insertPointsExact(tsplines_SurfManip op, const std::uint32_t* edges,
                                                       const double* params, std::uint32_t count,
                                                       const tsplines_Container* edgeLists) {
    const auto lists = elements<tsplines_ItemList>(edgeLists);
    // Each point needs its own list of edges to cross, even if that list is empty.
    if (lists.size() != count) return 26;
    // Tested ahead of the pointers, so a call with no points may pass null arrays.
    if (count == 0) return kUnchanged;
    if (!edges || !params) return kBadArgument;
    std::vector<EdgePoint> points;
    std::vector<std::vector<std::uint32_t>> across;
    for (std::uint32_t i = 0; i < count; ++i) {
        points.push_back({edges[i], params[i]});
        across.emplace_back();
        for (std::size_t k = 0; k < lists[i].count; ++k) {
            // Lines are described by edges alone, kind 0; another kind ends the call before the
            // surface is touched.
            if (lists[i].items[k].kind != 0) return 25;
            across.back().push_back(lists[i].items[k].index);
        }
    }
    return edit(op, [&](SurfaceData& d) { return insertPointsExact(d, points, across); });
}

tsplines_FnInsertEdge tsplines_createFnInsertEdge(tsplines_TSplineSurface surface) {
    auto instance = tsflat::instanceOf(surface);
    if (!instance) return 0;
    auto fn = std::make_unique<InsertEdge>();
    // Shares ownership, so selection checks and previews can read this instance for as long as the
    // handle lives.
    fn->instance = std::move(instance);
    return insertEdges().add(std::move(fn));
}

void tsplines_destroyFnInsertEdge(tsplines_FnInsertEdge fn) { insertEdges().remove(fn); }

tsplines_Code tsplines_FnInsertEdge_setSelection(tsplines_FnInsertEdge handle,
                                                 const tsplines_Container* pairs) {
    InsertEdge* fn = insertEdges().find(handle);
    if (!fn) return 33;
    // The former selection goes before the new one is checked, so a failed call does not bring it
    // back. Only kDone leaves a selection to build on.
    fn->edges.clear(), fn->faces.clear();
    const Mesh& m = fn->instance->data().mesh;
    const auto items = tsflat::pairsOf(pairs);
    if (items.empty()) return kBadArgument;
    for (const tsflat::IndexKind& item : items) {
        // Only edges (0) and faces (1) can be selected; this also keeps the cast below within the
        // known kinds.
        if (item.kind != 0 && item.kind != 1) return 25;
        if (!m.exists(item.index, static_cast<Kind>(item.kind))) return kMissing;
        (item.kind == 0 ? fn->edges : fn->faces).push_back(item.index);
    }
    if (!fn->edges.empty() && !fn->faces.empty()) return 26;
    return kDone;
}

void tsplines_FnInsertEdge_setBothSides(tsplines_FnInsertEdge handle, bool both) {
    if (InsertEdge* fn = insertEdges().find(handle)) fn->both = both;
}

// Runs the ring on the operation's surface, while the selected ids were checked on the handle's
// instance, so they must name the same elements in both.
tsplines_Code tsplines_FnInsertEdge_performInsertion(tsplines_FnInsertEdge handle, tsplines_SurfManip op,
                                                     bool useParameter, bool, double parameter) {
    InsertEdge* fn = insertEdges().find(handle);
    if (!fn) return 33;
    if (fn->edges.empty() && fn->faces.empty()) return 23;
    // The sign of the parameter carries the side and its size the distance: -0.25 means a quarter
    // on side -1, and 0 counts as side 1. Without a parameter the ring lies halfway on side 1.
    // `both` overrides the side but not the distance.
    const double fraction = useParameter ? std::abs(parameter) : 0.5;
    const int side = fn->both ? 0 : (!useParameter || parameter >= 0 ? 1 : -1);
    const InsertEdge selection = *fn;
    return edit(op, [&](SurfaceData& d) { return ringOf(d, selection, side, fraction, nullptr); });
}

tsplines_Code tsplines_FnInsertEdge_getPreviewCurves(tsplines_FnInsertEdge handle, bool positive,
                                                     double parameter, const tsplines_Container* points,
                                                     const tsplines_Container* offsets) {
    InsertEdge* fn = insertEdges().find(handle);
    if (!fn) return 33;
    // A scratch copy, because ringOf takes data it may change; it is dropped at the end.
    SurfaceData data = fn->instance->data();
    std::vector<std::vector<Hpoint>> curves;
    // Here the side comes from `positive` and the parameter goes in as it is, without the sign
    // handling of performInsertion.
    const std::uint8_t code = ringOf(data, *fn, fn->both ? 0 : (positive ? 1 : -1), parameter, &curves);
    if (code != kDone) return code;
    std::uint32_t at = 0;
    for (const auto& curve : curves) {
        // Each offset is the position of a curve's first point: curves of 4 and 5 points give 0
        // and 4. It counts this call's points only, so `points` should come in empty.
        if (offsets) tsplines_Container_add(offsets, &at);
        for (const Hpoint& h : curve) {
            const tsplines_Point p{h[0], h[1], h[2], h[3]};
            tsplines_Container_add(points, &p);
        }
        at += static_cast<std::uint32_t>(curve.size());
    }
    return kDone;
}

tsplines_Code tsplines_FnInsertEdge_getPreviewLines(tsplines_FnInsertEdge handle, bool, bool positive,
                                                    double parameter, bool,
                                                    const tsplines_Container* points) {
    InsertEdge* fn = insertEdges().find(handle);
    if (!fn) return 33;
    SurfaceData data = fn->instance->data();
    std::vector<std::vector<Hpoint>> curves;
    const std::uint8_t code = ringOf(data, *fn, fn->both ? 0 : (positive ? 1 : -1), parameter, &curves);
    if (code != kDone) return code;
    for (const auto& curve : curves) {
        // A line needs two ends; skipping shorter curves keeps the output in pairs.
        if (curve.size() < 2) continue;
        // Keeps the two end points of each curve, so points 2k and 2k + 1 belong to line k.
        for (const Hpoint* h : {&curve.front(), &curve.back()}) {
            const tsplines_Point p{(*h)[0], (*h)[1], (*h)[2], (*h)[3]};
            tsplines_Container_add(points, &p);
        }
    }
    return kDone;
}

// Samples a Bezier curve whose degree is count - 1 at evenly spaced parameters. `out` must have
// room for samples + 1 points, since both ends are included: 4 samples from 0 to 1 give 0, 0.25,
// 0.5, 0.75 and 1.
std::uint32_t tsplines_getCurvePoints(const tsplines_Point* points, int, std::uint32_t count,
                                      std::uint32_t samples, double t0, double t1, tsplines_Point* out) {
    if (!points || !out || count < 2 || samples == 0) return 0;
    std::vector<tsplines_Point> work(count);
    for (std::uint32_t s = 0; s <= samples; ++s) {
        const double t = t0 + (t1 - t0) * s / samples;
        // De Casteljau on homogeneous points.
        std::copy(points, points + count, work.begin());
        // Works in place because i ascends: work[i + 1] still holds the previous round's value
        // when it is read. For x values 0, 2, 4 at t = 0.5, the first round gives 1 and 3, the
        // second 2.
        for (std::uint32_t r = 1; r < count; ++r)
            for (std::uint32_t i = 0; i + r < count; ++i) {
                tsplines_Point& a = work[i];
                const tsplines_Point& b = work[i + 1];
                a = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z),
                     a.w + t * (b.w - a.w)};
            }
        // The sample stays homogeneous; the caller divides by w.
        out[s] = work[0];
    }
    return samples + 1;
}

tsplines_TSplineSurface tsplines_ChainLock_mutableSurface(tsplines_ChainLock lock) {
    // Names the surface only when the lock yields an operation, so a lock without one gives 0.
    return tsplines_ChainLock_getOp(lock, 0) ? tsplines_ChainLock_surface(lock) : 0;
}

tsplines_FnExtrude tsplines_createFnExtrude(tsplines_TSplineSurface surface, bool, bool) {
    // The two flags have no effect. Only the handle's value is checked; the surface itself is not
    // looked up here.
    if (!surface) return 0;
    auto fn = std::make_unique<Extrude>();
    fn->surface = surface;
    return extrudes().add(std::move(fn));
}

void tsplines_destroyFnExtrude(tsplines_FnExtrude fn) { extrudes().remove(fn); }

tsplines_Code tsplines_FnExtrude_extrudeEdgesSym(tsplines_FnExtrude handle, tsplines_SurfManip op,
                                                 const tsplines_Container* edges, std::uint32_t, double,
                                                 const tsplines_Container* rows) {
    Extrude* fn = extrudes().find(handle);
    if (!fn) return 33;
    const auto list = elements<std::uint32_t>(edges);
    EditRecord record;
    const tsplines_Code code = edit(op, [&](SurfaceData& d) { return extrudeEdges(d, list, &record); });
    // Rows are reported only after the edit has been kept, so the ids in them exist on the
    // surface.
    if (code == kDone) addRows(rows, fn->surface, record);
    return code;
}

tsplines_Code tsplines_FnExtrude_extrudeFacesSym(tsplines_FnExtrude handle, tsplines_SurfManip op,
                                                 const tsplines_Container* faces, std::uint32_t, double,
                                                 const tsplines_Container* rows) {
    Extrude* fn = extrudes().find(handle);
    if (!fn) return 33;
    // Follows the same path as the edges, with the face variant of the engine call; the unnamed
    // number and distance are likewise not used.
    const auto list = elements<std::uint32_t>(faces);
    EditRecord record;
    const tsplines_Code code = edit(op, [&](SurfaceData& d) { return extrudeFaces(d, list, &record); });
    if (code == kDone) addRows(rows, fn->surface, record);
    return code;
}

tsplines_Code tsplines_FnThicken_thickenSurface(tsplines_SurfManip op, std::uint8_t option, bool byDistance,
                                                const tsplines_Point* vector, double) {
    if (!vector) return kBadArgument;
    // All four components go to the engine undivided, weight included.
    const std::array<double, 4> v{vector->x, vector->y, vector->z, vector->w};
    return edit(op, [&](SurfaceData& d) { return thicken(d, option, byDistance, v); });
}

tsplines_Code tsplines_FnTopology_increaseFaceSpans(tsplines_SurfManip op, const tsplines_Container* faces,
                                                    int spans1, int spans2, bool exact,
                                                    const tsplines_Container* out) {
    const auto list = elements<std::uint32_t>(faces);
    std::uint32_t before = 0;
    const tsplines_Code code = edit(op, [&](SurfaceData& d) {
        // Taken before the edit, so that faces from this index on are the added ones: with 6
        // before and 9 after, indices 6, 7 and 8 are reported if live.
        before = static_cast<std::uint32_t>(d.mesh.faces.size());
        return increaseFaceSpans(d, list, spans1, spans2, exact);
    });
    if (code == kDone && out)
        if (const Instance* i = tsflat::editedBy(op))
            for (std::uint32_t f = before; f < i->data().mesh.faces.size(); ++f)
                if (i->data().mesh.faces[f].live) {
                    // Kind 1 marks a face; the surface field stays 0, so the caller has to know
                    // which surface the item belongs to.
                    const tsplines_TopoItem item{0, f, 1};
                    tsplines_Container_add(out, &item);
                }
    return code;
}

void tsplines_FnUserKnots_flushKnots(tsplines_SurfManip) {}

bool tsplines_FnTopology_setInterval(tsplines_SurfManip op, std::uint32_t edge, double interval) {
    const tsplines_Code code = edit(op, [&](SurfaceData& d) -> std::uint8_t {
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // values; infinity needs the separate test.
        if (!d.mesh.exists(edge, Kind::kEdge) || !(interval > 0) || !std::isfinite(interval)) return kMissing;
        // Setting the value an edge already has returns true but does not count as an edit.
        if (d.mesh.edges[edge].interval == interval) return kUnchanged;
        d.mesh.edges[edge].interval = interval;
        return kDone;
    });
    return code == kDone || code == kUnchanged;
}
