/*
 * Rebuilds the solids of a body around new faces. The constructor fuses the body's faces with the
 * new faces and caps, and keeps the distinct pieces, those of the body forming the first boundary.
 * Flipping a cell that the pieces enclose adds or removes its material by editing that shared
 * boundary. Finishing groups the boundary pieces, joins them into faces, builds solids and records
 * what became of the body's faces, edges and vertices, so it has to come after the last flip.
 */
#include "platform/vek/ops/blend/detail/remodel.h"

#include <algorithm>

#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/math/constants.h"
#include "platform/vek/math/disjointSets.h"
#include "platform/vek/ops/blend/blendErrors.h"
#include "platform/vek/ops/blend/detail/assembly.h"
#include "platform/vek/ops/blend/detail/enclosures.h"

namespace VEK::ops::blend {
namespace {

using Kind = Remodel::Source::Kind;

/// Splits `shape` into its solids and whatever else it holds.
void sort_members(const TopoDS_Shape& shape, TopoDS_Shape& solids, TopoDS_Shape& others) {
    // Shape types run from compound down to vertex, so whatever comes after COMPSOLID is a solid
    // or something smaller and is not opened further.
    if (shape.ShapeType() > TopAbs_COMPSOLID) {
        engine::add_to(shape.ShapeType() == TopAbs_SOLID ? solids : others, shape);
        return;
    }
    for (TopoDS_Iterator member(shape); member.More(); member.Next())
        sort_members(member.Value(), solids, others);
}

engine::ShapeMap<std::vector<TopoDS_Edge>> edges_by_vertex(const TopoDS_Shape& shape) {
    engine::ShapeMap<std::vector<TopoDS_Edge>> edges;
    for (const TopoDS_Edge& edge : engine::edges_in(shape)) {
        // A closed edge has one vertex at both ends and is listed twice under it.
        for (TopoDS_Iterator vertex(edge); vertex.More(); vertex.Next())
            edges[vertex.Value()].push_back(edge);
    }
    return edges;
}

bool is_plain_joint(const TopoDS_Vertex& vertex, const std::vector<TopoDS_Edge>& edges) {
    // Two entries of the same edge are one closed edge, whose only vertex has to stay. Two
    // different edges must leave in opposite directions, within kSmoothAngle, and so pass through
    // without a corner.
    return edges.size() == 2 && !edges[0].IsSame(edges[1]) &&
           std::ranges::none_of(edges, BRep_Tool::Degenerated) &&
           leaving(edges[0], vertex).IsOpposite(leaving(edges[1], vertex), kSmoothAngle);
}

}  // namespace

gp_Pnt point_in(const TopoDS_Face& face) {
    const std::optional<engine::FacePoint> inner = engine::inner_point(face);
    return inner ? inner->point : engine::any_point(face).point;
}

Remodel::Remodel(const Terrain& terrain, std::span<const Cap> caps, std::vector<Source> new_faces,
                 std::span<const TopoDS_Edge> edges, Resting resting, const engine::Fuse::Touching& adjoining)
    : m_terrain(terrain), m_resting(std::move(resting)) {
    sort_members(terrain.shape(), m_solids, m_others);
    const std::vector<TopoDS_Face> faces = engine::faces_in(m_solids);
    // The order of sources matters: body, new faces, caps. A piece that several of them share goes
    // to the earliest, and a cap is joined to neighbours listed before it.
    for (const TopoDS_Face& face : faces) m_sources.push_back({Kind::Body, face, face});
    std::ranges::move(new_faces, std::back_inserter(m_sources));
    for (const Cap& cap : caps) m_sources.push_back({Kind::Cap, cap.face, cap.extends});

    std::vector<TopoDS_Shape> operands{engine::compound_of(faces)};
    operands.insert(operands.end(), edges.begin(), edges.end());
    // Pointers to the entries are kept from here on, so m_sources has to be complete and must not
    // grow again.
    for (const Source& source : m_sources) {
        m_source_of[source.face] = &source;
        if (source.kind != Kind::Body) operands.push_back(source.face);
    }
    // The second face decides. If it has no body_face, only `adjoining` can say that the two
    // touch, and an empty one means no. Otherwise they touch when the first is a body face on the
    // same surface as that body_face, or when m_resting gives a value for the pair.
    const auto touching = [&](const TopoDS_Face& first, const TopoDS_Face& second) {
        const Source& a = *m_source_of.at(first);
        const Source& b = *m_source_of.at(second);
        if (b.body_face.IsNull()) return adjoining && adjoining(first, second);
        return (a.kind == Kind::Body && share_surface(a.face, b.body_face)) || m_resting(a, b).has_value();
    };
    const engine::Fuse fuse(operands, 0.0, engine::Fuse::Meeting::kEverywhere, touching);
    m_split = fuse.provenance();
    collect_pieces(fuse);
}

// Tells whether a piece of a cap lies on a body face of the same surface. One point stands for the
// whole piece, which relies on the fuse having split the cap where the body's faces end.
bool Remodel::doubles_the_body(const TopoDS_Face& piece, const Source& cap) const {
    const gp_Pnt point = point_in(piece);
    return std::ranges::any_of(m_sources, [&](const Source& source) {
        if (source.kind != Kind::Body || !share_surface(source.face, cap.body_face)) return false;
        const Surface& surface = m_terrain.surface(source.face);
        const Foot foot = surface.foot(point);
        return foot.point.IsEqual(point, resfit) && surface.holds(foot);
    });
}

void Remodel::collect_pieces(const engine::Fuse& fuse) {
    for (const Source& source : m_sources) {
        for (const TopoDS_Face& face : fuse.pieces(source.face)) {
            // Pieces common to several sources are kept once. Cap pieces that repeat the body are
            // dropped, as they would be second walls in the same place.
            if (m_piece_of.contains(face) || (source.kind == Kind::Cap && doubles_the_body(face, source)))
                continue;
            m_piece_of[face] = m_pieces.size();
            m_pieces.push_back({face, &source});
            if (source.kind == Kind::Body) m_boundary.insert(face);
        }
    }
}

std::vector<Remodel::Cell> Remodel::cells() const {
    const auto layering = [&](const TopoDS_Face& blend, const TopoDS_Face& support) {
        return source_of(support).body_face.IsNull() ? std::nullopt
                                                     : m_resting(source_of(blend), source_of(support));
    };
    std::vector<TopoDS_Face> faces;
    for (const Piece& piece : m_pieces) faces.push_back(piece.face);
    std::vector<Cell> cells;
    for (const std::vector<TopoDS_Face>& walls : enclosures(faces, layering)) {
        const auto kind_of = [&](const TopoDS_Face& wall) { return source_of(wall).kind; };
        const auto of_body = std::ranges::find(walls, Kind::Body, kind_of);
        // Only cells with walls both of the body and of other sources count. With 4 body walls out
        // of 6 the cell is kept; with 6 of 6 or none it is left out. The first body wall tells
        // whether the cell is material.
        const bool is_cut = std::cmp_less(std::ranges::count(walls, Kind::Body, kind_of), walls.size());
        if (of_body != walls.end() && is_cut) cells.push_back({walls, is_behind(*of_body)});
    }
    return cells;
}

void Remodel::flip(const Cell& cell) {
    // Walls that enclose no positive volume, such as those facing the unbounded outside, change
    // nothing.
    if (engine::volume_of(engine::compound_of(cell.walls)) <= 0) return;
    for (const TopoDS_Face& wall : cell.walls) {
        // Walls of a material cell are turned round, because the boundary has to face into the
        // space it leaves. A wall already present the other way round then separates nothing and
        // is erased, which also clears the wall between two flipped neighbours. One present the
        // same way round would bound material twice, so it is an error.
        const TopoDS_Face bound = engine::reversed_if(cell.is_material, wall);
        const auto [present, added] = m_boundary.insert(bound);
        if (added) continue;
        require(!present->IsEqual(bound), error::kBlendNotAttached);
        m_boundary.erase(present);
    }
}

/// The pieces that bound the result, in the groups that become faces together: those of one source, and those
/// of a cap with the faces on its surface that they adjoin. A group starts with its earliest source.
std::vector<std::vector<Remodel::Piece>> Remodel::boundary_groups() const {
    std::vector<Piece> bounds;
    for (const Piece& piece : m_pieces) {
        const auto bound = m_boundary.find(piece.face);
        if (bound == m_boundary.end()) continue;
        // A flip may leave a piece facing against its source; only a Stop may be used that way.
        require(piece.source->kind == Kind::Stop || bound->IsEqual(piece.face), error::kBlendNotAttached);
        bounds.push_back({TopoDS::Face(*bound), piece.source});
    }
    DisjointSets sets(bounds.size());
    engine::ShapeMap<std::size_t> first_user;
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        const bool is_cap = bounds[i].source->kind == Kind::Cap;
        // Pieces were collected source by source, so those of one source are neighbours here and
        // comparing with the previous one is enough.
        if (i > 0 && !is_cap && bounds[i].source == bounds[i - 1].source) sets.join(i, i - 1);
        for (const TopoDS_Edge& edge : engine::edges_in(bounds[i].face)) {
            // Gives the first piece that used the edge: if piece 2 had it before cap 7, this is 2,
            // and the two are joined when they share a surface. A first use gives i itself, and
            // joining that changes nothing.
            const std::size_t other = first_user.try_emplace(edge, i).first->second;
            if (is_cap && share_surface(bounds[i].face, bounds[other].face)) sets.join(i, other);
        }
    }
    std::vector<std::vector<Piece>> groups;
    for (const std::vector<std::size_t>& members : sets.groups()) {
        std::vector<Piece>& group = groups.emplace_back();
        for (const std::size_t i : members) group.push_back(bounds[i]);
    }
    return groups;
}

/// Records the edges and vertices that live on, and hides the vertices that only the cutting has left.
void Remodel::record_edges(engine::Result& result) const {
    const std::vector<TopoDS_Shape> parts = engine::parts_in(result.shape);
    const engine::ShapeSet kept(parts.begin(), parts.end());
    for (const TopoDS_Shape& part : engine::parts_in(m_solids)) {
        // Faces are left out because `finish` records them as it joins them.
        if (part.ShapeType() == TopAbs_FACE) continue;
        for (const TopoDS_Shape& piece : pieces_of(part)) {
            if (!piece.IsSame(part) && kept.contains(piece)) result.provenance.add_modified(part, piece);
        }
    }
    engine::ShapeSet old_joints;
    for (const auto& [vertex, edges] : edges_by_vertex(m_solids)) {
        // Vertices that already joined just two edges in the body stay visible, even smooth ones.
        // One where three edges met is not listed, so it is hidden if it now joins two that run on
        // smoothly.
        if (edges.size() == 2) old_joints.insert(pieces_of(vertex).front());
    }
    for (const auto& [vertex, edges] : edges_by_vertex(result.shape)) {
        if (!old_joints.contains(vertex) && is_plain_joint(TopoDS::Vertex(vertex), edges))
            result.provenance.hide(vertex);
    }
}

std::vector<TopoDS_Vertex> Remodel::contacts_of(const std::vector<Piece>& group) const {
    std::vector<TopoDS_Vertex> points;
    for (const Piece& piece : group) {
        if (piece.source->body_face.IsNull()) continue;
        for (const TopoDS_Vertex& point : points_of_contact(piece.source->body_face)) {
            const std::vector<TopoDS_Shape> images = m_split.images(point);
            // A point without images came through the fuse as it was, so it stands for itself.
            if (images.empty()) points.push_back(point);
            for (const TopoDS_Shape& image : images) points.push_back(TopoDS::Vertex(image));
        }
    }
    return points;
}

engine::Result Remodel::finish(const std::function<void(const Source&, const TopoDS_Face&)>& made) const {
    engine::Result result;
    std::vector<TopoDS_Face> faces;
    // Where faces of the body touched others at a point: the faces that they become, and those points.
    std::vector<std::pair<std::vector<std::size_t>, std::vector<TopoDS_Vertex>>> contacts;
    const std::vector<std::vector<Piece>> groups = boundary_groups();
    // The groups that bound each edge. A face that other faces meet inside keeps the edge there.
    engine::ShapeMap<std::vector<std::size_t>> bounded_by;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        for (const Piece& piece : groups[i]) {
            for (TopExp_Explorer edge(piece.face, TopAbs_EDGE); edge.More(); edge.Next()) {
                // The entry is made even for an internal edge, so that the lookup with `at` below
                // finds every edge of the pieces. Since i only rises, checking the last user is
                // enough to list a group once.
                std::vector<std::size_t>& users = bounded_by[edge.Current()];
                if (edge.Current().Orientation() != TopAbs_INTERNAL && (users.empty() || users.back() != i))
                    users.push_back(i);
            }
        }
    }
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const std::vector<Piece>& group = groups[i];
        // For group 2, an edge with users 2 and 5 gives true, and one with only 2, or with none,
        // gives false.
        const auto bounds_elsewhere = [&](const TopoDS_Edge& edge) {
            const std::vector<std::size_t>& users = bounded_by.at(edge);
            return std::ranges::any_of(users, [&](std::size_t user) { return user != i; });
        };
        const Source& first = *group.front().source;
        std::vector<TopoDS_Face> pieces;
        for (const Piece& piece : group) pieces.push_back(piece.face);
        // A body face that is still whole passes through as the same shape and gets no record of
        // change.
        const bool untouched = pieces.size() == 1 && pieces[0].IsSame(first.body_face);
        auto& [own_faces, points] = contacts.emplace_back();
        if (!untouched) points = contacts_of(group);
        for (const TopoDS_Face& face : untouched ? pieces : joined(pieces, bounds_elsewhere)) {
            const bool is_old = std::ranges::any_of(
                group, [&](const Piece& piece) { return face.IsSame(piece.source->body_face); });
            if (!is_old) own_faces.push_back(faces.size());
            faces.push_back(face);
            if (first.body_face.IsNull()) made(first, face);
            for (const Piece& piece : group) {
                // A cap that was merged into a body face differs in kind from the first source, so
                // its own body_face is not recorded as modified into this face.
                if (!untouched && piece.source->kind == first.kind)
                    result.provenance.add_modified(piece.source->body_face, face);
            }
        }
    }
    // The fuse and the joining leave out those that have become vertices of other faces, which then touch
    // these faces there as they did before.
    for (const auto& [own_faces, points] : contacts) {
        std::vector<TopoDS_Face> own;
        for (const std::size_t i : own_faces) own.push_back(faces[i]);
        std::vector<TopoDS_Vertex> kept;
        for (const TopoDS_Vertex& point : points) {
            for (std::size_t i = 0; i < faces.size(); ++i) {
                // A point is kept only if a face outside this group's own still has it as a
                // vertex. One such face is enough, and stopping there avoids adding the point
                // twice.
                if (std::ranges::find(own_faces, i) == own_faces.end() && has_vertex(faces[i], point)) {
                    kept.push_back(point);
                    break;
                }
            }
        }
        keep_points_of_contact(own, kept);
    }
    result.shape = solids_of(faces);
    // This runs before the loose members are added, since it looks at all vertices of the result
    // and could otherwise hide smooth ones of theirs.
    record_edges(result);
    for (TopoDS_Iterator other(m_others); other.More(); other.Next())
        engine::add_to(result.shape, other.Value());
    // New faces must not cross others, but where the engine cannot intersect a smooth blend the rest decides.
    engine::check(
        result.shape, error::kBlendNotAttached,
        {.input = m_terrain.shape(), .no_self_intersection = true, .crossings_may_be_unknown = true});
    return result;
}

}  // namespace VEK::ops::blend
