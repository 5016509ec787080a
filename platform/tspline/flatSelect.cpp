/*
 * Turns a caller's selection on a T-spline mesh into a new one: grown, shrunk, extended along
 * loops and rings, filled in between, or translated to another kind of element. The six macro-made
 * entries share one path: run reads the pairs into sorted index sets, a pure function of mesh and
 * selection builds the answer, and write reports it item by item. The edge-ring entry and the
 * translation do their own reading but also collect into sets before reporting. The loop and ring
 * walkers in the middle take single topological steps and repeat them under a guard count, so a
 * walk ends even on a mesh where it never returns to its start. Nothing here changes the mesh.
 */
#include <algorithm>
#include <deque>
#include <optional>
#include <set>
#include <vector>

#include "platform/tspline/detail/flatAccess.h"
#include "platform/tspline/flatQueries.h"

using namespace tsengine;
using tsflat::onSurface;

namespace {

using Ids = std::vector<std::uint32_t>;
using IdSet = std::set<std::uint32_t>;

constexpr tsplines_Code kDone = 1, kBadInput = 6, kWrongKind = 25;

/// A selection read from the library's pairs: faces, edges and vertices (grips by their vertices).
struct Selection {
    // Ordered sets matter here: std::includes in shrunk needs sorted ranges, and write reports
    // items in ascending index order without duplicates.
    IdSet faces, edges, vertices;
};

// Gives nothing as soon as one pair has a kind outside `kinds`, so a single wrong pair rejects the
// whole selection. A pair of an accepted kind whose element does not exist is dropped silently
// instead.
std::optional<Selection> read(const Mesh& m, const tsplines_Container* pairs,
                              std::initializer_list<std::uint32_t> kinds) {
    Selection s;
    for (const auto& p : tsflat::pairsOf(pairs)) {
        if (std::find(kinds.begin(), kinds.end(), p.kind) == kinds.end()) return std::nullopt;
        // The bound comes first so that the cast and the lookup run only for kinds 0 to 4.
        if (p.kind > 4 || !m.exists(p.index, static_cast<Kind>(p.kind))) continue;
        switch (static_cast<Kind>(p.kind)) {
            case Kind::kFace:
                s.faces.insert(p.index);
                break;
            case Kind::kEdge:
                s.edges.insert(p.index);
                break;
            case Kind::kGrip:
                // From here on a grip is represented by its vertex, because the neighbourhood and
                // loop steps work on vertices; write turns vertices back into grips.
                s.vertices.insert(m.grips[p.index].vertex);
                break;
            case Kind::kVertex:
                s.vertices.insert(p.index);
                break;
            default:
                break;
        }
    }
    return s;
}

// Kinds in the output are 0 for edges, 1 for faces and 4 for grips, in that order.
void write(const Mesh& m, tsplines_TSplineSurface surface, const Selection& s,
           const tsplines_Container* found) {
    for (const std::uint32_t e : s.edges) tsflat::addItem(found, surface, e, 0);
    for (const std::uint32_t f : s.faces) tsflat::addItem(found, surface, f, 1);
    // Going through a set puts the grips in index order and reports a grip once even if two
    // vertices name it.
    IdSet grips;
    for (const std::uint32_t v : s.vertices) grips.insert(m.vertices[v].grip);
    for (const std::uint32_t g : grips) tsflat::addItem(found, surface, g, 4);
}

/// Runs `select(mesh, selection)` on the pairs and writes what it answers.
template <class Select>
tsplines_Code run(tsplines_TSplineSurface surface, const tsplines_Container* pairs,
                  const tsplines_Container* found, std::initializer_list<std::uint32_t> kinds,
                  Select&& select) {
    // The selection is read inside the callback because checking that elements exist needs the
    // mesh. On a wrong kind it returns before write, so nothing is added to `found`.
    return onSurface(surface, tsplines_Code{74}, [&](const SurfaceData& d) {
        const auto selection = read(d.mesh, pairs, kinds);
        if (!selection) return kWrongKind;
        write(d.mesh, surface, select(d.mesh, *selection), found);
        return kDone;
    });
}

// `vertex` must be an end of `edge`; for any other vertex the answer is simply the first end. With
// ends 5 and 9, passing 5 gives 9.
std::uint32_t otherEnd(const Mesh& m, std::uint32_t edge, std::uint32_t vertex) {
    const Ids ends = m.edgeVertices(edge);
    return ends[0] == vertex ? ends[1] : ends[0];
}

// ---- Neighbourhoods in the sense of grow

IdSet facesTouching(const Mesh& m, std::uint32_t face) {
    // Sharing a corner is enough to touch, so diagonal neighbours count. The face itself turns up
    // too, through its own vertices.
    IdSet out;
    for (const std::uint32_t v : m.faceVertices(face))
        for (const std::uint32_t f : m.vertexFaces(v)) out.insert(f);
    return out;
}

IdSet edgesTouching(const Mesh& m, std::uint32_t edge) {
    IdSet out;
    for (const std::uint32_t v : m.edgeVertices(edge))
        for (const std::uint32_t e : m.vertexEdges(v)) out.insert(e);
    return out;
}

// Vertices touch when they lie on a common face, so the far corner of a four-sided face counts
// although no edge leads there.
IdSet verticesTouching(const Mesh& m, std::uint32_t vertex) {
    IdSet out;
    for (const std::uint32_t f : m.vertexFaces(vertex))
        for (const std::uint32_t v : m.faceVertices(f)) out.insert(v);
    // Keeps the vertex in its own neighbourhood even when no face uses it.
    out.insert(vertex);
    return out;
}

// Neighbours are gathered from `s` while `out` grows, which keeps the growth to one step. In a
// regular four-sided grid, one inner face becomes a block of 3 by 3.
Selection grown(const Mesh& m, const Selection& s) {
    Selection out = s;
    for (const std::uint32_t f : s.faces) out.faces.merge(facesTouching(m, f));
    for (const std::uint32_t e : s.edges) out.edges.merge(edgesTouching(m, e));
    for (const std::uint32_t v : s.vertices) out.vertices.merge(verticesTouching(m, v));
    return out;
}

// An element stays only if its whole neighbourhood, as grown would add it, was selected. Tests run
// against the unchanged `s`, so the order of visiting does not matter: a 3 by 3 block inside a
// larger grid shrinks to its centre face. At the mesh border only existing neighbours are
// required, so a fully selected mesh stays as it is.
Selection shrunk(const Mesh& m, const Selection& s) {
    Selection out;
    auto within = [](const IdSet& all, const IdSet& chosen) {
        return std::includes(chosen.begin(), chosen.end(), all.begin(), all.end());
    };
    for (const std::uint32_t f : s.faces)
        if (within(facesTouching(m, f), s.faces)) out.faces.insert(f);
    for (const std::uint32_t e : s.edges)
        if (within(edgesTouching(m, e), s.edges)) out.edges.insert(e);
    for (const std::uint32_t v : s.vertices)
        if (within(verticesTouching(m, v), s.vertices)) out.vertices.insert(v);
    return out;
}

// ---- Loops and rings

/// The edge that continues the loop of `edge` through its end `vertex`, or kNone.
std::uint32_t continueLoop(const Mesh& m, std::uint32_t edge, std::uint32_t vertex) {
    // The fan must list the edges in order round the vertex, since the inner case finds the
    // straight continuation by position.
    const Ids fan = m.vertexEdges(vertex);
    if (m.onBorder(vertex)) {
        // Along a border, to its corner: a border vertex of three edges lets the border run on.
        if (!m.edgeOnBorder(edge) || fan.size() != 3) return kNone;
        // Of the three edges at such a vertex, the one running inward is passed over and the other
        // border edge is taken.
        for (const std::uint32_t other : fan)
            if (other != edge && m.edgeOnBorder(other)) return other;
        return kNone;
    }
    // Away from the border a loop goes straight on only through a regular crossing of four edges;
    // any other count, or a T-junction, ends it.
    if (fan.size() != 4 || m.isTJunction(vertex)) return kNone;
    const auto at = std::find(fan.begin(), fan.end(), edge);
    // Two places further round a fan of four is the edge straight across. In the fan 7, 3, 9, 5,
    // edge 3 at position 1 leads to position 3, edge 5; from edge 5, (3 + 2) % 4 is 1, which leads
    // back to edge 3.
    return at == fan.end() ? kNone : fan[(static_cast<std::size_t>(at - fan.begin()) + 2) % 4];
}

/// The edges of the loop from `edge` on through `vertex`, in order, without `edge`; stops where it closes.
Ids loopFrom(const Mesh& m, std::uint32_t edge, std::uint32_t vertex) {
    Ids out;
    std::uint32_t e = edge, v = vertex;
    // Meeting `edge` again is the normal end of a closed loop. The count covers a walk that falls
    // into a cycle not containing `edge`.
    for (std::size_t guard = 0; guard <= m.edges.size(); ++guard) {
        const std::uint32_t next = continueLoop(m, e, v);
        if (next == kNone || next == edge) break;
        out.push_back(next);
        // The walk leaves `next` by the end it did not enter, so `v` has to move on before the
        // following step.
        v = otherEnd(m, next, v);
        e = next;
    }
    return out;
}

/// The whole loop through an edge.
IdSet loopOf(const Mesh& m, std::uint32_t edge) {
    // Walks out through both ends. A closed loop is therefore covered twice, and the set removes
    // the repeats.
    IdSet out{edge};
    for (const std::uint32_t v : m.edgeVertices(edge))
        for (const std::uint32_t e : loopFrom(m, edge, v)) out.insert(e);
    return out;
}

/// The side of a four-sided face (four links) opposite `edge`, or kNone.
std::uint32_t oppositeSide(const Mesh& m, std::uint32_t face, std::uint32_t edge) {
    // Links are taken in order round the face, so the opposite side is two places on: an edge at
    // position 3 gives (3 + 2) % 4 = 1. A face with a different number of links has no opposite
    // side, and rings stop there.
    const Ids links = m.faceLinks(face);
    if (links.size() != 4) return kNone;
    for (std::size_t k = 0; k < 4; ++k)
        if (m.links[links[k]].edge == edge) return m.links[links[(k + 2) % 4]].edge;
    return kNone;
}

/// The face across `edge` from `face`, or kNone.
std::uint32_t across(const Mesh& m, std::uint32_t edge, std::uint32_t face) {
    // An edge with a face on one side only gives kNone, which is how rings end at the border.
    for (const std::uint32_t f : m.edgeFaces(edge))
        if (f != face) return f;
    return kNone;
}

/// The faces of the ring that enters `face` through `edge` and leaves through the opposite sides, in order,
/// with `face` first; stops where it closes.
Ids ringFrom(const Mesh& m, std::uint32_t face, std::uint32_t edge) {
    // The result is never empty: element 0 is `face` itself and element 1, if present, is the next
    // face out. loopGrown relies on this.
    Ids out{face};
    std::uint32_t f = face, e = edge;
    for (std::size_t guard = 0; guard <= m.faces.size(); ++guard) {
        const std::uint32_t side = oppositeSide(m, f, e);
        if (side == kNone) break;
        const std::uint32_t next = across(m, side, f);
        if (next == kNone || next == face) break;
        out.push_back(next);
        f = next;
        // The side just crossed is the edge through which the next face is entered.
        e = side;
    }
    return out;
}

/// The edges of the ring through an edge, walking across the faces on one side of it.
Ids edgeRingFrom(const Mesh& m, std::uint32_t edge, std::uint32_t face) {
    // `edge` itself is left out of the result, unlike ringFrom, which includes its starting face.
    Ids out;
    std::uint32_t f = face, e = edge;
    for (std::size_t guard = 0; guard <= m.faces.size(); ++guard) {
        const std::uint32_t side = oppositeSide(m, f, e);
        if (side == kNone || side == edge) break;
        // The side is stored before looking for a face beyond it, so a ring that runs into the
        // border still includes the border edge. The walk must then stop, as there is no face left
        // to cross.
        out.push_back(side);
        f = across(m, side, f);
        e = side;
        if (f == kNone) break;
    }
    return out;
}

/// Pairs of selected faces that share an edge, and of selected vertices joined by one, with that edge.
template <class Act>
void adjacentPairs(const Mesh& m, const Selection& s, Act&& act) {
    // Requiring the neighbour's index to be higher reports a pair from one side only, lower index
    // first. Faces that share two edges are reported once for each of them.
    for (const std::uint32_t f : s.faces)
        for (const std::uint32_t l : m.faceLinks(f)) {
            const std::uint32_t other = across(m, m.links[l].edge, f);
            if (other != kNone && other > f && s.faces.contains(other))
                act(Kind::kFace, f, other, m.links[l].edge);
        }
    for (const std::uint32_t v : s.vertices)
        for (const std::uint32_t e : m.vertexEdges(v)) {
            const std::uint32_t other = otherEnd(m, e, v);
            if (other > v && s.vertices.contains(other)) act(Kind::kVertex, v, other, e);
        }
}

void addVerticesOf(const Mesh& m, const IdSet& edges, IdSet& vertices) {
    for (const std::uint32_t e : edges)
        for (const std::uint32_t v : m.edgeVertices(e)) vertices.insert(v);
}

// A selected edge brings in its whole loop, but a lone face or vertex has no direction and adds
// nothing; it takes two adjacent ones to define a ring or loop. Pairs come from `s`, so added
// elements do not start further loops.
Selection looped(const Mesh& m, const Selection& s) {
    Selection out = s;
    for (const std::uint32_t e : s.edges) out.edges.merge(loopOf(m, e));
    adjacentPairs(m, s, [&](Kind kind, std::uint32_t a, std::uint32_t b, std::uint32_t edge) {
        if (kind == Kind::kVertex) {
            addVerticesOf(m, loopOf(m, edge), out.vertices);
            return;
        }
        // Entering `a` through the shared edge makes the walk leave on its far side, away from
        // `b`. The second walk goes the other way, and together they cover the ring.
        for (const std::uint32_t f : ringFrom(m, a, edge)) out.faces.insert(f);
        for (const std::uint32_t f : ringFrom(m, b, edge)) out.faces.insert(f);
    });
    return out;
}

// Extends by one step at each end instead of following the whole loop. Steps start from `s`, so
// edges added here are not extended again in the same call.
Selection loopGrown(const Mesh& m, const Selection& s) {
    Selection out = s;
    for (const std::uint32_t e : s.edges)
        for (const std::uint32_t v : m.edgeVertices(e)) {
            const std::uint32_t next = continueLoop(m, e, v);
            if (next != kNone) out.edges.insert(next);
        }
    adjacentPairs(m, s, [&](Kind kind, std::uint32_t a, std::uint32_t b, std::uint32_t edge) {
        if (kind == Kind::kVertex) {
            // The joining edge is continued through both its ends, and the far end of the
            // continuation is added. With 2 and 3 selected in a row 1, 2, 3, 4, this adds 1 and 4.
            for (const std::uint32_t v : {a, b}) {
                const std::uint32_t next = continueLoop(m, edge, v);
                if (next != kNone) out.vertices.insert(otherEnd(m, next, v));
            }
            return;
        }
        // Each face's ring through the shared edge runs on away from the other face.
        for (const std::uint32_t face : {a, b}) {
            const Ids ring = ringFrom(m, face, edge);
            // A ring of one face stopped at once, so there is no neighbour to add.
            if (ring.size() > 1) out.faces.insert(ring[1]);
        }
    });
    return out;
}

// Trims edges only; faces and vertices pass through unchanged.
Selection loopShrunk(const Mesh& m, const Selection& s) {
    Selection out = s;
    for (const std::uint32_t e : s.edges)
        for (const std::uint32_t v : m.edgeVertices(e)) {
            const std::uint32_t next = continueLoop(m, e, v);
            // An edge is kept only if the loop goes on into a selected edge at both ends. Looking
            // at `s` and not at `out` limits the loss to the end edges: a run of five keeps its
            // middle three, while a fully selected closed loop loses none. A single edge, or a run
            // of two, can vanish entirely.
            if (next == kNone || !s.edges.contains(next)) out.edges.erase(e);
        }
    return out;
}

// Adds the side opposite each selected edge in the faces next to it, one step across the ring.
// Faces without four links add nothing.
Selection ringGrown(const Mesh& m, const Selection& s) {
    Selection out = s;
    for (const std::uint32_t e : s.edges)
        for (const std::uint32_t f : m.edgeFaces(e)) {
            const std::uint32_t side = oppositeSide(m, f, e);
            if (side != kNone) out.edges.insert(side);
        }
    return out;
}

/// The shortest run of `path` from its start to the first element that `target` holds, or nothing.
template <class Path>
std::optional<Ids> runTo(const Path& path, std::uint32_t target) {
    // The run includes the target, so a target at position 2 gives three elements.
    for (std::size_t k = 0; k < path.size(); ++k)
        if (path[k] == target) return Ids(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(k) + 1);
    return std::nullopt;
}

/// The shortest of the runs from `from` to `to` along the given paths from `from`.
std::optional<Ids> shortest(const std::vector<Ids>& paths, std::uint32_t to) {
    // Paths that never reach `to` are ignored, and the result is empty if none does. On equal
    // length the earlier path wins, because the comparison is strict.
    std::optional<Ids> best;
    for (const Ids& p : paths)
        if (auto run = runTo(p, to); run && (!best || run->size() < best->size())) best = std::move(run);
    return best;
}

// Fills the gap between two selected elements of the same kind wherever one loop or ring joins
// them. All pairs are tried, so the work grows with the square of the selection, and pairs with no
// such connection add nothing.
Selection ranged(const Mesh& m, const Selection& s) {
    Selection out = s;
    const Ids edges(s.edges.begin(), s.edges.end());
    for (std::size_t i = 0; i < edges.size(); ++i)
        for (std::size_t j = i + 1; j < edges.size(); ++j) {
            std::vector<Ids> paths;
            // One path for each end of the edge. On a closed loop both may reach the target; with
            // runs of 3 and 7 edges the one of 3 is used. The starting edge is missing from the
            // paths but is already in `out`.
            for (const std::uint32_t v : m.edgeVertices(edges[i])) paths.push_back(loopFrom(m, edges[i], v));
            auto run = shortest(paths, edges[j]);
            if (!run) {
                // Rings are tried only when no loop joins the two edges, so edges in line take
                // precedence over edges lying side by side.
                paths.clear();
                for (const std::uint32_t f : m.edgeFaces(edges[i]))
                    paths.push_back(edgeRingFrom(m, edges[i], f));
                run = shortest(paths, edges[j]);
            }
            if (run) out.edges.insert(run->begin(), run->end());
        }
    const Ids faces(s.faces.begin(), s.faces.end());
    for (std::size_t i = 0; i < faces.size(); ++i)
        for (std::size_t j = i + 1; j < faces.size(); ++j) {
            std::vector<Ids> paths;
            for (const std::uint32_t l : m.faceLinks(faces[i])) {
                // ringFrom wants the edge it enters by. Entering through the side opposite a link
                // makes the ring leave through that link, so the four links of a face give four
                // directions. A starting face without four links yields no paths.
                const std::uint32_t opposite = oppositeSide(m, faces[i], m.links[l].edge);
                if (opposite != kNone) paths.push_back(ringFrom(m, faces[i], opposite));
            }
            if (auto run = shortest(paths, faces[j])) out.faces.insert(run->begin(), run->end());
        }
    const Ids vertices(s.vertices.begin(), s.vertices.end());
    for (std::size_t i = 0; i < vertices.size(); ++i)
        for (std::size_t j = i + 1; j < vertices.size(); ++j) {
            std::vector<Ids> paths;
            for (const std::uint32_t e : m.vertexEdges(vertices[i])) {
                // A path per edge at the vertex, starting with that edge's far end.
                Ids walk{otherEnd(m, e, vertices[i])};
                std::uint32_t v = walk.back();
                // loopFrom returns edges, so each is turned into the vertex it leads to. The call
                // uses the old `v` before the assignment moves it on, which keeps the walk heading
                // away from the start.
                for (const std::uint32_t next : loopFrom(m, e, v)) walk.push_back(v = otherEnd(m, next, v));
                paths.push_back(std::move(walk));
            }
            if (auto run = shortest(paths, vertices[j])) out.vertices.insert(run->begin(), run->end());
        }
    return out;
}

}  // namespace

// The selections of grips, edges and faces share one shape.
#define TSPLINES_SELECTION(name, select)                                                                     \
    tsplines_Code tsplines_CFnSelect_##name(                                                                 \
        tsplines_TSplineSurface surface, const tsplines_Container* pairs, const tsplines_Container* found) { \
        return run(surface, pairs, found, {4, 0, 1}, select);                                                \
    }
// These entries take grips, edges and faces, kinds 4, 0 and 1. A pair of kind 3, a vertex, is
// refused with kWrongKind.
TSPLINES_SELECTION(grow, grown)
TSPLINES_SELECTION(shrink, shrunk)
TSPLINES_SELECTION(selectLoop, looped)
TSPLINES_SELECTION(loopGrow, loopGrown)
TSPLINES_SELECTION(loopShrink, loopShrunk)
TSPLINES_SELECTION(selectRange, ranged)
#undef TSPLINES_SELECTION

tsplines_Code tsplines_CFnSelect_ringGrow(tsplines_TSplineSurface surface, const tsplines_Container* edges,
                                          const tsplines_Container* found) {
    // The edges come as bare indices.
    const auto* ids = static_cast<const std::uint32_t*>(tsplines_Container_data(edges));
    // Gives the bare indices the kind 0 of edges. When the container has no data, the size is not
    // asked for and the list stays empty.
    std::vector<tsflat::IndexKind> pairs;
    for (std::size_t k = 0; ids && k < tsplines_Container_size(edges); ++k) pairs.push_back({ids[k], 0});
    return onSurface(surface, tsplines_Code{74}, [&](const SurfaceData& d) {
        Selection s;
        // Indices of edges that do not exist are skipped without an error.
        for (const auto& p : pairs)
            if (d.mesh.exists(p.index, Kind::kEdge)) s.edges.insert(p.index);
        write(d.mesh, surface, ringGrown(d.mesh, s), found);
        return kDone;
    });
}

tsplines_Code tsplines_CFnSelect_translateSelection(tsplines_TSplineSurface surface, tsplines_FnHull hull,
                                                    std::uint8_t target, const tsplines_Container* pairs,
                                                    const tsplines_Container* selection) {
    // Arguments are checked before the surface is touched. Targets run from 0 to 3: edges, faces,
    // links, vertices.
    if (!hull || target > 3) return kBadInput;
    return onSurface(surface, tsplines_Code{74}, [&](const SurfaceData& d) {
        const Mesh& m = d.mesh;
        // One set serves all pairs because the result has a single kind. Elements reached twice
        // appear once: two four-sided faces with one common edge translate to 7 edges, not 8.
        // Writing waits until the loop is over, so a wrong kind leaves `selection` without
        // additions.
        IdSet out;
        for (const auto& p : tsflat::pairsOf(pairs)) {
            // Links, kind 2, can be asked for as a target but are not accepted as input. This
            // check also has to precede the cast below.
            if (p.kind != 0 && p.kind != 1 && p.kind != 3 && p.kind != 4) return kWrongKind;
            if (!m.exists(p.index, static_cast<Kind>(p.kind))) continue;
            const Kind kind = static_cast<Kind>(p.kind);
            const std::uint32_t vertex = kind == Kind::kGrip ? m.grips[p.index].vertex : p.index;
            // For a face these are its own links, for an edge the links along it in the
            // neighbouring faces. For vertices and grips the list stays empty, and case 2 asks the
            // mesh for them.
            Ids links;
            if (kind == Kind::kFace)
                links = m.faceLinks(p.index);
            else if (kind == Kind::kEdge)
                for (const std::uint32_t f : m.edgeFaces(p.index))
                    for (const std::uint32_t l : m.faceLinks(f))
                        if (m.links[l].edge == p.index) links.push_back(l);
            switch (target) {
                case 0:  // edges
                    if (kind == Kind::kEdge) out.insert(p.index);
                    for (const std::uint32_t l : links)
                        if (kind == Kind::kFace) out.insert(m.links[l].edge);
                    if (kind == Kind::kVertex || kind == Kind::kGrip)
                        for (const std::uint32_t e : m.vertexEdges(vertex)) out.insert(e);
                    break;
                case 1:  // faces
                    if (kind == Kind::kFace) out.insert(p.index);
                    if (kind == Kind::kEdge)
                        for (const std::uint32_t f : m.edgeFaces(p.index)) out.insert(f);
                    if (kind == Kind::kVertex || kind == Kind::kGrip)
                        for (const std::uint32_t f : m.vertexFaces(vertex)) out.insert(f);
                    break;
                case 2:  // links
                    for (const std::uint32_t l : links) out.insert(l);
                    if (kind == Kind::kVertex || kind == Kind::kGrip)
                        for (const std::uint32_t l : m.vertexLinks(vertex)) out.insert(l);
                    break;
                default:  // vertices
                    // A grip ends up in the last branch and is answered by its vertex.
                    if (kind == Kind::kFace)
                        for (const std::uint32_t v : m.faceVertices(p.index)) out.insert(v);
                    else if (kind == Kind::kEdge)
                        for (const std::uint32_t v : m.edgeVertices(p.index)) out.insert(v);
                    else
                        out.insert(vertex);
                    break;
            }
        }
        // The target number doubles as the kind of the items written.
        for (const std::uint32_t i : out) tsflat::addItem(selection, surface, i, target);
        return kDone;
    });
}

std::uint32_t tsplines_CFnSelect_stepVertex(tsplines_TSplineSurface surface, std::uint32_t vertex,
                                            std::uint32_t direction) {
    return tsflat::onElement(surface, vertex, Kind::kVertex, kNone, [&](const SurfaceData& d) {
        const Ids fan = d.mesh.vertexEdges(vertex);
        // `direction` is a position in the vertex's fan, not a fixed compass direction. A vertex
        // of three edges accepts 0 to 2, and one of five still only 0 to 3; beyond that the answer
        // is kNone.
        if (fan.empty() || direction >= 4 || direction >= fan.size()) return kNone;
        return otherEnd(d.mesh, fan[direction], vertex);
    });
}
