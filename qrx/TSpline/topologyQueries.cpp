/*
 * Answers read-only questions about the topology of a body's surface: which edges, faces and
 * vertices it has, how they adjoin, and whether an id is in use or an edge lies on the border.
 * Except for `EdgeAlignedWithFace`, the queries run through `readSurface`, which finds the
 * surface, locks it and hands the lock to a small callback. List queries append to the caller's
 * array without clearing it, so a body with no surface leaves the array as it was.
 */
#include "qrx/TSpline/topologyQueries.h"

#include "platform/tspline/topology.h"
#include "qrx/TSpline/surfaceStore.h"

namespace TSWrapper {

namespace {

/// `read(lock)` under a read lock of the body's surface; `none` without one.
template <class R, class Read>
R readSurface(const QRxBODY& body, R none, Read&& read) {
    tspline::Surface* surface = GetTSplineSurface(body);
    // The instance is tested before a lock is built on it; the lock can still come up without a
    // surface, hence the second test below.
    if (!surface || !surface->instance.exists()) return none;
    const tspline::ChainLock lock(surface->instance);
    if (!lock.surface()) return none;
    // The lock lives until `read` has returned, and the result leaves as a plain `R`, so callbacks
    // must finish their use of the surface inside the call.
    return read(lock);
}

void allOfKind(const QRxBODY& body, std::uint32_t kind, TSplineIdArray& ids) {
    readSurface(body, 0, [&](const tspline::ChainLock& lock) {
        const tsplines_TSplineSurface s = lock.surface();
        // `end` is an exclusive bound on ids, not a count: with end 5 and id 2 not in use, the
        // loop appends 0, 1, 3 and 4.
        const std::uint32_t end = tsplines_TSplineSurface_topoEnd(s, kind);
        for (std::uint32_t i = 0; i < end; ++i)
            if (tsplines_TSplineSurface_exists(s, i, kind)) ids.append(i);
        return 0;
    });
}

template <class List>
void appendList(const QRxBODY& body, TSplineIdArray& ids, List&& list) {
    readSurface(body, 0, [&](const tspline::ChainLock& lock) {
        for (const std::uint32_t id : list(lock)) ids.append(id);
        return 0;
    });
}

/// One id for each boundary link of the face: what `of(surface, link)` gives.
template <class Of>
void faceBoundary(const QRxBODY& body, std::uint32_t face, TSplineIdArray& ids, Of&& of) {
    readSurface(body, 0, [&](const tspline::ChainLock& lock) {
        const tspline::IFacePos boundary = lock.facePos(face);
        // Nothing is deduplicated: an edge or vertex that the boundary passes twice is appended
        // twice.
        for (const tsplines_FacePos& entry : boundary) ids.append(of(lock.surface(), entry.link));
        return 0;
    });
}

template <class Test>
bool test(const QRxBODY& body, Test&& test) {
    // Inside the lambda `test` is the parameter, which hides the function template, so this is no
    // recursion.
    return readSurface(body, false, [&](const tspline::ChainLock& lock) { return test(lock.surface()); });
}

}  // namespace

void GetAllEdges(const QRxBODY& body, TSplineIdArray& edges) { allOfKind(body, 0, edges); }
void GetAllFaces(const QRxBODY& body, TSplineIdArray& faces) { allOfKind(body, 1, faces); }
void GetAllVertices(const QRxBODY& body, TSplineIdArray& vertices) { allOfKind(body, 3, vertices); }

void GetEdgeFaces(const QRxBODY& body, std::uint32_t edge, TSplineIdArray& faces) {
    appendList(body, faces, [&](const tspline::ChainLock& lock) { return lock.edgeFaces(edge); });
}

bool GetEdgeVertices(const QRxBODY& body, std::uint32_t edge, std::uint32_t& start, std::uint32_t& end) {
    return readSurface(body, false, [&](const tspline::ChainLock& lock) {
        const tspline::IndexList ends = lock.edgeVerts(edge);
        if (ends.empty()) return false;
        // The first and last entries are the ends; both outputs stay untouched unless both
        // vertices exist.
        const std::uint32_t first = *ends.begin(), last = *(ends.end() - 1);
        if (!tsplines_Vert_exists(lock.surface(), first) || !tsplines_Vert_exists(lock.surface(), last))
            return false;
        start = first;
        end = last;
        return true;
    });
}

void GetFaceEdges(const QRxBODY& body, std::uint32_t face, TSplineIdArray& edges) {
    faceBoundary(body, face, edges, tsplines_Link_edge);
}

void GetFaceVertices(const QRxBODY& body, std::uint32_t face, TSplineIdArray& vertices) {
    faceBoundary(body, face, vertices, tsplines_Link_vert);
}

void GetVertexEdges(const QRxBODY& body, std::uint32_t vertex, TSplineIdArray& edges) {
    appendList(body, edges, [&](const tspline::ChainLock& lock) { return lock.vertexEdges(vertex); });
}

void GetVertexFaces(const QRxBODY& body, std::uint32_t vertex, TSplineIdArray& faces) {
    appendList(body, faces, [&](const tspline::ChainLock& lock) { return lock.vertexFaces(vertex); });
}

bool EdgeAlignedWithFace(const QRxBODY& body, std::uint32_t face, std::uint32_t edge) {
    tspline::Surface* surface = GetTSplineSurface(body);
    // No surface answers true here, whereas the other yes/no queries answer false.
    if (!surface) return true;
    const tspline::ChainLock lock(surface->instance);
    tspline::IFacePos boundary = lock.facePos(face);
    if (!boundary.empty()) boundary.seekToEdge(edge);
    std::uint32_t first = tspline::kNoIndex;
    tspline::InstanceRef listed;
    if (boundary.lock().lock && !boundary.empty()) {
        first = boundary.begin()->link;
        listed = boundary.lock().original();
    }
    const tsplines_TSplineSurface s = lock.surface();
    const std::uint32_t origin = s ? tsplines_Edge_originLink(s, edge) : tspline::kNoIndex;
    // Link ids compare only within one instance, so the boundary must come from the instance
    // locked here. `listed` also covers an empty boundary: `first` is then `kNoIndex`, which would
    // equal an `origin` of `kNoIndex`, but the null `listed` makes the answer false.
    return listed && listed == lock.original() && first == origin;
}

bool IsEdgeOnBorder(const QRxBODY& body, std::uint32_t edge) {
    return test(body, [&](tsplines_TSplineSurface s) { return tsplines_Edge_isOnBorder(s, edge); });
}
bool EdgeExists(const QRxBODY& body, std::uint32_t edge) {
    return test(body, [&](tsplines_TSplineSurface s) { return tsplines_Edge_exists(s, edge); });
}
bool FaceExists(const QRxBODY& body, std::uint32_t face) {
    return test(body, [&](tsplines_TSplineSurface s) { return tsplines_Face_exists(s, face); });
}
bool VertexExists(const QRxBODY& body, std::uint32_t vertex) {
    return test(body, [&](tsplines_TSplineSurface s) { return tsplines_Vert_exists(s, vertex); });
}

}  // namespace TSWrapper
