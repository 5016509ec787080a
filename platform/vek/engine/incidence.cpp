/*
 * Turns a patch into flat lists of faces, edge uses, edges and vertices that refer to each other
 * by index. `m_numbers` gives each edge and vertex its index, so that a shape met again gets its
 * first number. Adding a face adds its edges, and adding an edge adds its vertices. Edges are
 * stored forward, and the direction in which a face runs them is kept in the use.
 */
#include "platform/vek/engine/incidence.h"

#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>

#include "platform/vek/math/outcome.h"

namespace VEK::engine {

Incidence::Incidence(const Patch& patch) {
    // The entries hold engine shapes, which a growing list copies rather than moves, so room is made first:
    // there are no more edges than uses of them, and not many more vertices.
    std::vector<std::vector<TopoDS_Edge>> face_uses;
    face_uses.reserve(patch.faces.size());
    std::size_t all_uses = 0;
    // The uses are kept for the second pass, so that each face is walked only once.
    for (const SidedFace& face : patch.faces)
        all_uses += face_uses.emplace_back(edge_uses_in(face.face)).size();
    faces.reserve(patch.faces.size());
    uses.reserve(all_uses);
    edges.reserve(all_uses + patch.wire_edges.size());
    // The six faces of a cube have 24 uses, which leaves ample room for its 12 edges and 8
    // vertices. A wire edge brings at most two vertices.
    vertices.reserve(all_uses + 2 * patch.wire_edges.size() + patch.lone_vertices.size());
    for (std::size_t face = 0; face < patch.faces.size(); ++face) add(patch.faces[face], face_uses[face]);
    for (const TopoDS_Edge& edge : patch.wire_edges) {
        // The faces are in by now, so this drops wire edges that a face already uses, as well as
        // repeats.
        if (m_numbers.contains(edge) || BRep_Tool::Degenerated(edge)) continue;
        wire_edges.push_back({add(edge), is_reversed(edge)});
    }
    for (const TopoDS_Vertex& vertex : patch.lone_vertices) {
        if (!m_numbers.contains(vertex)) lone_vertices.push_back(add(vertex));
    }
}

std::size_t Incidence::add(const SidedFace& face) { return add(face, edge_uses_in(face.face)); }

std::size_t Incidence::add(const SidedFace& face, const std::vector<TopoDS_Edge>& edge_uses) {
    Face entry{face.face, face.sides, {}, {}};
    entry.uses.reserve(edge_uses.size());
    for (const TopoDS_Edge& use : edge_uses) {
        const std::size_t edge = add(use);
        entry.uses.push_back(uses.size());
        edges[edge].uses.push_back(uses.size());
        // `faces.size()` is the index that this face gets below. Adding edges and vertices must
        // therefore never add a face.
        uses.push_back({faces.size(), edge, is_reversed(use)});
    }
    // Takes the vertices that lie in the face without belonging to an edge.
    for_each_part(
        face.face, TopAbs_VERTEX,
        [&](const TopoDS_Shape& vertex) { entry.inner_vertices.push_back(add(TopoDS::Vertex(vertex))); },
        TopAbs_EDGE);
    faces.push_back(std::move(entry));
    return faces.size() - 1;
}

std::size_t Incidence::add(const TopoDS_Edge& edge) {
    const auto [known, is_new] = m_numbers.try_emplace(edge, edges.size());
    if (!is_new) return known->second;

    const TopoDS_Edge forward = TopoDS::Edge(edge.Oriented(TopAbs_FORWARD));
    TopoDS_Vertex first, last;
    TopExp::Vertices(forward, first, last);
    // An edge that is open at an end, with no vertex there, is refused.
    require(!first.IsNull() && !last.IsNull(), error::kInvalidResult);
    const std::size_t start = add(first);
    const std::size_t end = add(last);
    vertices[start].edges.push_back(edges.size());
    // A closed edge has the same start and end, and so is listed twice at its vertex.
    vertices[end].edges.push_back(edges.size());
    edges.push_back({forward, start, end, BRep_Tool::Degenerated(edge), {}});
    // Most edges have two uses.
    edges.back().uses.reserve(2);
    return edges.size() - 1;
}

std::size_t Incidence::add(const TopoDS_Vertex& vertex) {
    const auto [known, is_new] = m_numbers.try_emplace(vertex, vertices.size());
    if (is_new) {
        // Most vertices have three or four edges.
        vertices.push_back({TopoDS::Vertex(vertex.Oriented(TopAbs_FORWARD)), {}});
        vertices.back().edges.reserve(4);
    }
    return known->second;
}

void Incidence::flip(std::size_t face) {
    faces[face].shape.Reverse();
    // Only this face's uses turn. The edges stay forward, and the uses by neighbouring faces keep
    // their direction.
    for (const std::size_t use : faces[face].uses) uses[use].reversed = !uses[use].reversed;
}

Wing Incidence::wing(std::size_t use) const {
    const Use& at = uses[use];
    // Rebuilds the edge as the face runs it, including any flip made since it was added.
    return {faces[at.face].shape, reversed_if(at.reversed, edges[at.edge].shape)};
}

}  // namespace VEK::engine
