/*
 * Answers queries about connected lumps, mirror images and named geometry sets, and edits those
 * sets. Lumps are computed once, when a split is created: faces that share a vertex are merged and
 * numbered, and the result is stored with its instance under a handle for later colour lookups.
 * The mirror and set queries keep no state of their own and read the surface afresh on each call.
 * Set edits check their arguments and then pass to the overloads that do the work.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "platform/tspline/detail/flatAccess.h"
#include "platform/tspline/engine/edits.h"
#include "platform/tspline/flatQueries.h"
#include "platform/tspline/items.h"

using namespace tsengine;
using tsflat::onElement;
using tsflat::onSurface;

namespace {

/// The lump colours of one instance: per face, and through the faces per vertex and edge.
struct Split {
    // Held so that ids are checked against the same mesh from which the colours were computed.
    std::shared_ptr<const Instance> instance;
    // Indexed by face id; faces that are not live keep 0, the answer for no lump.
    std::vector<std::uint32_t> faceColour;
    std::uint32_t count = 0;
};

// Merges faces with a disjoint-set forest, in which each face points towards the representative of
// its lump, then numbers the representatives from 1.
Split colour(std::shared_ptr<const Instance> instance) {
    Split split{std::move(instance), {}, 0};
    const Mesh& m = split.instance->data().mesh;
    std::vector<std::uint32_t> root(m.faces.size());
    std::iota(root.begin(), root.end(), 0u);
    // Each step points `f` at its grandparent before moving there, which shortens the chains for
    // later lookups.
    auto find = [&](std::uint32_t f) {
        while (root[f] != f) f = root[f] = root[root[f]];
        return f;
    };
    for (std::uint32_t v = 0; v < m.vertices.size(); ++v) {
        if (!m.vertices[v].live) continue;
        const auto faces = m.vertexFaces(v);
        // Linking the first face to each of the others is enough to join them all. Since vertices
        // do the joining, two pieces that touch at a single vertex form one lump.
        for (std::size_t k = 1; k < faces.size(); ++k) {
            const std::uint32_t a = find(faces[0]), b = find(faces[k]);
            // The lower id becomes the root, so a lump is represented by its lowest face. When
            // both are already the same root this changes nothing.
            root[std::max(a, b)] = std::min(a, b);
        }
    }
    split.faceColour.assign(m.faces.size(), 0);
    std::map<std::uint32_t, std::uint32_t> byRoot;
    for (std::uint32_t f = 0; f < m.faces.size(); ++f) {
        if (!m.faces[f].live) continue;
        // The number offered is used only if the root is new; a known root keeps its colour. With
        // faces 0 and 2 joined and 1 alone, the colours are 1, 2, 1.
        const auto [at, added] = byRoot.try_emplace(find(f), split.count + 1);
        if (added) ++split.count;
        split.faceColour[f] = at->second;
    }
    return split;
}

// Thread-safe store of immutable objects under handles that start at 1, so 0 can mean failure.
// Only the map is guarded: objects are const once added and can be read without the lock.
template <class Object>
struct Table {
    std::mutex mutex;
    std::map<std::uint64_t, std::shared_ptr<const Object>> objects;
    std::uint64_t next = 1;

    std::uint64_t add(Object object) {
        const std::lock_guard guard(mutex);
        objects[next] = std::make_shared<const Object>(std::move(object));
        return next++;
    }
    std::shared_ptr<const Object> find(std::uint64_t handle) {
        const std::lock_guard guard(mutex);
        const auto it = objects.find(handle);
        // Returns a shared copy, so an erase on another thread cannot end the object while it is
        // being read.
        return it == objects.end() ? nullptr : it->second;
    }
    void erase(std::uint64_t handle) {
        const std::lock_guard guard(mutex);
        objects.erase(handle);
    }
};

Table<Split>& splits() {
    static Table<Split>* t = new Table<Split>;
    return *t;
}

bool symmetricOf(tsplines_TSplineSurface surface, std::uint32_t index, Kind kind, std::uint32_t* out,
                 std::uint32_t capacity, std::uint32_t* count) {
    return tsflat::answerElementList(surface, index, kind, out, capacity, count, [&](const SurfaceData& d) {
        // The engine's orbit is sorted by id so that the answer does not depend on the order of
        // reflections: element 12 with mirrors 7 and 3 yields 3, 7, 12.
        std::vector<std::uint32_t> orbit = withMirrors(d, kind, {index});
        std::sort(orbit.begin(), orbit.end());
        return orbit;
    });
}

const GeometrySet* liveSet(const SurfaceData& d, std::uint32_t set) {
    // The range test has to come first. A set that is no longer live still has a slot in the
    // vector and is treated as absent.
    return set < d.sets.size() && d.sets[set].live ? &d.sets[set] : nullptr;
}

}  // namespace

// ---- Lumps

tsplines_FnSplit tsplines_createFnSplit(tsplines_TSplineSurface surface, int) {
    auto instance = tsflat::instanceOf(surface);
    return instance ? splits().add(colour(std::move(instance))) : 0;
}

void tsplines_destroyFnSplit(tsplines_FnSplit split) { splits().erase(split); }

std::uint32_t tsplines_FnSplit_surfaceCount(tsplines_FnSplit split) {
    const auto s = splits().find(split);
    return s ? s->count : 0;
}

std::uint32_t tsplines_FnSplit_getColor(tsplines_FnSplit split, std::uint32_t index, std::uint32_t kind) {
    const auto s = splits().find(split);
    if (!s || kind > 4) return 0;
    const Mesh& m = s->instance->data().mesh;
    if (!m.exists(index, static_cast<Kind>(kind))) return 0;
    switch (static_cast<Kind>(kind)) {
        case Kind::kFace:
            return s->faceColour[index];
        case Kind::kEdge:
            // One face is enough: all faces of an edge share its vertices and so have the same
            // colour.
            return s->faceColour[m.edgeFaces(index).front()];
        case Kind::kLink:
            return s->faceColour[m.links[index].face];
        case Kind::kVertex: {
            const auto faces = m.vertexFaces(index);
            // A vertex without faces belongs to no lump and answers 0; a grip takes the colour of
            // its vertex in the same way.
            return faces.empty() ? 0 : s->faceColour[faces.front()];
        }
        case Kind::kGrip: {
            const auto faces = m.vertexFaces(m.grips[index].vertex);
            return faces.empty() ? 0 : s->faceColour[faces.front()];
        }
    }
    return 0;
}

// ---- Reflections

bool tsplines_CFnSymmetry_getReflectionPlane(tsplines_TSplineSurface surface, std::uint32_t reflection,
                                             tsplines_Plane* plane) {
    return tsplines_CFnSymmetry_reflectionPlane(surface, reflection, plane);
}

bool tsplines_getSymmEdges(tsplines_TSplineSurface surface, std::uint32_t edge, std::uint32_t* out,
                           std::uint32_t capacity, std::uint32_t* count) {
    return symmetricOf(surface, edge, Kind::kEdge, out, capacity, count);
}
bool tsplines_getSymmFaces(tsplines_TSplineSurface surface, std::uint32_t face, std::uint32_t* out,
                           std::uint32_t capacity, std::uint32_t* count) {
    return symmetricOf(surface, face, Kind::kFace, out, capacity, count);
}
bool tsplines_getSymmVerts(tsplines_TSplineSurface surface, std::uint32_t vertex, std::uint32_t* out,
                           std::uint32_t capacity, std::uint32_t* count) {
    return symmetricOf(surface, vertex, Kind::kVertex, out, capacity, count);
}

int tsplines_CFnSymmetry_isOnBorder(tsplines_TSplineSurface surface, std::uint32_t index,
                                    std::uint32_t kind) {
    const std::uint32_t count = tsplines_CFnSymmetry_reflectionCount(surface);
    // An isolated element has no mirror under that reflection and so does not count there. The
    // existence test also keeps index 0xFFFFFFFF from matching the equal value that mirrorElement
    // returns for no image.
    for (std::uint32_t r = 0; r < count; ++r)
        if (tsplines_TSplineSurface_exists(surface, index, kind) &&
            tsplines_CFnSymmetry_mirrorElement(surface, r, index, kind) == index)
            return 1;
    return 0;
}

// ---- Geometry sets by name

std::uint32_t tsplines_FnGeometrySet_getSetIndex(tsplines_TSplineSurface surface, const char* name,
                                                 std::size_t length, std::uint32_t kind) {
    if (!name) return kNone;
    // Built from pointer and length, so the caller's name needs no terminating zero.
    const std::string wanted(name, length);
    return onSurface(surface, kNone, [&](const SurfaceData& d) {
        // Where several live sets share the name and kind, the one with the lowest index is
        // returned.
        for (std::uint32_t k = 0; k < d.sets.size(); ++k)
            if (d.sets[k].live && d.sets[k].name == wanted &&
                static_cast<std::uint32_t>(d.sets[k].kind) == kind)
                return k;
        return kNone;
    });
}

bool tsplines_FnGeometrySet_getItems(tsplines_TSplineSurface surface, std::uint32_t set,
                                     const tsplines_Container* items) {
    return onSurface(surface, false, [&](const SurfaceData& d) {
        const GeometrySet* s = liveSet(d, set);
        // Only an absent set answers false; a live set without items adds nothing and answers
        // true.
        if (!s) return false;
        for (const std::uint32_t i : s->items)
            tsflat::addItem(items, surface, i, static_cast<std::uint32_t>(s->kind));
        return true;
    });
}

std::uint32_t tsplines_FnGeometrySet_createSet(tsplines_SurfManip op, const char* name, std::size_t length,
                                               std::uint32_t kind) {
    Instance* i = tsflat::editedBy(op);
    if (!i || !name || kind == 2 || kind > 4) return kNone;
    // The overload called below takes no length, so the name is first copied into a terminated
    // string.
    const std::string wanted(name, length);
    std::uint32_t index = kNone;
    return tsplines_FnGeometrySet_createSet(op, wanted.c_str(), kind, &index) ? index : kNone;
}

bool tsplines_FnGeometrySet_addItem(tsplines_SurfManip op, std::uint32_t set, std::uint32_t index,
                                    std::uint32_t kind) {
    // Wraps the single element as a list of one pair, the form the overload for several items
    // takes, and reduces its outcome to success or failure.
    std::vector<tspline::IndexKind> one{{index, kind}};
    const tspline::Container<tspline::IndexKind> pairs(one);
    return tsplines_Outcome_isSuccess(tsplines_FnGeometrySet_addItem(op, set, pairs.get()));
}
