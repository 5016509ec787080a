/*
 * Reads a shape into a network of faces, edges and vertices that can be moved and rebuilt, and can
 * double that network into the two sides of a sheet. Reader does the reading: it merges faces
 * across hidden edges, joins edges at hidden vertices, and splits edges and vertices where
 * material merely touches itself. The constructor then attaches the requested surface changes.
 * fold() works on a network already read and adds a back to it. Once the edges have been made,
 * edges_by_face() and boundary_of() give the new boundary of a face, and carried() moves a point
 * along with its face.
 */
#include "platform/vek/ops/local/detail/faceNetwork.h"

#include <numbers>
#include <numeric>
#include <optional>

#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/probe.h"
#include "platform/vek/ops/local/localErrors.h"

namespace VEK::ops::local {
namespace {

using Face = FaceNetwork::Face;
using Edge = FaceNetwork::Edge;
constexpr int kNone = FaceNetwork::kNone;
/// Wings of an edge closer than this cannot be told apart.
constexpr double kDistinctAngle = 1e-9;
/// Where along an edge, as a share of it, the way that it leaves a vertex is measured: far enough for an edge
/// that leaves tangent to another to have turned away from it.
constexpr double kNearVertex = 1e-3;

// An edge as one face uses it: its orientation is the one it has in that face, which decides on
// which side of the edge the face lies.
struct EdgeUse {
    TopoDS_Face face;
    TopoDS_Edge edge;
};

// The ends follow the orientation, so a reversed edge starts where its curve ends.
TopoDS_Vertex start_of(const TopoDS_Edge& edge) { return TopExp::FirstVertex(edge, /*CumOri=*/true); }
TopoDS_Vertex end_of(const TopoDS_Edge& edge) { return TopExp::LastVertex(edge, /*CumOri=*/true); }

template <class Shape>
Shape reversed(const Shape& shape) {
    return engine::reversed_if(true, shape);
}

// The first piece with a change speaks for the whole face. The field of the old surface is kept
// only for an offset, since carried() needs the old normals for nothing else.
void take_change(Face& face, const SurfaceChanges& changes) {
    const auto piece =
        std::ranges::find_if(face.pieces, [&](const TopoDS_Face& each) { return changes.contains(each); });
    if (piece == face.pieces.end()) return;
    face.change = changes.at(*piece);
    if (face.change->offset != 0) face.old_field = std::make_shared<SurfaceField>(surface_of(*piece));
}

// The same edge run the other way: pieces in reverse order, each reversed, with left and right
// exchanged. `start` and `end` are not exchanged, so this has to come before they are set.
Edge turned_round(Edge edge) {
    std::ranges::reverse(edge.pieces);
    for (Edge::Piece& piece : edge.pieces) piece = {reversed(piece.edge), piece.right, piece.left};
    std::swap(edge.left, edge.right);
    for (auto& [face, on_left] : edge.others) on_left = !on_left;
    return edge;
}

class Reader {
public:
    // All the work happens here, and the order matters. Uses must be noted before faces are merged
    // across them, and every piece needs its face number before edges are read. Inner edges must
    // all be noted before join(), which looks up the seams of vertices.
    Reader(FaceNetwork& network, const Subject& subject) : m_network(network), m_hidden(subject.hidden) {
        const std::vector<TopoDS_Face> pieces = engine::faces_in(subject.shape);
        for (TopExp_Explorer solid(subject.shape, TopAbs_SOLID); solid.More(); solid.Next())
            for (const TopoDS_Face& piece : engine::faces_in(solid.Current()))
                if (piece.Orientation() <= TopAbs_REVERSED) m_bounding.insert(piece);
        for (const TopoDS_Face& piece : pieces) note_uses(piece);
        for (const TopoDS_Face& piece : pieces)
            if (!m_face_of.contains(piece)) add_face(piece);

        std::vector<Edge> stretches;
        for (const TopoDS_Edge& edge : m_edges) {
            if (is_inner(edge)) {
                note_inner(m_uses[edge].front());
            } else if (std::vector<Edge> wedges = wedges_of(edge); !wedges.empty()) {
                stretches.insert(stretches.end(), wedges.begin(), wedges.end());
            } else {
                stretches.push_back(stretch_of(edge));
            }
        }
        join(stretches);
        split_touching_vertices();
    }

private:
    // Explored as it stands, an internal face would make all its edges internal and lose their
    // senses, so it is read as forward. It has the same material on both sides and does not count
    // as bounding.
    void note_uses(TopoDS_Face piece) {
        if (piece.Orientation() == TopAbs_INTERNAL) {
            m_bounding.erase(piece);
            piece.Orientation(TopAbs_FORWARD);
        }
        for (TopExp_Explorer it(piece, TopAbs_EDGE); it.More(); it.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
            std::vector<EdgeUse>& uses = m_uses[edge];
            // The order of first meeting is kept, and the network's edges are numbered by it.
            if (uses.empty()) m_edges.push_back(edge);
            if (edge.Orientation() != TopAbs_INTERNAL)
                uses.push_back({piece, edge});
            else
                for (auto sense : {TopAbs_FORWARD, TopAbs_REVERSED})
                    uses.push_back({piece, TopoDS::Edge(edge.Oriented(sense))});
        }
    }

    // Tells the edges that do not separate two faces of the network: poles, hidden edges and
    // seams. IsClosed() tells a seam, which has two curves in the parameters of its face, from an
    // internal edge, which also has two uses in one face but remains an edge of the network.
    bool is_inner(const TopoDS_Edge& edge) {
        const std::vector<EdgeUse>& uses = m_uses[edge];
        return BRep_Tool::Degenerated(edge) || m_hidden.contains(edge) ||
               (uses.size() == 2 && uses[0].face.IsSame(uses[1].face) &&
                BRep_Tool::IsClosed(edge, uses[0].face));
    }

    void add_face(const TopoDS_Face& first) {
        const int index = static_cast<int>(m_network.faces.size());
        std::vector<TopoDS_Face>& pieces = m_network.faces.emplace_back().pieces;
        pieces.push_back(first);
        m_face_of[first] = index;
        // The list grows while it is walked, hence the index. A piece joins only when its face
        // number is newly entered, so each is taken once.
        for (std::size_t i = 0; i < pieces.size(); ++i)
            for (const TopoDS_Edge& edge : engine::edges_in(pieces[i]))
                if (m_hidden.contains(edge))
                    for (const EdgeUse& use : m_uses[edge])
                        if (m_face_of.emplace(use.face, index).second) pieces.push_back(use.face);
    }

    // Records how a face closes on itself. Hidden edges are treated like seams here.
    void note_inner(const EdgeUse& use) {
        const int face = m_face_of[use.face];
        Coverage& coverage = m_network.faces[face].coverage;
        if (BRep_Tool::Degenerated(use.edge))
            return coverage.poles.push_back(BRep_Tool::Pnt(start_of(use.edge)));
        gp_Pnt2d from, to;
        BRep_Tool::UVPoints(use.edge, use.face, from, to);
        // The parameter that changes less along the edge is the one that wraps across it. A seam
        // of a cylinder from (0, 0) to (0, 5) changes only in v, so u is marked.
        coverage.wraps[std::abs(to.X() - from.X()) < std::abs(to.Y() - from.Y()) ? 0 : 1] = true;
        for (const TopoDS_Vertex& vertex : engine::vertices_in(use.edge)) m_seam_of.emplace(vertex, face);
    }

    // The first use sets the direction and the left face, and the first use of opposite sense
    // gives the right one. The rest go to `others` with their side. Two forward uses followed by
    // two reversed ones give the first as left, the third as right, and the second and fourth as
    // others. A free edge keeps kNone on its right.
    Edge stretch_of(const TopoDS_Edge& edge) {
        const std::vector<EdgeUse>& uses = m_uses[edge];
        Edge stretch{.pieces = {{uses[0].edge, uses[0].face, {}}}, .left = m_face_of[uses[0].face]};
        for (const EdgeUse& use : std::span(uses).subspan(1)) {
            const bool on_left = use.edge.Orientation() == uses[0].edge.Orientation();
            if (on_left || stretch.right != kNone) {
                stretch.others.emplace_back(m_face_of[use.face], on_left);
            } else {
                stretch.right = m_face_of[use.face];
                stretch.pieces[0].right = use.face;
            }
        }
        return stretch;
    }

    /// Where material touches itself along an edge, as where a round hole is tangent to a wall or two blocks
    /// share only an edge, the faces round it bound several wedges of material. Each wedge is an edge of its
    /// own, as an offset takes them apart. None unless the faces round the edge bound material and alternate
    /// clearly with air.
    std::vector<Edge> wedges_of(const TopoDS_Edge& edge) {
        const std::vector<EdgeUse>& uses = m_uses[edge];
        if (uses.size() < 4 || uses.size() % 2 != 0 ||
            !std::ranges::all_of(uses, [&](const EdgeUse& use) { return m_bounding.contains(use.face); }))
            return {};
        std::vector<engine::Wing> wings;
        for (const EdgeUse& use : uses) wings.push_back({use.face, use.edge});
        const std::vector<double> angles = engine::wing_angles(wings);
        std::vector<std::size_t> order(uses.size());
        std::iota(order.begin(), order.end(), 0);
        std::ranges::sort(order, {}, [&](std::size_t i) { return angles[i]; });
        const std::size_t count = order.size();
        // The gap from the last wing to the first is checked too. The remainder brings a
        // difference near a full turn close to 0, so wings on either side of the zero angle are
        // also found to coincide.
        for (std::size_t i = 0; i < count; ++i) {
            const double gap =
                std::remainder(angles[order[(i + 1) % count]] - angles[order[i]], 2 * std::numbers::pi);
            if (std::abs(gap) < kDistinctAngle) return {};
        }

        // A wing whose use is reversed has material towards greater angles, up to the next wing.
        const std::size_t first = engine::is_reversed(uses[order[0]].edge) ? 0 : 1;
        std::vector<Edge> wedges;
        // Wings are taken in pairs round the circle. With four, starting at 1 gives the pairs (1,
        // 2) and (3, 0). A pair that is not reversed then forward means that material and air do
        // not alternate, and the edge is left to stretch_of().
        for (std::size_t i = first; i < first + count; i += 2) {
            const EdgeUse &below = uses[order[i % count]], &above = uses[order[(i + 1) % count]];
            if (!engine::is_reversed(below.edge) || engine::is_reversed(above.edge)) return {};
            // The edge is taken as the upper face uses it, so that face is on its left, as with
            // the first use in stretch_of().
            wedges.push_back({.pieces = {{above.edge, above.face, below.face}},
                              .left = m_face_of[above.face],
                              .right = m_face_of[below.face]});
        }
        return wedges;
    }

    /// Where material touches itself at a vertex, the faces round it close up in several rings, and each ring
    /// is a vertex of its own. A face can come more than once, as a top does on either side of a hole that
    /// touches its edge: then the next edge is the one that turns least from the last across the face.
    void split_touching_vertices() {
        std::vector<std::vector<Spoke>> spokes(m_network.vertices.size());
        for (int index = 0; index < std::ssize(m_network.edges); ++index) {
            const Edge& edge = m_network.edges[index];
            // An edge with one side free or with further faces cannot be placed in a ring, so its
            // spokes are marked and the vertex stays whole.
            const bool plain = edge.others.empty() && edge.right != kNone && !edge.pieces.empty();
            spokes[edge.start].push_back({plain ? index : kNone, true, edge.left, edge.right});
            // Seen leaving the vertex, an edge that ends there runs backwards, so its left and
            // right change places.
            spokes[edge.end].push_back({plain ? index : kNone, false, edge.right, edge.left});
        }
        for (int vertex = 0; vertex < std::ssize(spokes); ++vertex) {
            const std::vector<Spoke>& ring = spokes[vertex];
            if (ring.size() < 4 ||
                std::ranges::any_of(ring, [](const Spoke& spoke) { return spoke.edge == kNone; }))
                continue;
            const std::vector<std::vector<std::size_t>> cycles = cycles_round(vertex, ring);
            // The first ring keeps the vertex and each further one gets a copy, so three rings add
            // two vertices. Copies lie beyond the end of `spokes` and are not looked at again.
            for (std::size_t i = 1; i < cycles.size(); ++i) {
                const int copy = static_cast<int>(m_network.vertices.size());
                m_network.vertices.push_back(m_network.vertices[vertex]);
                for (std::size_t spoke : cycles[i]) {
                    Edge& edge = m_network.edges[ring[spoke].edge];
                    (ring[spoke].at_start ? edge.start : edge.end) = copy;
                }
            }
        }
    }

    struct Spoke {
        int edge;
        bool at_start;
        int left, right;
    };

    /// The rings of faces round a vertex, by spoke; none where they do not close.
    std::vector<std::vector<std::size_t>> cycles_round(int vertex, const std::vector<Spoke>& ring) const {
        const gp_Pnt centre = BRep_Tool::Pnt(m_network.vertices[vertex].old);
        // Leaving the vertex along the spoke, and the normal of the face to its left.
        const auto heading = [&](const Spoke& spoke) {
            const Edge& edge = m_network.edges[spoke.edge];
            const Edge::Piece& piece = spoke.at_start ? edge.pieces.front() : edge.pieces.back();
            const double fraction = spoke.at_start ? kNearVertex : 1 - kNearVertex;
            const gp_Vec normal =
                engine::point_along(spoke.at_start ? piece.left : piece.right, piece.edge, fraction).normal;
            return std::pair(gp_Vec(centre, engine::point_along(piece.edge, fraction).point), normal);
        };
        // The angle swept across the face on the left of `from`, counter-clockwise about its
        // normal, in the range above 0 and up to a full turn. A quarter turn clockwise counts as
        // 270 degrees, and no turn at all as 360, so a spoke comes last as its own successor.
        const auto turn = [&](const Spoke& from, const Spoke& to) {
            const auto [along, normal] = heading(from);
            const gp_Vec next = heading(to).first;
            const double angle = std::atan2(along.Crossed(next).Dot(normal), along.Dot(next));
            return angle <= 0 ? angle + 2 * std::numbers::pi : angle;
        };

        std::vector<bool> taken(ring.size());
        std::vector<std::vector<std::size_t>> cycles;
        for (std::size_t first = 0; first < ring.size(); ++first) {
            if (taken[first]) continue;
            std::vector<std::size_t>& cycle = cycles.emplace_back(std::vector{first});
            taken[first] = true;
            while (true) {
                const Spoke& last = ring[cycle.back()];
                std::optional<std::size_t> next;
                for (std::size_t i = 0; i < ring.size(); ++i) {
                    // The next spoke must have on its right the face that the last has on its
                    // left. The first spoke stays eligible though it is taken, because reaching it
                    // again closes the ring.
                    if ((taken[i] && i != first) || ring[i].right != last.left) continue;
                    if (!next || turn(last, ring[i]) < turn(last, ring[*next])) next = i;
                }
                // One open ring gives up the whole vertex, and nothing is split there.
                if (!next) return {};
                if (*next == first) break;
                taken[*next] = true;
                cycle.push_back(*next);
            }
        }
        return cycles;
    }

    /// Joins the stretches at hidden vertices. A ring without a visible vertex keeps its first.
    void join(const std::vector<Edge>& stretches) {
        // Each stretch is listed at both its ends, so a closed one appears twice at its vertex.
        engine::ShapeMap<std::vector<std::size_t>> at_vertex;
        for (std::size_t i = 0; i < stretches.size(); ++i)
            for (auto end : {start_of, end_of}) at_vertex[end(stretches[i].pieces[0].edge)].push_back(i);

        std::vector<bool> taken(stretches.size());
        const auto grow = [&](Edge& edge) {
            while (true) {
                const TopoDS_Vertex tip = end_of(edge.pieces.back().edge);
                const std::vector<std::size_t>& there = at_vertex[tip];
                // Growth stops at a visible vertex, where other than two stretch ends meet, and
                // where both are already taken, as when a ring has closed.
                if (!m_hidden.contains(tip) || there.size() != 2 || (taken[there[0]] && taken[there[1]]))
                    return;
                const std::size_t next = there[taken[there[0]] ? 1 : 0];
                taken[next] = true;
                // Pieces must run head to tail, so a stretch that ends at the tip is turned round
                // before it is added.
                const bool follows = start_of(stretches[next].pieces[0].edge).IsSame(tip);
                edge.pieces.push_back((follows ? stretches[next] : turned_round(stretches[next])).pieces[0]);
            }
        };
        for (std::size_t i = 0; i < stretches.size(); ++i) {
            if (taken[i]) continue;
            taken[i] = true;
            // grow() adds only at the end, so the edge is turned round to grow from its start and
            // then turned back. From b in a chain a, b, c, the first growth adds a and the second
            // c, and the pieces end up as a, b, c in the direction of b.
            Edge edge = turned_round(stretches[i]);
            grow(edge);
            edge = turned_round(edge);
            grow(edge);
            edge.start = vertex_index(start_of(edge.pieces.front().edge));
            edge.end = vertex_index(end_of(edge.pieces.back().edge));
            m_network.edges.push_back(std::move(edge));
        }
    }

    // Vertices are numbered when an edge first ends at them, so a hidden one that was joined over
    // gets no number.
    int vertex_index(const TopoDS_Vertex& vertex) {
        const auto [entry, is_new] = m_vertex_of.emplace(vertex, static_cast<int>(m_network.vertices.size()));
        const auto seam = m_seam_of.find(vertex);
        if (is_new)
            m_network.vertices.push_back(
                {.old = vertex, .seam_of = seam == m_seam_of.end() ? kNone : seam->second});
        return entry->second;
    }

    FaceNetwork& m_network;
    const engine::ShapeSet& m_hidden;
    std::vector<TopoDS_Edge> m_edges;
    engine::ShapeMap<std::vector<EdgeUse>> m_uses;
    engine::ShapeMap<int> m_face_of, m_vertex_of, m_seam_of;
    /// Faces that bound the material of a solid on one side.
    engine::ShapeSet m_bounding;
};

}  // namespace

// The changes come last because they are looked up among all the pieces of a merged face.
FaceNetwork::FaceNetwork(const Subject& subject, const SurfaceChanges& changes) {
    Reader(*this, subject);
    for (Face& face : faces) take_change(face, changes);
}

void FaceNetwork::fold(const SurfaceChanges& back) {
    // The side that stays where it is remains the sheet; where both move, the front does.
    const Role front_role = back.empty() ? Role::Offset : Role::Modified;
    const Role back_role = back.empty() ? Role::Modified : Role::Offset;

    // The back of face i is face i + to_back: with 6 faces, face 2 has face 8 behind it.
    const int to_back = static_cast<int>(faces.size());
    for (int i = 0; i < to_back; ++i) {
        Face face{.pieces = faces[i].pieces, .role = back_role, .coverage = faces[i].coverage};
        for (TopoDS_Face& piece : face.pieces) piece.Reverse();
        take_change(face, back);
        if (face.change) {
            // The change is given in the sense of the original face, but the back looks the other
            // way. An offset of 2 along the old normal is -2 along the turned one.
            face.change->surface = face.change->surface.flipped();
            face.change->offset = -face.change->offset;
        }
        faces[i].role = front_role;
        faces.push_back(std::move(face));
    }

    std::vector<int> behind(vertices.size(), kNone);
    for (Edge& edge : edges) {
        // An edge here has one left and one right face, so there is no place for more.
        if (!edge.others.empty()) fail_at(error::kNonManifoldEdge, edge.pieces.front().edge);
        edge.role = front_role;
        edge.folded = edge.right == kNone;
        if (!edge.folded) continue;
        // Front and back meet along a free edge, so the back of its left face becomes its right
        // one. Its vertices serve both sides, and the other vertices get a twin below.
        edge.right = edge.left + to_back;
        for (Edge::Piece& piece : edge.pieces) piece.right = reversed(piece.left);
        for (int vertex : {edge.start, edge.end}) behind[vertex] = vertex;
    }
    // `behind` has the length of the original list, so the twins appended here are not visited.
    for (std::size_t i = 0; i < behind.size(); ++i) {
        vertices[i].role = front_role;
        if (behind[i] != kNone) continue;
        behind[i] = static_cast<int>(vertices.size());
        vertices.push_back({vertices[i].old, back_role,
                            vertices[i].seam_of == kNone ? kNone : vertices[i].seam_of + to_back});
    }
    for (std::size_t i = 0, count = edges.size(); i < count; ++i) {
        if (edges[i].folded) continue;
        // The twin keeps its direction, but from behind left and right are exchanged. With 6
        // faces, an edge between 1 on the left and 4 on the right has a twin between 10 and 7.
        Edge edge{.pieces = edges[i].pieces,
                  .left = edges[i].right + to_back,
                  .right = edges[i].left + to_back,
                  .start = behind[edges[i].start],
                  .end = behind[edges[i].end],
                  .role = back_role};
        for (Edge::Piece& piece : edge.pieces)
            piece = {piece.edge, reversed(piece.right), reversed(piece.left)};
        edges.push_back(std::move(edge));
    }
}

std::vector<std::vector<int>> FaceNetwork::edges_by_face() const {
    std::vector<std::vector<int>> lists(faces.size());
    for (int i = 0; i < std::ssize(edges); ++i) {
        const auto note = [&](int face) {
            // Edges are visited in rising order, so a repeat within one edge can only be the last
            // entry. An edge with the same face on both sides is therefore listed once.
            if (face != kNone && (lists[face].empty() || lists[face].back() != i)) lists[face].push_back(i);
        };
        note(edges[i].left);
        note(edges[i].right);
        for (const auto& [face, on_left] : edges[i].others) note(face);
    }
    return lists;
}

// Gives the edges with the face on their left, turning round those that have it on their right. An
// edge with the face on both sides comes twice, once in each sense. The result is none as soon as
// one edge has not been made, whereas a face without edges gives an empty list. The edges come in
// the order of `its_edges`, not as a loop.
std::optional<std::vector<TopoDS_Edge>> FaceNetwork::boundary_of(int face,
                                                                 const std::vector<int>& its_edges) const {
    std::vector<TopoDS_Edge> boundary;
    for (int index : its_edges) {
        const Edge& edge = edges[index];
        if (!edge.made) return {};
        auto sides = edge.others;
        sides.insert(sides.end(), {{edge.left, true}, {edge.right, false}});
        for (const auto& [side, on_left] : sides)
            if (side == face)
                for (const TopoDS_Edge& piece : *edge.made)
                    boundary.push_back(on_left ? piece : reversed(piece));
    }
    return boundary;
}

// Where a point of the old face goes. The offset comes before the motion, because the normal is
// that of the surface in its old place.
gp_Pnt carried(const FaceNetwork::Face& face, const gp_Pnt& point) {
    if (!face.change) return point;
    gp_Pnt moved = point;
    if (face.change->offset != 0)
        moved.Translate(face.change->offset * gp_Vec(face.old_field->foot(point).normal));
    return moved.Transformed(face.change->motion);
}

}  // namespace VEK::ops::local
