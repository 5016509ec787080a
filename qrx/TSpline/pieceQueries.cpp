/*
 * Answers questions about the lumps, neighbours, reflections and named sets of a free-form
 * surface, and fills the named sets. Many of the public functions only choose an element kind, 0
 * for edges, 1 for faces and 3 for vertices, and pass it to the helper that does the work for all
 * three. Queries on a body fetch its surface and lock it in `readBody`, while those on a surface
 * mostly go through `lockOf`; the lump queries then build a `Split` on that lock. Nothing is kept
 * between calls, so each answer reflects the surface as it stands at that moment.
 */
#include "qrx/TSpline/pieceQueries.h"

#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "platform/tspline/edits.h"
#include "platform/tspline/hull.h"
#include "platform/tspline/moves.h"
#include "platform/tspline/topology.h"
#include "qrx/TSpline/conversions.h"
#include "qrx/TSpline/surfaceStore.h"
#include "qrx/TSpline/topologyQueries.h"

namespace TSWrapper {

namespace {

using tspline::kNoIndex;

/// The lumps of a locked surface.
struct Split {
    // The splitter is built from the locked surface, so the lock has to outlive it; callers
    // therefore declare the lock first and the `Split` after it.
    explicit Split(const tspline::ChainLock& lock) : object(lock.surface()) {}
    std::uint32_t lumpOf(const tspline::ChainLock& lock, std::uint32_t index, std::uint32_t kind) const {
        // The existence test comes before the colour is asked for, so a deleted or out-of-range
        // index ends here as "no lump".
        if (!object || !lock.exists(index, kind)) return kNoIndex;
        const std::uint32_t colour = tsplines_FnSplit_getColor(object.handle(), index, kind);
        // Colours count from 1 and 0 means uncoloured, while lump ids count from 0: colour 3 is
        // lump 2, and colour 0 becomes 0xFFFFFFFF instead of wrapping round through the
        // subtraction.
        return colour == 0 ? kNoIndex : colour - 1;
    }
    std::uint32_t count() const { return object ? tsplines_FnSplit_surfaceCount(object.handle()) : 0; }
    tspline::FnSplit object;
};

// A null surface yields a lock on an empty instance reference, so callers that have not tested the
// pointer don't dereference it; they test `lock.surface()` or the split object instead.
tspline::ChainLock lockOf(tspline::Surface* surface) {
    return tspline::ChainLock(surface ? surface->instance : tspline::InstanceRef{});
}

// The id 0xFFFFFFFF answers 0 without taking a lock, whereas an id that names no existing element
// answers 0xFFFFFFFF through `lumpOf`.
std::uint32_t lumpId(tspline::Surface* surface, std::uint32_t id, std::uint32_t kind) {
    if (id == kNoIndex) return 0;
    const tspline::ChainLock lock = lockOf(surface);
    const Split split(lock);
    return split.lumpOf(lock, id, kind);
}

// Walks the elements by ascending id and opens a new group whenever a lump is met for the first
// time. If edges 0 and 1 are in lump 1 and edge 2 is in lump 0, empty `groups` become {0, 1} and
// {2}, and asking for edge 2 sets `lumpIndex` to 1: it is a position in `groups`, not a lump id. A
// null surface leaves all three outputs untouched.
void propagate(tspline::Surface* surface, std::uint32_t id, std::uint32_t kind, std::uint32_t& lumpIndex,
               std::uint32_t& lumpCount, GqArray<TSplineIdArray>& groups) {
    if (!surface) return;
    const tspline::ChainLock lock = lockOf(surface);
    const Split split(lock);
    // Set before the id is looked at, so a caller can pass 0xFFFFFFFF just to learn the count;
    // `lumpIndex` and `groups` then stay as they were.
    lumpCount = split.count();
    if (id == kNoIndex) return;
    const std::uint32_t given = split.lumpOf(lock, id, kind);
    // Maps a lump id to its position in `groups`. Elements in no lump share the key 0xFFFFFFFF and
    // so end up together in one group of their own.
    std::map<std::uint32_t, int> position;
    const tspline::ChainLock further = lock.clone();
    const tsplines_TSplineSurface s = further.surface();
    // `topoEnd` bounds the indices and does not count the elements: there can be gaps below it,
    // which is why the loop tests each index for existence.
    const std::uint32_t end = s ? tsplines_TSplineSurface_topoEnd(s, kind) : 0;
    for (std::uint32_t i = 0; i < end; ++i) {
        if (!tsplines_TSplineSurface_exists(s, i, kind)) continue;
        const std::uint32_t lump = split.lumpOf(lock, i, kind);
        auto at = position.find(lump);
        if (at == position.end()) {
            // The new group goes at the end and its position is taken from the length afterwards,
            // so groups the caller already had in the array are neither mixed with the new ones
            // nor renumbered.
            groups.insertAt(groups.length(), TSplineIdArray(0, 8));
            at = position.emplace(lump, groups.length() - 1).first;
        }
        groups[at->second].append(i);
    }
    // `try_emplace` leaves a known lump's position alone and supplies 0 only when the given
    // element's lump was never met.
    const auto found = position.try_emplace(given, 0).first;
    lumpIndex = static_cast<std::uint32_t>(found->second);
}

std::uint32_t neighbours(tspline::Surface* surface, std::uint32_t id, std::uint32_t kind, TSplineIdArray& ids,
                         bool edgeNeighboursExcluded) {
    // Emptied ahead of the null test, so a null surface also leaves an empty array to go with the
    // 0 it answers.
    ids.setLogicalLength(0);
    if (!surface) return 0;
    const tspline::TopoItem given{surface->instance, id, kind};
    for (const tspline::TopoItem& n : tspline::FnTopology::getNeighbors({1, &given})) {
        // On a regular grid an inner face touches eight others; four of them share an edge with it
        // and are dropped here, which leaves the four that meet it only at a corner.
        if (edgeNeighboursExcluded) {
            const tspline::EdgeRef shared = tspline::FnTopology::getSharedEdge(given, n);
            if (shared.instance.exists()) {
                const tspline::ChainLock lock(shared.instance);
                // A neighbour is skipped only if the shared edge really exists in its instance; a
                // reference to an instance alone is not enough, and the neighbour is then kept.
                if (lock.exists(shared.index, 0)) continue;
            }
        }
        ids.append(n.index);
    }
    return static_cast<std::uint32_t>(ids.length());
}

/// `read(lock)` under a read lock of the body's surface; `none` without one.
template <class R, class Read>
R readBody(const QRxBODY& body, R none, Read&& read) {
    // `R` is deduced from `none`, so the result of `read` is converted to that type. The lock
    // lives until `read` has returned, which means `read` must not hand out anything that depends
    // on it.
    tspline::Surface* surface = GetTSplineSurface(body);
    if (!surface) return none;
    const tspline::ChainLock lock(surface->instance);
    return read(lock);
}

using SymmetricOf = bool (*)(tsplines_TSplineSurface, std::uint32_t, std::uint32_t*, std::uint32_t,
                             std::uint32_t*);

// Collects the images in a set, which sorts them and removes repeats, then appends all but the
// element itself. For element 3 and the answers 7, 3, 7 only 7 is appended.
bool symmetric(const QRxBODY& body, std::uint32_t id, std::uint32_t kind, SymmetricOf ask,
               TSplineIdArray& mirrors) {
    return readBody(body, false, [&](const tspline::ChainLock& lock) {
        std::set<std::uint32_t> ids;
        if (lock.exists(id, kind)) {
            tspline::IndexList list;
            list.fill([&](std::uint32_t* to, std::uint32_t* count) {
                return ask(lock.surface(), id, to, *count, count);
            });
            ids.insert(list.begin(), list.end());
        }
        // An element that does not exist is never asked about and arrives here with an empty set,
        // as does one for which the query found nothing.
        if (ids.empty()) return false;
        for (const std::uint32_t m : ids)
            if (m != id) mirrors.append(m);
        return mirrors.length() > 0;
    });
}

/// Whether an element lies on a symmetry plane; false where the check fails.
bool onBorder(const QRxBODY& body, std::uint32_t id, std::uint32_t kind) {
    return readBody(body, false, [&](const tspline::ChainLock& lock) {
        return tspline::CFnSymmetry::isOnBorder(lock, id, kind);
    });
}

bool isolated(const tspline::ChainLock& lock, std::uint32_t reflection, std::uint32_t id,
              std::uint32_t kind) {
    return tspline::CFnSymmetry::isIsolated(lock, reflection, id, kind);
}

// An element counts as bound by the reflection when it exists and is not isolated from it. A
// reflection number at or past the count, or a null surface, appends nothing.
void reflectionOf(tspline::Surface* surface, std::uint32_t reflection, std::uint32_t kind,
                  TSplineIdArray& ids) {
    const tspline::ChainLock lock = lockOf(surface);
    const tsplines_TSplineSurface s = lock.surface();
    if (!s || reflection >= tsplines_CFnSymmetry_reflectionCount(s)) return;
    const tspline::ChainLock further = lock.clone();
    const std::uint32_t end = tsplines_TSplineSurface_topoEnd(further.surface(), kind);
    for (std::uint32_t i = 0; i < end; ++i)
        if (tsplines_TSplineSurface_exists(further.surface(), i, kind) &&
            !isolated(lock, reflection, i, kind))
            ids.append(i);
}

// The set is looked up by name and kind together, so the same name asked for with another kind is
// a separate lookup. False means that no such set was found; an existing set without members
// answers true and appends nothing.
bool readSet(tspline::Surface* surface, const char* name, std::uint32_t kind, TSplineIdArray& ids) {
    if (!surface || !name) return false;
    const tspline::ChainLock lock = lockOf(surface);
    const tsplines_TSplineSurface s = lock.surface();
    if (!s) return false;
    const std::uint32_t set = tsplines_FnGeometrySet_getSetIndex(s, name, std::strlen(name), kind);
    if (set == kNoIndex) return false;
    std::vector<tspline::TopoItem> items;
    const tspline::Container<tspline::TopoItem> container(items);
    tsplines_FnGeometrySet_getItems(s, set, container.get());
    // A member of another kind still takes up a place in the output, so positions in `ids` keep
    // matching the members of the set.
    for (const tspline::TopoItem& item : items) ids.append(item.kind == kind ? item.index : kNoIndex);
    return true;
}

// Replaces the members of the set instead of adding to them. The clearing, the creation and the
// adding all receive the reader lock held here, so `lock` has to stay alive until the last of them
// is done.
bool tag(tspline::Surface* surface, const char* name, std::uint32_t kind, const TSplineIdArray& ids) {
    if (!surface || !name) return false;
    tspline::ChainLock lock = lockOf(surface);
    if (lock.surface()) {
        const std::uint32_t existing =
            tsplines_FnGeometrySet_getSetIndex(lock.surface(), name, std::strlen(name), kind);
        // Old members go first; otherwise an element missing from the new ids would stay tagged.
        if (existing != kNoIndex)
            tspline::FnGeometrySet::clearSet(surface, existing, tspline::ManipContext::forReader(&lock.lock));
    }
    const std::uint32_t set =
        tspline::FnGeometrySet::createSet(surface, name, kind, tspline::ManipContext::forReader(&lock.lock));
    if (set == kNoIndex) return false;
    std::vector<tspline::TopoItem> items;
    for (const std::uint32_t id : ids)
        if (id != kNoIndex) items.push_back({surface->instance, id, kind});
    // Tagging with no usable ids is a success that leaves the set empty: {4, 0xFFFFFFFF, 9} adds 4
    // and 9, while {0xFFFFFFFF} adds nothing and answers true.
    if (items.empty()) return true;
    const tsplines_SurfRef refs[2] = {tsplines_createSurfRef_Surface(surface->instance.address()),
                                      tsplines_createSurfRef_Reader(&lock.lock)};
    const tspline::Outcome added = tspline::FnGeometrySet::addItem(
        surface, set, {static_cast<std::uint32_t>(items.size()), items.data()},
        tspline::ManipContext::forRefs(refs, refs + 2));
    // Both references were created by hand and must be destroyed exactly once, after the edit that
    // uses them and on failure as well, hence before the outcome is returned.
    for (const tsplines_SurfRef ref : refs) tsplines_destroySurfRef(ref);
    return added.isSuccess();
}

}  // namespace

// ---- Lumps and neighbours

std::uint32_t GetLumpCount(tspline::Surface* surface) {
    const tspline::ChainLock lock = lockOf(surface);
    const Split split(lock);
    return split.count();
}
std::uint32_t GetEdgeLumpId(tspline::Surface* surface, std::uint32_t edge) {
    return lumpId(surface, edge, 0);
}
std::uint32_t GetFaceLumpId(tspline::Surface* surface, std::uint32_t face) {
    return lumpId(surface, face, 1);
}
std::uint32_t GetVertexLumpId(tspline::Surface* surface, std::uint32_t vertex) {
    return lumpId(surface, vertex, 3);
}

// Compares each later face with the first and stops at the first mismatch: lumps 2, 2, 5 give
// false at the third face. A null surface, an empty list or an id of 0xFFFFFFFF gives false too.
bool AllFacesInSameLump(tspline::Surface* surface, const TSplineIdArray& faces) {
    if (!surface || faces.isEmpty()) return false;
    const tspline::ChainLock lock = lockOf(surface);
    const Split split(lock);
    if (faces[0] == kNoIndex) return false;
    const std::uint32_t first = split.lumpOf(lock, faces[0], 1);
    for (int k = 1; k < faces.length(); ++k)
        if (faces[k] == kNoIndex || split.lumpOf(lock, faces[k], 1) != first) return false;
    return true;
}

void PropagateToLumpEdges(tspline::Surface* surface, std::uint32_t edge, std::uint32_t& lumpIndex,
                          std::uint32_t& lumpCount, GqArray<TSplineIdArray>& groups) {
    propagate(surface, edge, 0, lumpIndex, lumpCount, groups);
}
void PropagateToLumpFaces(tspline::Surface* surface, std::uint32_t face, std::uint32_t& lumpIndex,
                          std::uint32_t& lumpCount, GqArray<TSplineIdArray>& groups) {
    propagate(surface, face, 1, lumpIndex, lumpCount, groups);
}
void PropagateToLumpVertices(tspline::Surface* surface, std::uint32_t vertex, std::uint32_t& lumpIndex,
                             std::uint32_t& lumpCount, GqArray<TSplineIdArray>& groups) {
    propagate(surface, vertex, 3, lumpIndex, lumpCount, groups);
}

std::uint32_t GetNeighborFaces(tspline::Surface* surface, std::uint32_t face, TSplineIdArray& ids,
                               bool edgeNeighboursExcluded) {
    return neighbours(surface, face, 1, ids, edgeNeighboursExcluded);
}
std::uint32_t GetNeighborVertices(tspline::Surface* surface, std::uint32_t vertex, TSplineIdArray& ids,
                                  bool edgeNeighboursExcluded) {
    return neighbours(surface, vertex, 3, ids, edgeNeighboursExcluded);
}

// ---- Reflections

VEK::outcome GetAllSymPlanes(const QRxBODY& body, GqArray<GqGePlane*>& planes, GqArray<int>& reflections) {
    // Tested separately because `readBody` answers 0 both without a surface and after a full read;
    // a body without reflections is still a success with nothing appended.
    if (!GetTSplineSurface(body)) return VEK::outcome(VEK::error::kFailed);
    readBody(body, 0, [&](const tspline::ChainLock& lock) {
        const tsplines_TSplineSurface s = lock.surface();
        for (std::uint32_t r = 0; s && r < tsplines_CFnSymmetry_reflectionCount(s); ++r) {
            tspline::Plane plane;
            // The cast writes straight into `plane`, so `tspline::Plane` and `tsplines_Plane` must
            // keep the same layout.
            tsplines_CFnSymmetry_getReflectionPlane(s, r, reinterpret_cast<tsplines_Plane*>(&plane));
            planes.append(new GqGePlane(ToGqGePoint3d(plane.origin),
                                        GqGeVector3d(plane.normal.x, plane.normal.y, plane.normal.z)));
            // Appended in step with the plane, so equal positions belong together when both arrays
            // come in with equal lengths.
            reflections.append(static_cast<int>(r));
        }
        return 0;
    });
    return VEK::outcome(0);
}

bool HasSymmetry(const QRxBODY& body) {
    return readBody(body, false, [](const tspline::ChainLock& lock) {
        return lock.surface() && tsplines_CFnSymmetry_reflectionCount(lock.surface()) > 0;
    });
}

bool HasSymmetricEdge(const QRxBODY& body, std::uint32_t edge, TSplineIdArray& mirrors) {
    return symmetric(body, edge, 0, tsplines_getSymmEdges, mirrors);
}
bool HasSymmetricFace(const QRxBODY& body, std::uint32_t face, TSplineIdArray& mirrors) {
    return symmetric(body, face, 1, tsplines_getSymmFaces, mirrors);
}
bool HasSymmetricVertex(const QRxBODY& body, std::uint32_t vertex, TSplineIdArray& mirrors) {
    return symmetric(body, vertex, 3, tsplines_getSymmVerts, mirrors);
}

// Every face has to be isolated from every reflection; one bound pair is enough for false. Without
// reflections the answer is false, not vacuously true.
bool IsAllSymmetryIsolated(const QRxBODY& body) {
    return readBody(body, false, [&](const tspline::ChainLock& lock) {
        const std::uint32_t count = lock.surface() ? tsplines_CFnSymmetry_reflectionCount(lock.surface()) : 0;
        if (count == 0) return false;
        TSplineIdArray faces;
        GetAllFaces(body, faces);
        for (const std::uint32_t f : faces)
            for (std::uint32_t r = 0; r < count; ++r)
                if (!isolated(lock, r, f, 1)) return false;
        return true;
    });
}

bool IsEdgeOnSymmetryBorder(const QRxBODY& body, std::uint32_t edge) { return onBorder(body, edge, 0); }
bool IsFaceOnSymmetryBorder(const QRxBODY& body, std::uint32_t face) { return onBorder(body, face, 1); }
bool IsVertexOnSymmetryBorder(const QRxBODY& body, std::uint32_t vertex) { return onBorder(body, vertex, 3); }

void PropagateToReflectionEdges(tspline::Surface* surface, std::uint32_t reflection, TSplineIdArray& edges) {
    reflectionOf(surface, reflection, 0, edges);
}
void PropagateToReflectionFaces(tspline::Surface* surface, std::uint32_t reflection, TSplineIdArray& faces) {
    reflectionOf(surface, reflection, 1, faces);
}
void PropagateToReflectionVertices(tspline::Surface* surface, std::uint32_t reflection,
                                   TSplineIdArray& vertices) {
    reflectionOf(surface, reflection, 3, vertices);
}

// ---- Named sets

bool GetEdgesFromSet(tspline::Surface* surface, const char* name, TSplineIdArray& edges) {
    return readSet(surface, name, 0, edges);
}
bool GetFacesFromSet(tspline::Surface* surface, const char* name, TSplineIdArray& faces) {
    return readSet(surface, name, 1, faces);
}
bool GetVerticesFromSet(tspline::Surface* surface, const char* name, TSplineIdArray& vertices) {
    return readSet(surface, name, 3, vertices);
}
bool TagEdges(ObeDatabase*, tspline::Surface* surface, const char* name, const TSplineIdArray& edges) {
    return tag(surface, name, 0, edges);
}
bool TagFaces(ObeDatabase*, tspline::Surface* surface, const char* name, const TSplineIdArray& faces) {
    return tag(surface, name, 1, faces);
}
bool TagVertices(ObeDatabase*, tspline::Surface* surface, const char* name, const TSplineIdArray& vertices) {
    return tag(surface, name, 3, vertices);
}

}  // namespace TSWrapper
