/*
 * Answers questions about a surface's mesh: what a link, edge or grip refers to, what lies next to
 * an element, and which grips coincide. `onElement` and `onSurface` take a fallback answer and a
 * callback, and the callback does the reading of the mesh. Queries over a selection read the
 * caller's pairs, gather ids in ordered sets, which drop duplicates, and then add them to the
 * items container in ascending order. The code keeps no state between calls.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <vector>

#include "platform/tspline/detail/flatAccess.h"
#include "platform/tspline/engine/extraction.h"
#include "platform/tspline/flatQueries.h"

using namespace tsengine;
using tsflat::onElement;
using tsflat::onSurface;

namespace {

using Ids = std::vector<std::uint32_t>;

// The member pointer picks the field, so one lookup with one fallback, `kNone`, serves the next,
// tail, edge and face queries on links.
std::uint32_t linkField(tsplines_TSplineSurface surface, std::uint32_t link, std::uint32_t Link::*field) {
    return onElement(surface, link, Kind::kLink, kNone,
                     [&](const SurfaceData& d) { return d.mesh.links[link].*field; });
}

// `kind` is a raw number from the caller, so its range is tested before it is cast and used. An
// unknown kind or an element that does not exist gives an empty list, which lets callers loop over
// the result without a check. A link counts as its tail vertex alone, not as both ends.
Ids verticesOf(const Mesh& m, std::uint32_t index, std::uint32_t kind) {
    if (kind > 4 || !m.exists(index, static_cast<Kind>(kind))) return {};
    switch (static_cast<Kind>(kind)) {
        case Kind::kVertex:
            return {index};
        case Kind::kEdge:
            return m.edgeVertices(index);
        case Kind::kFace:
            return m.faceVertices(index);
        case Kind::kGrip:
            return {m.grips[index].vertex};
        case Kind::kLink:
            return {m.links[index].tail};
    }
    return {};
}

// The union of the vertices of the listed elements. Shared vertices count once: two four-sided
// faces with a common edge give 6 ids, not 8.
std::set<std::uint32_t> regionVertices(const Mesh& m, const std::vector<tsflat::IndexKind>& pairs) {
    std::set<std::uint32_t> out;
    for (const auto& p : pairs)
        for (const std::uint32_t v : verticesOf(m, p.index, p.kind)) out.insert(v);
    return out;
}

/// The vertex at the other end of an edge.
std::uint32_t across(const Mesh& m, std::uint32_t edge, std::uint32_t vertex) {
    // `vertex` must be an end of `edge`; for any other vertex the answer is simply `ends[0]`.
    const Ids ends = m.edgeVertices(edge);
    return ends[0] == vertex ? ends[1] : ends[0];
}

void addAll(const tsplines_Container* items, tsplines_TSplineSurface surface,
            const std::set<std::uint32_t>& ids, Kind kind) {
    for (const std::uint32_t id : ids) tsflat::addItem(items, surface, id, static_cast<std::uint32_t>(kind));
}

/// Reads the pairs and the data of the surface for a query that adds items.
template <class Query>
void withPairs(tsplines_TSplineSurface surface, const tsplines_Container* pairs, Query&& query) {
    // The pairs are read into a list of their own before the surface is entered. The 0 returned
    // below carries no meaning; it matches the fallback that `onSurface` is given.
    const auto list = tsflat::pairsOf(pairs);
    onSurface(surface, 0, [&](const SurfaceData& d) {
        query(d.mesh, list);
        return 0;
    });
}

}  // namespace

// ---- Links

std::uint32_t tsplines_Edge_originLink(tsplines_TSplineSurface surface, std::uint32_t edge) {
    return onElement(surface, edge, Kind::kEdge, kNone,
                     [&](const SurfaceData& d) { return d.mesh.edges[edge].link; });
}
std::uint32_t tsplines_Link_next(tsplines_TSplineSurface surface, std::uint32_t link) {
    return linkField(surface, link, &Link::next);
}
// Answers the tail of the link, the same vertex that `verticesOf` gives for it.
std::uint32_t tsplines_Link_vert(tsplines_TSplineSurface surface, std::uint32_t link) {
    return linkField(surface, link, &Link::tail);
}
std::uint32_t tsplines_Link_edge(tsplines_TSplineSurface surface, std::uint32_t link) {
    return linkField(surface, link, &Link::edge);
}
std::uint32_t tsplines_Link_face(tsplines_TSplineSurface surface, std::uint32_t link) {
    return linkField(surface, link, &Link::face);
}

// ---- Adjacency

bool tsplines_getEdgeVerts(tsplines_TSplineSurface surface, std::uint32_t edge, std::uint32_t* out,
                           std::uint32_t capacity, std::uint32_t* count) {
    return tsflat::answerElementList(surface, edge, Kind::kEdge, out, capacity, count,
                                     [&](const SurfaceData& d) {
                                         const Ids ends = d.mesh.edgeVertices(edge);
                                         // The ends are handed out in the reverse of the mesh's
                                         // own order: where `edgeVertices` gives {3, 8}, the
                                         // caller receives {8, 3}. `across` uses the mesh order,
                                         // so the two must not be mixed.
                                         return Ids{ends[1], ends[0]};
                                     });
}

bool tsplines_getEdgeFaces(tsplines_TSplineSurface surface, std::uint32_t edge, std::uint32_t* out,
                           std::uint32_t capacity, std::uint32_t* count) {
    return tsflat::answerElementList(surface, edge, Kind::kEdge, out, capacity, count,
                                     [&](const SurfaceData& d) { return d.mesh.edgeFaces(edge); });
}

// Lists the links of a face in the order of `faceLinks`, with a corner flag and a position for the
// tail of each. A face that is not found yields the empty fallback, hence a count of 0 and true.
bool tsplines_getFacePos(tsplines_TSplineSurface surface, std::uint32_t face, tsplines_FacePos* out,
                         std::uint32_t capacity, std::uint32_t* count) {
    const auto entries =
        onElement(surface, face, Kind::kFace, std::vector<tsplines_FacePos>{}, [&](const SurfaceData& d) {
            std::vector<tsplines_FacePos> list;
            for (const std::uint32_t l : d.mesh.faceLinks(face)) {
                const Link& link = d.mesh.links[l];
                const auto at = facePosition(d.mesh, face, link.tail);
                // A tail without a position in the face is written as (0, 0), so the list keeps
                // one entry per link.
                list.push_back({l, link.corner ? 1u : 0u, at ? (*at)[0] : 0.0, at ? (*at)[1] : 0.0});
            }
            return list;
        });
    // The copy is all or nothing, while `count` receives the full size either way. With 5 entries
    // and a capacity of 4 nothing is written, `count` becomes 5 and the answer is false, so the
    // caller can come back with a larger buffer. `out` may be null, `count` may not.
    const bool fits = entries.size() <= capacity;
    if (fits && out) std::copy(entries.begin(), entries.end(), out);
    *count = static_cast<std::uint32_t>(entries.size());
    return fits;
}

// ---- Neighbourhoods

void tsplines_FnTopology_getNeighbors(tsplines_TSplineSurface surface, const tsplines_Container* pairs,
                                      const tsplines_Container* items) {
    // Neighbours have the kind of the item they belong to: faces that share a vertex, vertices
    // that share a face, edges that share an end. Inside a regular grid of quads a face therefore
    // has 8 neighbours, diagonal ones included, a vertex 8 and an edge 6. An item is left out of
    // its own neighbours only, so two adjacent faces in the list both appear in the result.
    withPairs(surface, pairs, [&](const Mesh& m, const std::vector<tsflat::IndexKind>& list) {
        std::set<std::uint32_t> faces, vertices, edges;
        for (const auto& p : list) {
            if (p.kind > 4 || !m.exists(p.index, static_cast<Kind>(p.kind))) continue;
            switch (static_cast<Kind>(p.kind)) {
                case Kind::kFace:
                    for (const std::uint32_t v : m.faceVertices(p.index))
                        for (const std::uint32_t f : m.vertexFaces(v))
                            if (f != p.index) faces.insert(f);
                    break;
                case Kind::kVertex:
                    for (const std::uint32_t f : m.vertexFaces(p.index))
                        for (const std::uint32_t v : m.faceVertices(f))
                            if (v != p.index) vertices.insert(v);
                    break;
                case Kind::kEdge:
                    for (const std::uint32_t v : m.edgeVertices(p.index))
                        for (const std::uint32_t e : m.vertexEdges(v))
                            if (e != p.index) edges.insert(e);
                    break;
                // Grips and links have no neighbours here and add nothing.
                default:
                    break;
            }
        }
        // The results are grouped by kind, edges first, whatever the order of the pairs.
        addAll(items, surface, edges, Kind::kEdge);
        addAll(items, surface, faces, Kind::kFace);
        addAll(items, surface, vertices, Kind::kVertex);
    });
}

std::uint32_t tsplines_FnTopology_getSharedEdge_FacePair(tsplines_TSplineSurface surface, std::uint32_t a,
                                                         std::uint32_t b) {
    return onSurface(surface, kNone, [&](const SurfaceData& d) {
        const Mesh& m = d.mesh;
        // A face has no shared edge with itself, even if two of its own links are twins.
        if (a == b || !m.exists(a, Kind::kFace) || !m.exists(b, Kind::kFace)) return kNone;
        for (const std::uint32_t l : m.faceLinks(a)) {
            // A link without a twin has no face across it, and `kNone` must not be used as an
            // index. Where the faces share several edges, the first one in the link order of `a`
            // is the answer.
            const std::uint32_t twin = m.links[l].twin;
            if (twin != kNone && m.links[twin].face == b) return m.links[l].edge;
        }
        return kNone;
    });
}

std::uint32_t tsplines_FnTopology_getSharedEdge_VertPair(tsplines_TSplineSurface surface, std::uint32_t a,
                                                         std::uint32_t b) {
    return onSurface(surface, kNone, [&](const SurfaceData& d) {
        const Mesh& m = d.mesh;
        if (!m.exists(a, Kind::kVertex) || !m.exists(b, Kind::kVertex)) return kNone;
        // Links are directed, and an edge may have a link on one side only, so the search is
        // repeated from `b` to `a` before giving up.
        std::uint32_t l = m.findLink(a, b);
        if (l == kNone) l = m.findLink(b, a);
        return l == kNone ? kNone : m.links[l].edge;
    });
}

void tsplines_FnTopology_getEdges(tsplines_TSplineSurface surface, const tsplines_Container* pairs,
                                  const tsplines_Container* items) {
    // Listed edges count as they are and faces bring their boundary edges. Vertices bring an edge
    // only when both of its ends are listed: 3 alone adds nothing, 3 and 7 add the edge between
    // them. The corners of listed faces do not enter `vertices`, so they cannot pull in further
    // edges.
    withPairs(surface, pairs, [&](const Mesh& m, const std::vector<tsflat::IndexKind>& list) {
        std::set<std::uint32_t> edges, vertices;
        for (const auto& p : list) {
            if (p.kind > 4 || !m.exists(p.index, static_cast<Kind>(p.kind))) continue;
            if (p.kind == static_cast<std::uint32_t>(Kind::kEdge)) edges.insert(p.index);
            if (p.kind == static_cast<std::uint32_t>(Kind::kFace))
                for (const std::uint32_t l : m.faceLinks(p.index)) edges.insert(m.links[l].edge);
            if (p.kind == static_cast<std::uint32_t>(Kind::kVertex)) vertices.insert(p.index);
        }
        // Such an edge is met from both of its ends; the set keeps it once.
        for (const std::uint32_t v : vertices)
            for (const std::uint32_t e : m.vertexEdges(v))
                if (vertices.contains(across(m, e, v))) edges.insert(e);
        addAll(items, surface, edges, Kind::kEdge);
    });
}

void tsplines_FnTopology_getVerts(tsplines_TSplineSurface surface, const tsplines_Container* pairs,
                                  const tsplines_Container* items) {
    withPairs(surface, pairs, [&](const Mesh& m, const std::vector<tsflat::IndexKind>& list) {
        addAll(items, surface, regionVertices(m, list), Kind::kVertex);
    });
}

// The last parameter is unnamed and has no effect on the result.
void tsplines_FnTopology_getBorder(tsplines_TSplineSurface surface, const tsplines_Container* pairs,
                                   const tsplines_Container* items, bool) {
    withPairs(surface, pairs, [&](const Mesh& m, const std::vector<tsflat::IndexKind>& list) {
        const std::set<std::uint32_t> region = regionVertices(m, list);
        std::set<std::uint32_t> border;
        // A vertex belongs to the border if it lies on the border of the mesh or if an edge leads
        // from it to a vertex outside the region. For a block of 3 by 3 quads inside a larger
        // grid, 12 of the 16 vertices qualify and the inner 4 do not.
        for (const std::uint32_t v : region) {
            bool out = m.onBorder(v);
            for (const std::uint32_t e : m.vertexEdges(v)) out = out || !region.contains(across(m, e, v));
            if (out) border.insert(v);
        }
        addAll(items, surface, border, Kind::kVertex);
    });
}

// Groups grips that lie within `tolerance` of one another and adds a pair (grip, group number) to
// `pairs` for each member. Closeness is passed on through chains: grips at x = 0, 0.9 and 1.8 with
// a tolerance of 1 form one group, although the outer two are 1.8 apart.
void tsplines_FnTopology_allCoincidentGrips(tsplines_TSplineSurface surface, const tsplines_Container* pairs,
                                            double tolerance) {
    onSurface(surface, 0, [&](const SurfaceData& d) {
        const Mesh& m = d.mesh;
        struct At {
            std::array<double, 3> p;
            std::uint32_t grip;
        };
        std::vector<At> grips;
        for (std::uint32_t g = 0; g < m.grips.size(); ++g) {
            // Distances need Cartesian points, so the coordinates are divided by the weight. Grips
            // of weight 0 have no such point and are left out, as are those that are not live.
            const Hpoint& h = m.grips[g].point;
            if (m.grips[g].live && h[3] != 0) grips.push_back({{h[0] / h[3], h[1] / h[3], h[2] / h[3]}, g});
        }
        // Sweep along x: only grips within the tolerance in x can be within it in space.
        std::sort(grips.begin(), grips.end(), [](const At& a, const At& b) { return a.p[0] < b.p[0]; });
        // Union-find over positions in the sorted `grips`, not over grip ids. It must be set up
        // after the sort, since sorting later would detach the roots from their grips.
        std::vector<std::size_t> root(grips.size());
        std::iota(root.begin(), root.end(), std::size_t{0});
        // Finds the representative of a position and shortens the path on the way by pointing
        // entries at their grandparents.
        auto find = [&](std::size_t k) {
            while (root[k] != k) k = root[k] = root[root[k]];
            return k;
        };
        // The inner loop stops at the first grip too far away in x; this is valid only because of
        // the sort. The comparisons include equality, so a tolerance of 0 still joins grips at
        // exactly the same point.
        for (std::size_t i = 0; i < grips.size(); ++i)
            for (std::size_t j = i + 1; j < grips.size() && grips[j].p[0] - grips[i].p[0] <= tolerance; ++j) {
                const double dy = grips[j].p[1] - grips[i].p[1], dz = grips[j].p[2] - grips[i].p[2];
                const double dx = grips[j].p[0] - grips[i].p[0];
                if (std::sqrt(dx * dx + dy * dy + dz * dz) <= tolerance) root[find(j)] = find(i);
            }
        // `groups` is keyed by sweep position, which depends on geometry. Going through `byLowest`
        // numbers the groups by their lowest grip id instead.
        std::map<std::uint32_t, std::vector<std::uint32_t>> byLowest;
        std::map<std::size_t, std::vector<std::uint32_t>> groups;
        for (std::size_t k = 0; k < grips.size(); ++k) groups[find(k)].push_back(grips[k].grip);
        for (auto& [key, members] : groups)
            if (members.size() > 1) {
                // The sort has to come first, as it makes `front()` the lowest id. Grips without a
                // partner form no group.
                std::sort(members.begin(), members.end());
                byLowest[members.front()] = members;
            }
        std::uint32_t group = 0;
        for (const auto& [lowest, members] : byLowest) {
            for (const std::uint32_t g : members) {
                // The second field holds the group number here, not an element kind. Groups {4, 9}
                // and {2, 7} come out as (2, 0), (7, 0), (4, 1), (9, 1).
                const tsflat::IndexKind pair{g, group};
                tsplines_Container_add(pairs, &pair);
            }
            ++group;
        }
        return 0;
    });
}

// ---- Grips

bool tsplines_Grip_exists(tsplines_TSplineSurface surface, std::uint32_t grip) {
    return tsplines_TSplineSurface_exists(surface, grip, 4);
}

std::uint32_t tsplines_Grip_vert(tsplines_TSplineSurface surface, std::uint32_t grip) {
    return onElement(surface, grip, Kind::kGrip, kNone,
                     [&](const SurfaceData& d) { return d.mesh.grips[grip].vertex; });
}

std::uint32_t tsplines_FnGrip_getCentralGripI(tsplines_TSplineSurface surface, std::uint32_t vertex) {
    return onElement(surface, vertex, Kind::kVertex, kNone,
                     [&](const SurfaceData& d) { return d.mesh.vertices[vertex].grip; });
}

// The position of a vertex is that of the grip it names. The point is handed over in homogeneous
// form, without the division by the weight: (2, 4, 6, 2) lies at (1, 2, 3). `point` is written
// only inside the callback.
bool tsplines_FnGrip_getVertPoint(tsplines_TSplineSurface surface, std::uint32_t vertex,
                                  tsplines_Point* point) {
    return onElement(surface, vertex, Kind::kVertex, false, [&](const SurfaceData& d) {
        const Hpoint& h = d.mesh.grips[d.mesh.vertices[vertex].grip].point;
        *point = {h[0], h[1], h[2], h[3]};
        return true;
    });
}
