#include "platform/vek/ops/blend/detail/wedge.h"

#include <algorithm>

#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/fuse.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/math/constants.h"
#include "platform/vek/ops/blend/blendErrors.h"
#include "platform/vek/ops/blend/detail/assembly.h"
#include "platform/vek/ops/blend/detail/caps.h"
#include "platform/vek/ops/blend/detail/enclosures.h"
#include "platform/vek/ops/blend/detail/sheet.h"

namespace VEK::ops::blend {
namespace {

using engine::ShapeMap;
using engine::ShapeSet;

/// A face that goes into the fuse.
struct Source {
    enum class Kind { Body, Sheet, Corner, Stop, Cap };

    Kind kind;
    TopoDS_Face face;
    /// The face of the body that it is or extends.
    TopoDS_Face body_face;
    /// The track of a sheet, and those that a corner or a stop closes.
    std::vector<std::size_t> tracks;
    /// What a new face is made from.
    std::vector<TopoDS_Shape> progenitors;
};

struct Piece {
    TopoDS_Face face;  ///< Oriented as its source is.
    const Source* source;
};

std::vector<TopoDS_Shape> progenitors_of(const Track& track, const Track::Stretch& stretch) {
    std::vector<TopoDS_Shape> progenitors;
    const std::vector<TopoDS_Edge>& edges = track.plan().edges;
    const std::vector<double>& joints = track.guide().joints();
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const auto overlaps = [&](double shift) {
            return std::min(stretch.to, joints[i + 1] - shift) > std::max(stretch.from, joints[i] - shift);
        };
        if (overlaps(0.0) || (track.is_closed() && overlaps(joints.back()))) progenitors.push_back(edges[i]);
    }
    for (const Support& support : stretch.supports) {
        if (edges.empty()) progenitors.push_back(support.surface->face());
    }
    return progenitors;
}

gp_Pnt point_in(const TopoDS_Face& face) {
    const std::optional<engine::FacePoint> inner = engine::inner_point(face);
    return inner ? inner->point : engine::any_point(face).point;
}

/// Splits `shape` into its solids and whatever else it holds.
void sort_members(const TopoDS_Shape& shape, TopoDS_Shape& solids, TopoDS_Shape& others) {
    if (shape.ShapeType() > TopAbs_COMPSOLID) {
        engine::add_to(shape.ShapeType() == TopAbs_SOLID ? solids : others, shape);
        return;
    }
    for (TopoDS_Iterator member(shape); member.More(); member.Next())
        sort_members(member.Value(), solids, others);
}

ShapeMap<std::vector<TopoDS_Edge>> edges_by_vertex(const TopoDS_Shape& shape) {
    ShapeMap<std::vector<TopoDS_Edge>> edges;
    for (const TopoDS_Edge& edge : engine::edges_in(shape)) {
        for (TopoDS_Iterator vertex(edge); vertex.More(); vertex.Next())
            edges[vertex.Value()].push_back(edge);
    }
    return edges;
}

class WedgeCutter {
public:
    WedgeCutter(const Terrain& terrain, const Wedges& wedges, std::span<const Cap> caps)
        : m_terrain(terrain), m_wedges(wedges) {
        sort_members(terrain.shape(), m_solids, m_others);
        collect_sources(caps);
        m_fuse.emplace(m_operands, 0.0, engine::Fuse::Meeting::kEverywhere,
                       [this](const TopoDS_Face& a, const TopoDS_Face& b) {
                           return touches(*m_source_of.at(a), *m_source_of.at(b));
                       });
        m_split = m_fuse->provenance();
        collect_pieces();
    }

    BlendResult cut() {
        std::vector<TopoDS_Face> faces;
        for (const Piece& piece : m_pieces) faces.push_back(piece.face);
        for (const std::vector<TopoDS_Face>& walls :
             enclosures(faces, std::bind_front(&WedgeCutter::lies_behind, this))) {
            const TopoDS_Shape cell = engine::compound_of(walls);
            const std::optional<bool> material = is_material(walls);
            if (material && is_in_wedge(cell, walls, *material) && engine::volume_of(cell) > 0)
                flip(walls, *material);
        }
        return assemble();
    }

private:
    void collect_sources(std::span<const Cap> caps) {
        using enum Source::Kind;
        m_operands.push_back(engine::compound_of(engine::faces_in(m_solids)));
        for (const TopoDS_Face& face : engine::faces_in(m_solids)) m_sources.push_back({Body, face, face});
        for (std::size_t i = 0; i < m_wedges.tracks.size(); ++i) {
            const Track& track = m_wedges.tracks[i];
            for (const Track::Stretch& stretch : track.stretches()) {
                const blend::Sheet sheet = make_sheet(track, stretch);
                m_sources.push_back({Sheet, sheet.face, {}, {i}, progenitors_of(track, stretch)});
                if (!sheet.ridge.IsNull()) m_operands.push_back(sheet.ridge);
            }
        }
        for (const Closure& closure : m_wedges.closures) {
            const bool stop = closure.corner.IsNull();
            const TopoDS_Shape from = stop ? TopoDS_Shape(m_wedges.tracks[closure.tracks[0]].plan().edges[0])
                                           : TopoDS_Shape(closure.corner);
            m_sources.push_back({stop ? Stop : Corner, closure.face, {}, closure.tracks, {from}});
        }
        for (const blend::Cap& cap : caps) m_sources.push_back({Cap, cap.face, cap.extends});
        for (const Source& source : m_sources) {
            m_source_of[source.face] = &source;
            if (source.kind != Body) m_operands.push_back(source.face);
        }
    }

    bool rests_on(std::size_t track, const TopoDS_Face& face) const {
        return std::ranges::any_of(m_wedges.tracks[track].faces(),
                                   [&](const TopoDS_Face& support) { return share_surface(support, face); });
    }

    bool touches(const Source& a, const Source& b) const {
        using enum Source::Kind;
        if (a.kind == Body) return b.kind == Cap && share_surface(a.face, b.body_face);
        if (a.kind == Stop) return false;
        return std::ranges::any_of(a.tracks, [&](std::size_t track) {
            if (!b.body_face.IsNull()) return rests_on(track, b.body_face);
            const bool sheets = a.kind == Sheet && b.kind == Sheet;
            return std::ranges::count(b.tracks, track) > 0 ||
                   (sheets && std::ranges::count(m_wedges.flush, std::pair(track, b.tracks[0])) > 0);
        });
    }

    /// Whether a piece of a cap only doubles a face of the body.
    bool is_doubled(const TopoDS_Face& piece, const Source& cap) const {
        const gp_Pnt point = point_in(piece);
        return std::ranges::any_of(m_sources, [&](const Source& source) {
            if (source.kind != Source::Kind::Body || !share_surface(source.face, cap.body_face)) return false;
            const Surface& surface = m_terrain.surface(source.face);
            const Foot foot = surface.foot(point);
            return foot.point.IsEqual(point, resfit) && surface.holds(foot);
        });
    }

    void collect_pieces() {
        for (const Source& source : m_sources) {
            for (const TopoDS_Face& face : m_fuse->pieces(source.face)) {
                if (m_piece_of.contains(face) ||
                    (source.kind == Source::Kind::Cap && is_doubled(face, source)))
                    continue;
                m_piece_of[face] = m_pieces.size();
                m_pieces.push_back({face, &source});
                if (source.kind == Source::Kind::Body) m_boundary.insert(face);
            }
        }
        for (const Track& track : m_wedges.tracks) {
            for (const TopoDS_Edge& edge : track.plan().edges) {
                for (const TopoDS_Shape& piece : m_split.images(edge)) {
                    if (track.is_abreast(frame_on(TopoDS::Edge(piece), 0.5).Location())) {
                        m_replaced[piece] = track.plan().convex;
                    }
                }
            }
        }
        for (const auto& [vertex, track] : m_wedges.mitres) {
            m_replaced[m_split.images(vertex).front()] = m_wedges.tracks[track].plan().convex;
        }
    }

    const Piece& piece_of(const TopoDS_Shape& face) const { return m_pieces[m_piece_of.at(face)]; }
    bool is_as_sourced(const TopoDS_Shape& face) const { return face.IsEqual(piece_of(face).face); }

    std::optional<bool> lies_behind(const TopoDS_Face& blend, const TopoDS_Face& support) const {
        const Source& source = *piece_of(blend).source;
        const Source& under = *piece_of(support).source;
        if (source.tracks.empty() || under.body_face.IsNull() || !touches(source, under)) return {};
        return m_wedges.tracks[source.tracks[0]].plan().convex;
    }

    /// What a cell holds; not known where no face of the body bounds it.
    std::optional<bool> is_material(const std::vector<TopoDS_Face>& walls) const {
        for (const TopoDS_Face& wall : walls) {
            if (piece_of(wall).source->kind == Source::Kind::Body) return is_as_sourced(wall);
        }
        return {};
    }

    /// A cell of a wedge holds a replaced edge or vertex, or lies between a blend proper and one of its
    /// supports. What a run-out cuts off elsewhere, and what lies under a boss, does neither.
    bool is_in_wedge(const TopoDS_Shape& cell, const std::vector<TopoDS_Face>& walls, bool material) const {
        for (const TopAbs_ShapeEnum type : {TopAbs_EDGE, TopAbs_VERTEX}) {
            for (TopExp_Explorer part(cell, type); part.More(); part.Next()) {
                const auto replaced = m_replaced.find(part.Current());
                if (replaced != m_replaced.end() && replaced->second == material) return true;
            }
        }
        return std::ranges::any_of(walls, [&](const TopoDS_Face& wall) {
            const Source& source = *piece_of(wall).source;
            if (source.kind != Source::Kind::Sheet || is_as_sourced(wall) == material) return false;
            const Track& track = m_wedges.tracks[source.tracks[0]];
            const auto is_support = [&](const TopoDS_Face& other) {
                const Source& under = *piece_of(other).source;
                return under.kind == Source::Kind::Body && rests_on(source.tracks[0], under.face);
            };
            return track.plan().convex == material && std::ranges::any_of(walls, is_support) &&
                   track.is_abreast(point_in(wall));
        });
    }

    void flip(const std::vector<TopoDS_Face>& walls, bool material) {
        for (const TopoDS_Face& wall : walls) {
            const TopoDS_Shape bound = engine::reversed_if(material, wall);
            const auto [present, added] = m_boundary.insert(bound);
            if (added) continue;
            require(!present->IsEqual(bound), error::kBlendNotAttached);
            m_boundary.erase(present);
        }
    }

    /// The pieces that bound the result, by the source whose face they become. A cap joins the face that it
    /// extends.
    std::vector<std::vector<TopoDS_Face>> boundary_by_source() const {
        std::vector<std::vector<TopoDS_Face>> groups(m_sources.size());
        for (const Piece& piece : m_pieces) {
            const auto bound = m_boundary.find(piece.face);
            if (bound == m_boundary.end()) continue;
            const Source* source = piece.source;
            // A face that came out the wrong way round bounds a cell that is no wedge.
            require(source->kind == Source::Kind::Stop || is_as_sourced(*bound), error::kBlendNotAttached);
            if (source->kind == Source::Kind::Cap && share_surface(piece.face, source->body_face)) {
                source = m_source_of.at(source->body_face);
            }
            groups[source - m_sources.data()].push_back(TopoDS::Face(*bound));
        }
        return groups;
    }

    static void record(const Source& source, const TopoDS_Face& face, BlendResult& result) {
        if (!source.body_face.IsNull() && !face.IsSame(source.body_face)) {
            result.provenance.add_modified(source.body_face, face);
        }
        for (const TopoDS_Shape& progenitor : source.progenitors) {
            result.provenance.add_generated(progenitor, face,
                                            source.kind == Source::Kind::Stop ? Role::EndCap : Role::Blend);
        }
        if (source.kind == Source::Kind::Sheet) result.faces[source.tracks[0]].push_back(face);
        if (source.kind == Source::Kind::Corner)
            result.corners.push_back({TopoDS::Vertex(source.progenitors[0]), {face}});
    }

    /// Records the edges and vertices that live on, and hides the vertices that only the fuse needed.
    void record_edges(BlendResult& result) const {
        const auto edges_before = edges_by_vertex(m_solids);
        const auto edges_after = edges_by_vertex(result.shape);
        const std::vector<TopoDS_Edge> edges = engine::edges_in(result.shape);
        const ShapeSet kept(edges.begin(), edges.end());
        for (const TopoDS_Edge& edge : engine::edges_in(m_solids)) {
            for (const TopoDS_Shape& piece : m_split.images(edge)) {
                if (!piece.IsSame(edge) && kept.contains(piece)) result.provenance.add_modified(edge, piece);
            }
        }
        ShapeSet joints_before;
        for (const TopoDS_Vertex& vertex : engine::vertices_in(m_solids)) {
            const TopoDS_Shape image = m_split.images(vertex).front();
            if (!image.IsSame(vertex) && edges_after.contains(image))
                result.provenance.add_modified(vertex, image);
            if (edges_before.contains(vertex) && edges_before.at(vertex).size() == 2)
                joints_before.insert(image);
        }
        for (const auto& [shape, meeting] : edges_after) {
            if (meeting.size() != 2 || meeting[0].IsSame(meeting[1]) || joints_before.contains(shape))
                continue;
            if (BRep_Tool::Degenerated(meeting[0]) || BRep_Tool::Degenerated(meeting[1])) continue;
            const TopoDS_Vertex& vertex = TopoDS::Vertex(shape);
            if (leaving(meeting[0], vertex).IsOpposite(leaving(meeting[1], vertex), kSmoothAngle)) {
                result.provenance.hide(vertex);
            }
        }
    }

    BlendResult assemble() const {
        BlendResult result;
        result.faces.resize(m_wedges.tracks.size());
        std::vector<TopoDS_Face> faces;
        const auto groups = boundary_by_source();
        for (std::size_t i = 0; i < groups.size(); ++i) {
            if (groups[i].empty()) continue;
            const bool untouched = groups[i].size() == 1 && groups[i][0].IsSame(m_sources[i].face);
            for (const TopoDS_Face& face : untouched ? groups[i] : joined(groups[i])) {
                faces.push_back(face);
                record(m_sources[i], face, result);
            }
        }
        require(std::ranges::none_of(result.faces, &std::vector<TopoDS_Face>::empty),
                error::kBlendNotAttached);

        result.shape = solids_of(faces);
        record_edges(result);
        for (TopoDS_Iterator other(m_others); other.More(); other.Next())
            engine::add_to(result.shape, other.Value());
        engine::check(result.shape, error::kBlendNotAttached, {.input = m_terrain.shape()});
        return result;
    }

    const Terrain& m_terrain;
    const Wedges& m_wedges;
    TopoDS_Shape m_solids = engine::empty_compound();
    TopoDS_Shape m_others = engine::empty_compound();
    std::vector<Source> m_sources;
    ShapeMap<const Source*> m_source_of;
    std::vector<TopoDS_Shape> m_operands;
    std::optional<engine::Fuse> m_fuse;
    engine::Provenance m_split;
    std::vector<Piece> m_pieces;
    ShapeMap<std::size_t> m_piece_of;
    /// The pieces of the blended edges, and the mitred vertices: whether each is convex.
    ShapeMap<bool> m_replaced;
    /// The faces of the result so far, oriented outwards.
    ShapeSet m_boundary;
};

}  // namespace

BlendResult apply_wedges(const Terrain& terrain, const Wedges& wedges, const BlendOptions& options) {
    const std::vector<Cap> all = caps_for(terrain, wedges.tracks, true);
    if (!options.preserve_features && !all.empty()) {
        // A feature that cannot vanish, such as a through hole under a concave blend, is kept after all.
        const std::vector<Cap> crossing = caps_for(terrain, wedges.tracks, false);
        BlendResult result;
        if (crossing.size() < all.size() &&
            engine::attempt([&] { result = WedgeCutter(terrain, wedges, crossing).cut(); })) {
            return result;
        }
    }
    return WedgeCutter(terrain, wedges, all).cut();
}

}  // namespace VEK::ops::blend
