#include "platform/vek/ops/local/detail/faceNetwork.h"

#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "platform/vek/ops/local/localErrors.h"

namespace VEK::ops::local {
namespace {

using Face = FaceNetwork::Face;
using Edge = FaceNetwork::Edge;
constexpr int kNone = FaceNetwork::kNone;

struct EdgeUse {
    TopoDS_Face face;
    TopoDS_Edge edge;
};

TopoDS_Vertex start_of(const TopoDS_Edge& edge) { return TopExp::FirstVertex(edge, /*CumOri=*/true); }
TopoDS_Vertex end_of(const TopoDS_Edge& edge) { return TopExp::LastVertex(edge, /*CumOri=*/true); }

template <class Shape>
Shape reversed(const Shape& shape) {
    return engine::reversed_if(true, shape);
}

void take_change(Face& face, const SurfaceChanges& changes) {
    const auto piece =
        std::ranges::find_if(face.pieces, [&](const TopoDS_Face& each) { return changes.contains(each); });
    if (piece == face.pieces.end()) return;
    face.change = changes.at(*piece);
    if (face.change->offset != 0) face.old_field = std::make_shared<SurfaceField>(surface_of(*piece));
}

Edge turned_round(Edge edge) {
    std::ranges::reverse(edge.pieces);
    for (Edge::Piece& piece : edge.pieces) piece = {reversed(piece.edge), piece.right, piece.left};
    std::swap(edge.left, edge.right);
    for (auto& [face, on_left] : edge.others) on_left = !on_left;
    return edge;
}

class Reader {
public:
    Reader(FaceNetwork& network, const Subject& subject) : m_network(network), m_hidden(subject.hidden) {
        const std::vector<TopoDS_Face> pieces = engine::faces_in(subject.shape);
        for (const TopoDS_Face& piece : pieces) note_uses(piece);
        for (const TopoDS_Face& piece : pieces)
            if (!m_face_of.contains(piece)) add_face(piece);

        std::vector<Edge> stretches;
        for (const TopoDS_Edge& edge : m_edges) {
            if (is_inner(edge))
                note_inner(m_uses[edge].front());
            else
                stretches.push_back(stretch_of(edge));
        }
        join(stretches);
    }

private:
    void note_uses(TopoDS_Face piece) {
        if (piece.Orientation() == TopAbs_INTERNAL) piece.Orientation(TopAbs_FORWARD);
        for (TopExp_Explorer it(piece, TopAbs_EDGE); it.More(); it.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
            std::vector<EdgeUse>& uses = m_uses[edge];
            if (uses.empty()) m_edges.push_back(edge);
            if (edge.Orientation() != TopAbs_INTERNAL)
                uses.push_back({piece, edge});
            else
                for (auto sense : {TopAbs_FORWARD, TopAbs_REVERSED})
                    uses.push_back({piece, TopoDS::Edge(edge.Oriented(sense))});
        }
    }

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
        for (std::size_t i = 0; i < pieces.size(); ++i)
            for (const TopoDS_Edge& edge : engine::edges_in(pieces[i]))
                if (m_hidden.contains(edge))
                    for (const EdgeUse& use : m_uses[edge])
                        if (m_face_of.emplace(use.face, index).second) pieces.push_back(use.face);
    }

    void note_inner(const EdgeUse& use) {
        const int face = m_face_of[use.face];
        Coverage& coverage = m_network.faces[face].coverage;
        if (BRep_Tool::Degenerated(use.edge))
            return coverage.poles.push_back(BRep_Tool::Pnt(start_of(use.edge)));
        gp_Pnt2d from, to;
        BRep_Tool::UVPoints(use.edge, use.face, from, to);
        coverage.wraps[std::abs(to.X() - from.X()) < std::abs(to.Y() - from.Y()) ? 0 : 1] = true;
        for (const TopoDS_Vertex& vertex : engine::vertices_in(use.edge)) m_seam_of.emplace(vertex, face);
    }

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

    /// Joins the stretches at hidden vertices. A ring without a visible vertex keeps its first.
    void join(const std::vector<Edge>& stretches) {
        engine::ShapeMap<std::vector<std::size_t>> at_vertex;
        for (std::size_t i = 0; i < stretches.size(); ++i)
            for (auto end : {start_of, end_of}) at_vertex[end(stretches[i].pieces[0].edge)].push_back(i);

        std::vector<bool> taken(stretches.size());
        const auto grow = [&](Edge& edge) {
            while (true) {
                const TopoDS_Vertex tip = end_of(edge.pieces.back().edge);
                const std::vector<std::size_t>& there = at_vertex[tip];
                if (!m_hidden.contains(tip) || there.size() != 2 || (taken[there[0]] && taken[there[1]]))
                    return;
                const std::size_t next = there[taken[there[0]] ? 1 : 0];
                taken[next] = true;
                const bool follows = start_of(stretches[next].pieces[0].edge).IsSame(tip);
                edge.pieces.push_back((follows ? stretches[next] : turned_round(stretches[next])).pieces[0]);
            }
        };
        for (std::size_t i = 0; i < stretches.size(); ++i) {
            if (taken[i]) continue;
            taken[i] = true;
            Edge edge = turned_round(stretches[i]);
            grow(edge);
            edge = turned_round(edge);
            grow(edge);
            edge.start = vertex_index(start_of(edge.pieces.front().edge));
            edge.end = vertex_index(end_of(edge.pieces.back().edge));
            m_network.edges.push_back(std::move(edge));
        }
    }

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
};

}  // namespace

FaceNetwork::FaceNetwork(const Subject& subject, const SurfaceChanges& changes) {
    Reader(*this, subject);
    for (Face& face : faces) take_change(face, changes);
}

void FaceNetwork::fold(const SurfaceChanges& back) {
    // The side that stays where it is remains the sheet; where both move, the front does.
    const Role front_role = back.empty() ? Role::Offset : Role::Modified;
    const Role back_role = back.empty() ? Role::Modified : Role::Offset;

    const int to_back = static_cast<int>(faces.size());
    for (int i = 0; i < to_back; ++i) {
        Face face{.pieces = faces[i].pieces, .role = back_role, .coverage = faces[i].coverage};
        for (TopoDS_Face& piece : face.pieces) piece.Reverse();
        take_change(face, back);
        if (face.change) {
            face.change->surface = face.change->surface.flipped();
            face.change->offset = -face.change->offset;
        }
        faces[i].role = front_role;
        faces.push_back(std::move(face));
    }

    std::vector<int> behind(vertices.size(), kNone);
    for (Edge& edge : edges) {
        if (!edge.others.empty()) fail_at(error::kNonManifoldEdge, edge.pieces.front().edge);
        edge.role = front_role;
        edge.folded = edge.right == kNone;
        if (!edge.folded) continue;
        edge.right = edge.left + to_back;
        for (Edge::Piece& piece : edge.pieces) piece.right = reversed(piece.left);
        for (int vertex : {edge.start, edge.end}) behind[vertex] = vertex;
    }
    for (std::size_t i = 0; i < behind.size(); ++i) {
        vertices[i].role = front_role;
        if (behind[i] != kNone) continue;
        behind[i] = static_cast<int>(vertices.size());
        vertices.push_back({vertices[i].old, back_role,
                            vertices[i].seam_of == kNone ? kNone : vertices[i].seam_of + to_back});
    }
    for (std::size_t i = 0, count = edges.size(); i < count; ++i) {
        if (edges[i].folded) continue;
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
            if (face != kNone && (lists[face].empty() || lists[face].back() != i)) lists[face].push_back(i);
        };
        note(edges[i].left);
        note(edges[i].right);
        for (const auto& [face, on_left] : edges[i].others) note(face);
    }
    return lists;
}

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

gp_Pnt carried(const FaceNetwork::Face& face, const gp_Pnt& point) {
    if (!face.change) return point;
    gp_Pnt moved = point;
    if (face.change->offset != 0)
        moved.Translate(face.change->offset * gp_Vec(face.old_field->foot(point).normal));
    return moved.Transformed(face.change->motion);
}

}  // namespace VEK::ops::local
