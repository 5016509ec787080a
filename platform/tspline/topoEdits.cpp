/*
 * Edits the topology of T-spline surfaces: merging, welding, thickening, cutting, inserting edges
 * and extruding. The drivers group their items by surface, check them under a lock, turn them into
 * index containers and run one library call inside an operation, which closeStep or editGroups
 * then ends. Failed checks travel as a thrown Outcome, and the drivers that catch one clear their
 * context before returning it. An edit across two or more surfaces first appends them into one,
 * with copied items registered as references so that their indices follow. FnInsertEdge and
 * FnExtrude keep library objects between calls.
 */
#include "platform/tspline/topoEdits.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/tspline/edits.h"
#include "platform/tspline/flatQueries.h"

namespace tspline {

namespace {

constexpr StepOptions kRepairAfter{0, true, OnFailure::kClear};

// Containers of vectors of item lists and of rows, which the library fills through their add slots.
struct ItemRows {
    // A null element is the row separator, and an item that arrives before any row opens the first
    // one itself. The sequence a, null, b, c gives the rows {a} and {b, c}; a leading null before
    // a changes nothing in that result.
    static void add(void* data, const void* element) {
        auto& rows = *static_cast<std::vector<std::vector<TopoItem>>*>(data);
        if (!element || rows.empty()) rows.emplace_back();
        if (!element) return;
        const auto* item = static_cast<const tsplines_TopoItem*>(element);
        rows.back().push_back({InstanceRef::share(item->instance), item->index, item->kind});
    }
    static std::size_t size(const void* data) {
        return static_cast<const std::vector<std::vector<TopoItem>>*>(data)->size();
    }
    static void clear(void* data) { static_cast<std::vector<std::vector<TopoItem>>*>(data)->clear(); }
    static tsplines_ContCallbacks table() {
        // Built on the first call and shared by all later containers; the static's destructor
        // frees the table at program exit, so no caller may destroy it.
        static const struct Kept {
            Kept() : t(tsplines_createContCallbacks()) {
                tsplines_setContCallbacks_size(t, size);
                tsplines_setContCallbacks_clear(t, clear);
                tsplines_setContCallbacks_add(t, add);
            }
            ~Kept() { tsplines_destroyContCallbacks(t); }
            tsplines_ContCallbacks t;
        } kept;
        return kept.t;
    }
};

struct IndexGroups {
    // Each element is a whole list, copied into a vector of its own, so the groups do not depend
    // on the library's array after the call. A list with count 0 becomes an empty group.
    static void add(void* data, const void* element) {
        const auto* list = static_cast<const tsplines_IndexList*>(element);
        static_cast<std::vector<std::vector<std::uint32_t>>*>(data)->emplace_back(
            list->indices, list->indices + list->count);
    }
    static tsplines_ContCallbacks table() {
        static const struct Kept {
            Kept() : t(tsplines_createContCallbacks()) { tsplines_setContCallbacks_add(t, add); }
            ~Kept() { tsplines_destroyContCallbacks(t); }
            tsplines_ContCallbacks t;
        } kept;
        return kept.t;
    }
};

// Collects the indices of one kind from the cursor's group, in the order of the view. For a group
// with the kinds 0, 1, 1, 3 and kind 1 it takes the second and third item.
std::vector<std::uint32_t> indicesOf(TopoItemGroups::Cursor cursor, std::uint32_t kind) {
    std::vector<std::uint32_t> out;
    const auto end = TopoItemGroups::nextGroup(cursor);
    // seekKind may run past this group, so its result is compared with the group's end before it
    // is used. The step at the end of the body moves off the item just taken, so that the next
    // search starts behind it.
    for (auto c = seekKind(cursor, kind); c.position < end.position; c = seekKind(c, kind)) {
        out.push_back(c.item().index);
        ++c.position;
    }
    return out;
}

// Steps 7 to 10 of an edit whose failures are no records: a failure or 23 only finalises.
void closeStep(ManipContext& context, const ChainLock& lock, Outcome& outcome, const InstanceRef& current) {
    // The outcome is changed in place: on this branch the caller gets back the instance the lock
    // started from, because no step was recorded for it. Any other outcome goes to finishStep with
    // the instance that acquireOp returned.
    if (!outcome.isSuccess() || outcome.code == static_cast<std::uint8_t>(Code::kNothingYet)) {
        outcome.instance = lock.original();
        tsplines_SurfManip_finalize(lock.operation);
        return;
    }
    detail::finishStep(context, lock, outcome, current, true);
}

// Drops the references pushed last, destroying them.
void popReferences(ManipContext& context, std::size_t count) {
    // Works from the back, so the references to drop must be the last ones added. Each is
    // destroyed before its handle leaves the list, and a count larger than the list just empties
    // it.
    for (std::size_t k = 0; k < count && !context.references.empty(); ++k) {
        tsplines_destroySurfRef(context.references.back());
        context.references.pop_back();
    }
}

// Appends `other` into `target`: the holder and the copied items follow onto the combined instance.
void appendInto(ManipContext& context, Surface& holder, std::vector<TopoItem>& copied,
                const InstanceRef& target, const InstanceRef& other) {
    // `copy` wraps the caller's vector, so the append can rewrite the indices and instances in
    // `copied` through the second reference. The caller must therefore read the indices only after
    // this function has returned.
    const Container<TopoItem> copy(copied);
    context.addReference(tsplines_createSurfRef_Surface(holder.instance.address()));
    context.addReference(tsplines_createSurfRef_Topo(copy.get()));
    const Outcome appended = FnCombine::append({target, other}, context, true);
    // Both references point at locals, `copy` here and `holder` in the driver, so they have to
    // leave the context before either goes out of scope. Dropping them ahead of the test covers
    // the throwing path too.
    popReferences(context, 2);
    if (!appended.isSuccess()) throw appended;
}

// The single-surface body of a library call on `instance`: lock, operation, call, close.
template <class Call>
Outcome onInstance(ManipContext& context, const InstanceRef& instance, Call&& call) {
    // A missing surface or operation is thrown, so callers need a try block around this helper. A
    // failing library code is not thrown: closeStep finalises the operation and the failure comes
    // back as the returned outcome.
    ChainLock lock(instance, &context);
    if (!lock.surface()) throw Outcome(Code::kSurfaceGone);
    // The operation exists only after acquireOp, so the test on it has to follow this line.
    const InstanceRef current = lock.acquireOp(0);
    if (!lock.operation) throw Outcome(Code::kNoOperation);
    Outcome outcome(call(lock.operation, lock));
    closeStep(context, lock, outcome, current);
    return outcome;
}

}  // namespace

// Answers the surface of a vertex item, or throws: the surface is tested first, then the kind,
// then whether the index exists, since the last test needs both others to hold.
InstanceRef vertexInstance(const TopoItem& item) {
    const ChainLock lock(item.instance);
    if (!lock.surface()) throw Outcome(Code::kSurfaceGone);
    if (item.kind != 3) throw Outcome(Code::kWrongKind);
    if (!tsplines_Vert_exists(lock.surface(), item.index)) throw Outcome(Code::kMissingItem);
    return item.instance;
}

// Demands that all items are edges of one surface. The first live group sets `answer`, so a second
// one finds it set and throws 15; a view without a live group ends in 23.
InstanceRef singleInstance(const TopoItemGroups& view) {
    InstanceRef answer;
    for (auto group = view.begin(); !group.atEnd(); group = TopoItemGroups::nextLiveGroup(group)) {
        if (answer.exists()) throw Outcome(std::uint8_t{15});
        const ChainLock lock(group.item().instance);
        detail::checkKinds(lock, group, {0});
        answer = group.item().instance;
    }
    if (!answer) throw Outcome(Code::kNothingYet);
    return answer;
}

// The vector lives on the heap and the table made with `true` marks it as owned, so the receiver
// must release it. The callers below do that by wrapping the result in a Container.
tsplines_Container indexContainerOfKind1(TopoItemGroups::Cursor cursor) {
    auto* out = new std::vector<std::uint32_t>(indicesOf(cursor, 1));
    return {vectorCallbacks<std::uint32_t>(true), out};
}

// ---- Merge and weld

Outcome FnMerge::mergeEdges(TopoItemSpan first, TopoItemSpan second, ManipContext context, bool libraryFirst,
                            bool librarySecond) {
    try {
        const TopoItemGroups a(first.items, first.count, true), b(second.items, second.count, true);
        const InstanceRef ia = singleInstance(a), ib = singleInstance(b);
        // The append may renumber the second surface's edges, and the caller's span is const
        // input, so a copy is registered to follow the change.
        std::vector<TopoItem> copied(second.items, second.items + second.count);
        Surface holder{ia};
        if (ia == ib) {
            // Edges of one surface need no append, and the copy then keeps the indices it was
            // given.
            context.validateRefs(ia);
        } else {
            context.validateRefsInList({ia, ib});
            appendInto(context, holder, copied, ia, ib);
        }
        std::vector<std::uint32_t> edgesA, edgesB;
        // The first surface is the target of the append, so its indices are taken straight from
        // the caller's items, while the second set comes from the copy. If the append turns edge 5
        // of the second surface into 105, `edgesB` gets 105.
        for (std::uint32_t k = 0; k < first.count; ++k) edgesA.push_back(first.items[k].index);
        for (const TopoItem& item : copied) edgesB.push_back(item.index);
        const Container<std::uint32_t> ca(edgesA), cb(edgesB);
        return onInstance(context, holder.instance, [&](tsplines_SurfManip op, const ChainLock&) {
            return tsplines_FnMerge_mergeEdges(op, ca.get(), cb.get(), libraryFirst, librarySecond);
        });
    } catch (const Outcome& thrown) {
        context.clear();
        return thrown;
    }
}

// Follows the same path as mergeEdges with one vertex on each side: check both, append the second
// surface into the first if they differ, then weld on the combined instance.
Outcome FnWeld::weldVertexPair(const TopoItem& first, const TopoItem& second, ManipContext context, bool flag,
                               std::uint8_t option) {
    try {
        const InstanceRef ia = vertexInstance(first), ib = vertexInstance(second);
        std::vector<TopoItem> copied{{second.instance, second.index, second.kind}};
        Surface holder{ia};
        if (ia == ib) {
            context.validateRefs(ia);
        } else {
            context.validateRefsInList({ia, ib});
            appendInto(context, holder, copied, ia, ib);
        }
        return onInstance(context, holder.instance, [&](tsplines_SurfManip op, const ChainLock& lock) {
            const std::uint32_t a = first.kind == 3 ? first.index : kNoIndex;
            // Both items are vertices here, since vertexInstance throws for any other kind. The
            // caller's index is only the starting value for `b`: the copied item has followed the
            // append, so its index wins whenever it names a vertex of the locked surface.
            std::uint32_t b = second.kind == 3 ? second.index : kNoIndex;
            if (copied.front().instance.exists() &&
                tsplines_Vert_exists(lock.surface(), copied.front().index))
                b = copied.front().index;
            return tsplines_FnWeld_hWeldVertsSym(op, a, b, flag, option);
        });
    } catch (const Outcome& thrown) {
        context.clear();
        return thrown;
    }
}

// The groups hold positions in `points`, not vertex indices, so the caller must map them back
// through a list of the same order. If the first and third point coincide, the group is made of 0
// and 2.
std::vector<std::vector<std::uint32_t>> SimpleMesh::getCoincidentVerts(
    const std::vector<tsplines_Point>& points, double tolerance) {
    std::vector<std::vector<std::uint32_t>> groups;
    if (points.empty()) return groups;
    // A Container wraps a vector that may be changed, so the const input is copied first.
    std::vector<tsplines_Point> input = points;
    const Container<tsplines_Point> in(input);
    const tsplines_Container out{IndexGroups::table(), &groups};
    tsplines_SimpleMesh_getCoincidentVerts(in.get(), tolerance, &out);
    return groups;
}

// Takes one of three ways: items of a single surface go straight to the library; items of several
// surfaces without coincident points change nothing; otherwise the surfaces that share a point are
// appended and then welded as one.
Outcome FnWeld::weldCoincidentVertices(TopoItemSpan items, double tolerance, ManipContext context,
                                       bool flag) {
    if (items.count == 0) return Outcome(Code::kNothingYet);
    try {
        context.validateRefsInGroups(items);
        const TopoItemGroups groups(items.items, items.count, false);
        // This view can show one surface in several groups, so each instance is looked up before
        // it is added. The loop also checks the kinds of all groups before the first edit starts.
        std::vector<InstanceRef> distinct;
        for (auto group = groups.begin(); !group.atEnd(); group = TopoItemGroups::nextLiveGroup(group)) {
            const ChainLock lock(group.item().instance);
            detail::checkKinds(lock, group, {3});
            if (std::find(distinct.begin(), distinct.end(), group.item().instance) == distinct.end())
                distinct.push_back(group.item().instance);
        }
        if (distinct.size() == 1) {
            Outcome total(Code::kNothingYet);
            for (auto group = groups.begin(); !group.atEnd(); group = TopoItemGroups::nextLiveGroup(group)) {
                const Container<std::uint32_t> vertices(indexContainerOfKind3(group));
                total =
                    onInstance(context, group.item().instance, [&](tsplines_SurfManip op, const ChainLock&) {
                        return tsplines_FnWeld_hWeldCoincidentVerts(op, tolerance, vertices.get(), flag);
                    });
            }
            return total;
        }
        // Vertices of several surfaces: the points of all, then the surfaces that coincident points join.
        std::vector<tsplines_Point> points;
        std::vector<TopoItem> copied(items.items, items.items + items.count);
        // Entry k of `points` has to belong to entry k of `copied`, because the groups found later
        // are positions in both. A vertex that cannot be read therefore still gets a point, all
        // zeros with weight 0, instead of being skipped.
        for (const TopoItem& item : copied) {
            const ChainLock lock(item.instance);
            tsplines_Point p{0, 0, 0, 0};
            if (!lock.surface() || !tsplines_Vert_exists(lock.surface(), item.index) ||
                !tsplines_FnGrip_getVertPoint(lock.surface(), item.index, &p))
                p = {0, 0, 0, 0};
            points.push_back(p);
        }
        const auto found = SimpleMesh::getCoincidentVerts(points, tolerance);
        if (found.empty()) {
            // Each surface is entered as its own replacement, so the context has an entry for it
            // although nothing was edited.
            for (const InstanceRef& instance : distinct) context.addReplacement(instance, instance);
            return Outcome(Code::kUnchanged);
        }
        // Every surface that a group touches joins the first one touched.
        std::vector<InstanceRef> joined;
        // Surfaces come in the order they are first touched, and the front one becomes the target.
        // With items 0, 1, 2 on surfaces A, B, C and one group {0, 2}, `joined` is {A, C} and B is
        // left alone.
        for (const auto& group : found)
            for (const std::uint32_t at : group)
                if (std::find(joined.begin(), joined.end(), copied[at].instance) == joined.end())
                    joined.push_back(copied[at].instance);
        Surface holder{joined.front()};
        if (joined.size() > 1) {
            const Container<TopoItem> copy(copied);
            context.addReference(tsplines_createSurfRef_Surface(holder.instance.address()));
            context.addReference(tsplines_createSurfRef_Topo(copy.get()));
            // Checking is off for the append alone and is switched on again before the result is
            // tested, so the throw below never leaves it off.
            context.checking = false;
            const Outcome appended = FnCombine::append(joined, context, true);
            context.checking = true;
            popReferences(context, 2);
            if (!appended.isSuccess()) throw appended;
        }
        // Read after the append, when the copied items carry the numbers of the combined surface.
        // The groups are flattened into one list, {0, 2} and {1, 3} giving the vertices of items
        // 0, 2, 1, 3, and the tolerance goes along with it to the weld.
        std::vector<std::uint32_t> indices;
        for (const auto& group : found)
            for (const std::uint32_t at : group)
                indices.push_back(copied[at].kind == 3 ? copied[at].index : kNoIndex);
        const Container<std::uint32_t> vertices(indices);
        return onInstance(context, holder.instance, [&](tsplines_SurfManip op, const ChainLock&) {
            return tsplines_FnWeld_hWeldCoincidentVerts(op, tolerance, vertices.get(), flag);
        });
    } catch (const Outcome& thrown) {
        context.clear();
        return thrown;
    }
}

Outcome FnWeld::unweldSym(TopoItemSpan items, ManipContext context) {
    return editGroups(items, std::move(context), kRepairAfter, {0, 3},
                      [](tsplines_SurfManip op, const ChainLock&, TopoItemGroups::Cursor group) {
                          const Container<std::uint32_t> edges(indexContainerOfKind0(group));
                          const Container<std::uint32_t> vertices(indexContainerOfKind3(group));
                          // 23 marks a set that is absent from the group; a set that is present
                          // turns its bool into 1 or 16. One absent set leaves the answer to the
                          // other, and two absent sets give 23.
                          std::uint8_t e = 23, v = 23;
                          if (!edges.vector().empty())
                              e = tsplines_FnWeld_unweldSym_EdgeSet(op, edges.get()) ? 1 : 16;
                          if (!vertices.vector().empty())
                              v = tsplines_FnWeld_unweldSym_VertSet(op, vertices.get()) ? 1 : 16;
                          if (e == 23) return v;
                          if (v == 23 || v == e) return e;
                          // Reached only when one set gave 1 and the other 16, so a half-done
                          // group answers 16. The braces keep the type std::uint8_t, which all
                          // returns of the lambda must share.
                          return tsplines_Outcome_isSuccess(e) && tsplines_Outcome_isSuccess(v)
                                     ? std::uint8_t{1}
                                     : std::uint8_t{16};
                      });
}

// ---- Topology queries and whole-surface edits

std::vector<TopoItem> FnTopology::getGrips(const std::vector<TopoItem>& items) {
    std::vector<TopoItem> answer;
    if (items.empty()) return answer;
    try {
        const TopoItemGroups groups(items.data(), items.size(), true);
        for (auto group = groups.begin(); !group.atEnd(); group = TopoItemGroups::nextLiveGroup(group)) {
            const ChainLock lock(group.item().instance);
            detail::checkKinds(lock, group, {});
            const Container<IndexKind> pairs(indexContainer(group));
            // Wraps the same vector for each group, so the grips of later groups are added behind
            // the earlier ones.
            const Container<TopoItem> out(answer);
            tsplines_FnTopology_getGrips(lock.surface(), pairs.get(), out.get());
        }
    } catch (const Outcome&) {
        // All or nothing: one bad group also discards the grips of the groups before it. An empty
        // answer can thus mean no items, no grips or a failure.
        answer.clear();
    }
    return answer;
}

Outcome FnTopology::makeUniform(Surface& surface, ManipContext context) {
    try {
        // Registers the caller's own instance, so that `surface` can follow the edit.
        context.addReference(tsplines_createSurfRef_Surface(surface.instance.address()));
        context.validateRefs(surface.instance);
        return onInstance(context, surface.instance, [](tsplines_SurfManip op, const ChainLock& lock) {
            // Pending knot changes are flushed before the surface is read and its intervals are
            // overwritten. The knot repair comes last, once every edge has its new interval, and
            // its result alone decides between 1 and 16.
            tsplines_FnUserKnots_flushKnots(op);
            const tsplines_TSplineSurface s = lock.surface();
            const std::uint32_t end = tsplines_TSplineSurface_topoEnd(s, 0);
            // Indices run up to the end value but may have gaps, so each is tested. With an end of
            // 5 and no edge 2, the edges 0, 1, 3 and 4 get the interval 1.0.
            for (std::uint32_t e = 0; e < end; ++e)
                if (tsplines_Edge_exists(s, e)) tsplines_FnTopology_setInterval(op, e, 1.0);
            return tsplines_FnRepair_repairKnots(op) ? std::uint8_t{1} : std::uint8_t{16};
        });
    } catch (const Outcome& thrown) {
        context.clear();
        return thrown;
    }
}

// `output` may be null, in which case the new faces go into a local list and are dropped. A given
// list is not cleared: new faces are added behind what it holds.
Outcome FnTopology::increaseFaceSpans(TopoItemSpan items, int spans1, int spans2, bool flag,
                                      std::vector<TopoItem>* output, ManipContext context) {
    std::vector<TopoItem> own;
    std::vector<TopoItem>* out = output ? output : &own;
    // The library fills the output while it reads the input: never the same storage.
    std::vector<TopoItem> input;
    if (items.count && out->data() == items.items) {
        input.assign(items.items, items.items + items.count);
        // The span is a by-value parameter, so only this function sees it moved to the copy.
        // Without the copy, growth of the output could reallocate the very items being read.
        items.items = input.data();
    }
    const Container<TopoItem> newFaces(*out);
    return editGroups(items, std::move(context), kRepairAfter, {1},
                      [&](tsplines_SurfManip op, const ChainLock& lock, TopoItemGroups::Cursor group) {
                          const Container<std::uint32_t> faces(indexContainerOfKind1(group));
                          // Only entries from here on belong to this group. With 4 items present
                          // and 2 added, the loop sets the instance of entries 4 and 5 and leaves
                          // those of earlier groups alone.
                          const std::size_t before = out->size();
                          const std::uint8_t code = tsplines_FnTopology_increaseFaceSpans(
                              op, faces.get(), spans1, spans2, flag, newFaces.get());
                          // The library names the faces by index: they lie on the instance being edited.
                          for (std::size_t k = before; k < out->size(); ++k)
                              (*out)[k].instance = lock.instance();
                          return code;
                      });
}

namespace {
// The common body of both thicken forms: `byDistance` tells the library how to read `vector`, and
// the surface is registered as a reference before the checks so that the caller's instance can
// follow.
Outcome thickenWith(Surface& surface, std::uint8_t option, bool byDistance, const tsplines_Point& vector,
                    ManipContext context, double value) {
    try {
        context.addReference(tsplines_createSurfRef_Surface(surface.instance.address()));
        context.validateRefs(surface.instance);
        return onInstance(context, surface.instance, [&](tsplines_SurfManip op, const ChainLock&) {
            return tsplines_FnThicken_thickenSurface(op, option, byDistance, &vector, value);
        });
    } catch (const Outcome& thrown) {
        context.clear();
        return thrown;
    }
}
}  // namespace

Outcome FnThicken::thickenByDistance(Surface& surface, std::uint8_t option, double distance,
                                     ManipContext context, double value) {
    // The distance travels in the third component, so 2.5 is passed as {0, 0, 2.5, 0}. The
    // temporary lives until the call has returned, which is as long as thickenWith uses it.
    return thickenWith(surface, option, true, {0, 0, distance, 0}, std::move(context), value);
}

Outcome FnThicken::thickenAlongVector(Surface& surface, std::uint8_t option, const tsplines_Point& vector,
                                      ManipContext context, double value) {
    return thickenWith(surface, option, false, vector, std::move(context), value);
}

// ---- Points

namespace {
/// What a position denotes: 3 a vertex, 0 an edge point, 1 a face point, kNoIndex nothing.
std::uint32_t kindOf(const SurfacePos& p) { return SurfacePos::toTopoItem(p).second; }
}  // namespace

// Copies the parameters and index of each position in the group, keeping their order. The instance
// is left out because the library call gets its surface through the operation.
tsplines_Container positionContainer(SurfPosGroups::Cursor cursor) {
    auto* out = new std::vector<tsplines_PosPart>;
    const auto end = SurfPosGroups::nextGroup(cursor);
    for (auto c = cursor; c.position < end.position; ++c.position) {
        const SurfacePos& p = c.item();
        out->push_back({p.s, p.t, p.index, p.aux});
    }
    return {vectorCallbacks<tsplines_PosPart>(true), out};
}

Outcome FnInsertPoint::cutSurface(const std::vector<SurfacePos>& positions, ManipContext context) {
    try {
        context.validateRefsInPositions(positions);
        Outcome total(Code::kNothingYet);
        const SurfPosGroups groups(positions.data(), positions.size(), true);
        for (auto group = groups.begin(); !group.atEnd(); group = SurfPosGroups::nextLiveGroup(group)) {
            {
                // The inner block ends this lock before onInstance takes its own on the same
                // instance. Each group is checked just before its own cut, so a bad position in a
                // later group is met after earlier groups have been cut.
                const ChainLock read(group.item().instance);
                if (!read.surface()) throw Outcome(Code::kSurfaceGone);
                const auto end = SurfPosGroups::nextGroup(group);
                for (auto c = group; c.position < end.position; ++c.position) {
                    const std::uint32_t kind = kindOf(c.item());
                    // Only edge points and vertices can be cut through; a face point and a
                    // position that denotes nothing both give 25.
                    if (kind != 0 && kind != 3) throw Outcome(Code::kWrongKind);
                    if (!tsplines_TSplineSurface_exists(read.surface(), c.item().index, kind))
                        throw Outcome(Code::kMissingItem);
                }
            }
            const Container<tsplines_PosPart> list(positionContainer(group));
            Outcome part =
                onInstance(context, group.item().instance, [&](tsplines_SurfManip op, const ChainLock&) {
                    return tsplines_FnInsertPoint_cutSurface(op, list.get());
                });
            // A group that fails ends the cut.
            if (!part.isSuccess()) throw part;
            total.addPartial(part);
        }
        return total;
    } catch (const Outcome& thrown) {
        context.clear();
        return thrown;
    }
}

// Position k and edge list k belong together, hence 26 for different lengths. Everything must lie
// on one surface, since a single library call gets all the positions; another instance among
// positions or edges gives 15.
Outcome FnInsertPoint::insertPointsExact(const std::vector<SurfacePos>& positions,
                                         const std::vector<std::vector<TopoItem>>& edgeLists,
                                         ManipContext context) {
    if (positions.size() != edgeLists.size()) return Outcome(std::uint8_t{26});
    if (positions.empty()) return Outcome(Code::kNothingYet);
    try {
        context.validateRefsInPositions(positions);
        const InstanceRef instance = positions.front().instance;
        for (const SurfacePos& p : positions)
            if (!(p.instance == instance)) throw Outcome(std::uint8_t{15});
        if (!instance.exists()) throw Outcome(Code::kSurfaceGone);
        std::vector<std::uint32_t> edges;
        std::vector<double> params;
        std::vector<tsplines_ItemList> lists;
        {
            const ChainLock read(instance);
            read.validatePositions(positions, 0);
            for (std::size_t i = 0; i < positions.size(); ++i) {
                // A position that is no edge point still fills its slot, with kNoIndex, so that
                // `edges`, `params` and `lists` keep the same length and order.
                edges.push_back(kindOf(positions[i]) == 0 ? positions[i].index : kNoIndex);
                params.push_back(positions[i].s);
                for (const TopoItem& item : edgeLists[i])
                    if (!(item.instance == instance)) throw Outcome(std::uint8_t{15});
                const TopoItemGroups groups(edgeLists[i].data(), edgeLists[i].size(), true);
                for (auto g = groups.begin(); !g.atEnd(); g = TopoItemGroups::nextLiveGroup(g)) {
                    const ChainLock lock(g.item().instance);
                    detail::checkKinds(lock, g, {0});
                }
                // Each entry points into the caller's vector and copies nothing, so `edgeLists`
                // must stay unchanged until the library call is over. The cast relies on TopoItem
                // having the same layout as tsplines_TopoItem.
                lists.push_back(
                    {reinterpret_cast<const tsplines_TopoItem*>(edgeLists[i].data()), edgeLists[i].size()});
            }
        }
        const Container<tsplines_ItemList> across(lists);
        return onInstance(context, instance, [&](tsplines_SurfManip op, const ChainLock&) {
            return tsplines_FnInsertPoint_insertPointsExact(
                op, edges.data(), params.data(), static_cast<std::uint32_t>(edges.size()), across.get());
        });
    } catch (const Outcome& thrown) {
        context.clear();
        return thrown;
    }
}

// ---- Edge rings

FnInsertEdge::~FnInsertEdge() {
    if (object) tsplines_destroyFnInsertEdge(object);
}

// Accepts exactly one surface, with either edges or faces. The instance is reset first and set by
// the first group, so that a second group is recognised by it and gives 26, as does a mix of both
// kinds.
Outcome FnInsertEdge::setSelection(FnInsertEdge& holder, TopoItemSpan items) {
    holder.instance = InstanceRef();
    Outcome result(Code::kNothingYet);
    try {
        const TopoItemGroups groups(items.items, items.count, true);
        for (auto group = groups.begin(); !group.atEnd(); group = TopoItemGroups::nextLiveGroup(group)) {
            if (holder.instance) throw Outcome(std::uint8_t{26});
            holder.instance = group.item().instance;
            const ChainLock lock(holder.instance);
            detail::checkKinds(lock, group, {0, 1});
            if (!indicesOf(group, 0).empty() && !indicesOf(group, 1).empty()) throw Outcome(std::uint8_t{26});
            if (holder.object) tsplines_destroyFnInsertEdge(holder.object);
            holder.object = tsplines_createFnInsertEdge(lock.surface());
            const Container<IndexKind> pairs(indexContainer(group));
            result = Outcome(tsplines_FnInsertEdge_setSelection(holder.object, pairs.get()));
            if (!result.isSuccess()) throw result;
        }
        return result;
    } catch (const Outcome& thrown) {
        holder.instance = InstanceRef();
        if (holder.object) tsplines_destroyFnInsertEdge(holder.object);
        // Cleared so that neither the destructor nor the next selection destroys the same object
        // again.
        holder.object = 0;
        return thrown;
    }
}

// Needs the object that setSelection made. The instance checked and locked is the one kept in the
// holder, not one passed by the caller.
Outcome FnInsertEdge::performInsertion(FnInsertEdge& holder, bool useParameter, bool bothSides, bool flag,
                                       double parameter, ManipContext context) {
    if (!holder.object) return Outcome(Code::kNoHistory);
    try {
        context.validateRefs(holder.instance);
        // The range is open: 0.5 passes, while 1.0 and -1.0 give 6. Written as a negated test it
        // also rejects NaN, for which both comparisons are false. Without `useParameter` the value
        // is not tested.
        if (useParameter && !(parameter > -1.0 && parameter < 1.0)) throw Outcome(Code::kBadInput);
        ChainLock lock(holder.instance, &context);
        if (!lock.surface()) throw Outcome(Code::kSurfaceGone);
        const InstanceRef current = lock.acquireOp(0);
        tsplines_FnInsertEdge_setBothSides(holder.object, bothSides);
        if (!lock.operation) throw Outcome(Code::kNoOperation);
        Outcome outcome(tsplines_FnInsertEdge_performInsertion(holder.object, lock.operation, useParameter,
                                                               flag, parameter));
        closeStep(context, lock, outcome, current);
        if (outcome.isSuccess()) {
            holder.applied = true;
            // The edit moved the surface on to a new instance, and later calls on this holder must
            // start from that one.
            holder.instance = lock.instance();
        }
        return outcome;
    } catch (const Outcome& thrown) {
        context.clear();
        return thrown;
    }
}

Outcome FnInsertEdge::getPreviewCurves(const FnInsertEdge& holder, bool bothSides, bool positive,
                                       double parameter, std::vector<tsplines_Point>& points,
                                       std::vector<std::uint32_t>& offsets) {
    // Cleared before the first return, so a holder without an object never leaves old points or
    // offsets behind.
    points.clear(), offsets.clear();
    if (!holder.object) return Outcome(Code::kNoHistory);
    // The setting lives in the library object, so this changes it even through a const holder. For
    // that reason the previews and the insertion each set it anew before their call.
    tsplines_FnInsertEdge_setBothSides(holder.object, bothSides);
    const ChainLock read(holder.instance);
    const Container<tsplines_Point> p(points);
    const Container<std::uint32_t> o(offsets);
    return Outcome(
        tsplines_FnInsertEdge_getPreviewCurves(holder.object, positive, parameter, p.get(), o.get()));
}

Outcome FnInsertEdge::getPreviewLines(const FnInsertEdge& holder, bool bothSides, bool positive,
                                      double parameter, std::vector<tsplines_Point>& points) {
    points.clear();
    if (!holder.object) return Outcome(Code::kNoHistory);
    tsplines_FnInsertEdge_setBothSides(holder.object, bothSides);
    // Held until the return value has been computed, so the surface stays locked while the library
    // reads it.
    const ChainLock read(holder.instance);
    const Container<tsplines_Point> p(points);
    return Outcome(
        tsplines_FnInsertEdge_getPreviewLines(holder.object, false, positive, parameter, true, p.get()));
}

// ---- Extrusion

void FnExtrude::release() {
    // The lists are emptied after the objects are destroyed, so a second release finds nothing to
    // free.
    for (const tsplines_FnExtrude object : objects)
        if (object) tsplines_destroyFnExtrude(object);
    objects.clear();
    instances.clear();
}

namespace {
// Runs one extrusion for each surface group. Each group gets its own library object, which stays
// in `fn` together with its instance after the call, until FnExtrude::release destroys it.
template <class Call>
Outcome extrudeGroups(FnExtrude& fn, TopoItemSpan items, ManipContext context, std::uint32_t kind,
                      Call&& call) {
    if (items.count == 0) return Outcome(Code::kNothingYet);
    try {
        context.validateRefsInGroups(items);
        Outcome total(Code::kNothingYet);
        const TopoItemGroups groups(items.items, items.count, true);
        for (auto group = groups.begin(); !group.atEnd(); group = TopoItemGroups::nextLiveGroup(group)) {
            ChainLock lock(group.item().instance, &context);
            detail::checkKinds(lock, group, {kind});
            const InstanceRef current = lock.acquireOp(0);
            fn.instances.push_back(current);
            if (!lock.operation) throw Outcome(Code::kNoOperation);
            // The object is made on the mutable surface, so it comes after acquireOp and the test
            // that an operation exists.
            fn.objects.push_back(tsplines_createFnExtrude(tsplines_ChainLock_mutableSurface(lock.lock),
                                                          fn.firstFlag, fn.secondFlag));
            const Container<std::uint32_t> indices(kind == 0 ? indexContainerOfKind0(group)
                                                             : indexContainerOfKind1(group));
            Outcome outcome(call(fn.objects.back(), lock.operation, indices.get()));
            closeStep(context, lock, outcome, current);
            // Unlike in cutSurface, a library failure is not thrown here: it is added to the total
            // and the next group still runs.
            total.addPartial(outcome);
        }
        return total;
    } catch (const Outcome& thrown) {
        context.clear();
        return thrown;
    }
}
}  // namespace

Outcome FnExtrude::extrudeEdgesSym(FnExtrude& fn, TopoItemSpan items, ManipContext context,
                                   std::vector<std::vector<TopoItem>>* rows, std::uint32_t mode) {
    // Built even when `rows` is null, but passed on only when there are rows to fill.
    // ItemRows::add then splits the items the library reports into rows.
    const tsplines_Container out{ItemRows::table(), rows};
    return extrudeGroups(
        fn, items, std::move(context), 0,
        [&](tsplines_FnExtrude object, tsplines_SurfManip op, const tsplines_Container* edges) {
            return tsplines_FnExtrude_extrudeEdgesSym(object, op, edges, mode, -1.0, rows ? &out : nullptr);
        });
}

Outcome FnExtrude::extrudeFacesSym(FnExtrude& fn, TopoItemSpan items, ManipContext context,
                                   std::uint32_t mode) {
    return extrudeGroups(
        fn, items, std::move(context), 1,
        [&](tsplines_FnExtrude object, tsplines_SurfManip op, const tsplines_Container* faces) {
            return tsplines_FnExtrude_extrudeFacesSym(object, op, faces, mode, -1.0, nullptr);
        });
}

}  // namespace tspline
