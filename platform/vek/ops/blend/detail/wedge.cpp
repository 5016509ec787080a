/*
 * Cuts and fills the wedges of blends by flipping cells of space between material and air. A
 * cutter first turns tracks and closures into new faces, noting for each its tracks and
 * progenitors. A `Remodel` then divides space by these, the body and the caps, and calls back to
 * ask how new faces rest on and adjoin others. Cells that hold a replaced part or lie under a
 * blend are flipped, and the faces that remain are recorded by track or corner. The cutter is
 * built once and can cut with different caps.
 */
#include "platform/vek/ops/blend/detail/wedge.h"

#include <algorithm>
#include <array>

#include <TopoDS.hxx>

#include "platform/vek/engine/guard.h"
#include "platform/vek/math/constants.h"
#include "platform/vek/ops/blend/blendErrors.h"
#include "platform/vek/ops/blend/detail/remodel.h"
#include "platform/vek/ops/blend/detail/sheet.h"

namespace VEK::ops::blend {
namespace {

using Source = Remodel::Source;

// Lists the edges that a stretch runs along, or the faces of its supports if the track has no
// edges.
std::vector<TopoDS_Shape> progenitors_of(const Track& track, const Track::Stretch& stretch) {
    std::vector<TopoDS_Shape> progenitors;
    const std::vector<TopoDS_Edge>& edges = track.plan().edges;
    const std::vector<double>& joints = track.guide().joints();
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const auto overlaps = [&](double shift) {
            // The comparison is strict, so an edge that the stretch only touches at a joint does
            // not count.
            return std::min(stretch.to, joints[i + 1] - shift) > std::max(stretch.from, joints[i] - shift);
        };
        // On a closed track a stretch may begin before zero. With joints 0, 4 and 10, one from -1
        // to 2 overlaps the first edge directly, and the second once that is shifted by 10 to lie
        // from -6 to 0.
        if (overlaps(0.0) || (track.is_closed() && overlaps(joints.back()))) progenitors.push_back(edges[i]);
    }
    for (const Support& support : stretch.supports) {
        if (edges.empty()) progenitors.push_back(support.surface->face());
    }
    return progenitors;
}

/// Whether a point lies beyond the section at either end of the blend proper. On curved faces the contacts
/// lie off the normal plane of the guide, and so does the plane of the section, which then misses the end of
/// the guide.
bool is_beyond_an_end(const Track& track, const gp_Pnt& point) {
    constexpr std::array kEnds{true, false};
    if (track.is_closed() || track.is_spent()) return false;
    return std::ranges::any_of(kEnds, [&](bool start) {
        const double limit = track.limit(start);
        const Section end = track.section(limit);
        const gp_Dir onward = track.guide().at(limit).Direction();
        const gp_Dir normal = end.plane_normal();
        // The normal of the section may point either way along the guide. It is turned to point
        // away from the blend: against the guide at the start, along it at the end.
        const gp_Dir outward = (normal.Dot(onward) > 0) == start ? normal.Reversed() : normal;
        return gp_Vec(end.crest(), point).Dot(outward) > resabs;
    });
}

class WedgeCutter {
public:
    // Keeps references to both arguments, so they must outlive the cutter.
    WedgeCutter(const Terrain& terrain, const Wedges& wedges)
        : m_terrain(terrain), m_wedges(wedges), m_edges(wedges.mitres) {
        for (std::size_t i = 0; i < wedges.tracks.size(); ++i) {
            const Track& track = wedges.tracks[i];
            for (const Track::Stretch& stretch : track.stretches()) {
                // A spent track has no sheets, and `cut` does not ask it for faces.
                if (track.is_spent()) break;
                const Sheet sheet = make_sheet(track, stretch);
                add(Source::Kind::Blend, sheet.face, {{i}, progenitors_of(track, stretch)});
                if (!sheet.ridge.IsNull()) m_edges.push_back(sheet.ridge);
            }
        }
        for (const Closure& closure : wedges.closures) {
            if (closure.corner.IsNull()) {
                add(Source::Kind::Stop, closure.face,
                    {closure.tracks, {wedges.tracks[closure.tracks[0]].plan().edges[0]}});
            } else {
                add(Source::Kind::Blend, closure.face, {closure.tracks, {closure.corner}});
            }
        }
    }

    BlendResult cut(std::span<const Cap> caps) const {
        Remodel remodel(m_terrain, caps, m_sources, m_edges, std::bind_front(&WedgeCutter::resting, this),
                        std::bind_front(&WedgeCutter::adjoins, this));
        // Taken before a cell is flipped, from the pieces into which the remodel has cut the
        // edges.
        const engine::ShapeMap<bool> replaced = replaced_parts(remodel);
        for (const Remodel::Cell& cell : remodel.cells()) {
            if (holds_any(cell, replaced) || lies_under_a_blend(remodel, cell)) remodel.flip(cell);
        }
        BlendResult result;
        // Must come before `finish`, whose callback files faces by track index.
        result.faces.resize(m_wedges.tracks.size());
        const engine::Result solids = remodel.finish(
            [&](const Source& source, const TopoDS_Face& face) { record(source, face, result); });
        for (std::size_t i = 0; i < result.faces.size(); ++i) {
            // A track that is not spent must have left at least one face, or its blend came loose
            // from the body.
            require(!result.faces[i].empty() || m_wedges.tracks[i].is_spent(), error::kBlendNotAttached);
        }
        const auto is_replaced = [&](const TopoDS_Edge& edge) { return replaced.contains(edge); };
        // A replaced edge that is still there shows that its wedge was not fully cut or filled.
        require(std::ranges::none_of(engine::edges_in(solids.shape), is_replaced) &&
                    (!result.corners.empty() || !result.faces[0].empty()),
                error::kBlendNotAttached);
        result.shape = solids.shape;
        result.provenance.add(solids.provenance);
        return result;
    }

private:
    /// What a new face is for.
    struct Purpose {
        /// The track of a sheet or a stop; those that a vertex blend joins.
        std::vector<std::size_t> tracks;
        // For a vertex blend the first is its vertex, on which `record` relies.
        std::vector<TopoDS_Shape> progenitors;
    };

    void add(Source::Kind kind, const TopoDS_Face& face, Purpose purpose) {
        m_sources.push_back({kind, face});
        m_purposes[face] = std::move(purpose);
    }

    /// The track of a sheet; null for any other face.
    const Track* track_of(const Source& source) const {
        if (source.kind != Source::Kind::Blend) return nullptr;
        const std::vector<std::size_t>& tracks = m_purposes.at(source.face).tracks;
        // Counting tracks tells a sheet from a vertex blend, which joins several.
        return tracks.size() == 1 ? &m_wedges.tracks[tracks[0]] : nullptr;
    }

    static bool rests_on(const Track& track, const TopoDS_Face& face) {
        // Compares surfaces rather than faces, so pieces and extensions of a support match too.
        return std::ranges::any_of(track.faces(),
                                   [&](const TopoDS_Face& support) { return share_surface(support, face); });
    }

    std::optional<bool> resting(const Source& blend, const Source& support) const {
        if (blend.kind != Source::Kind::Blend) return {};
        for (const std::size_t i : m_purposes.at(blend.face).tracks) {
            // The first track that rests on the support decides; if none does, there is no answer.
            if (rests_on(m_wedges.tracks[i], support.body_face)) return m_wedges.tracks[i].plan().convex;
        }
        return {};
    }

    /// Whether `first` is a blend face that ends in an edge on `second`, another new face.
    bool adjoins(const TopoDS_Face& first, const TopoDS_Face& second) const {
        const auto source = std::ranges::find(m_sources, first, &Source::face);
        if (source == m_sources.end() || source->kind != Source::Kind::Blend) return false;
        const std::vector<std::size_t>& own = m_purposes.at(first).tracks;
        const std::vector<std::size_t>& other = m_purposes.at(second).tracks;
        // Faces with a common track adjoin, as a vertex blend of tracks 0, 1 and 2 does with the
        // sheet of track 1. Otherwise two sheets adjoin only if their tracks are listed as flush
        // in this order: the pair (0, 1) says nothing about (1, 0).
        return std::ranges::find_first_of(own, other) != own.end() ||
               (own.size() == 1 && other.size() == 1 &&
                std::ranges::count(m_wedges.flush, std::pair(own[0], other[0])) > 0);
    }

    /// The blended pieces of the edges, and what is swallowed: whether each is convex.
    engine::ShapeMap<bool> replaced_parts(const Remodel& remodel) const {
        engine::ShapeMap<bool> replaced;
        for (const Track& track : m_wedges.tracks) {
            for (const TopoDS_Edge& edge : track.plan().edges) {
                for (const TopoDS_Shape& piece : remodel.pieces_of(edge)) {
                    // The middle stands for the whole piece, as its ends may lie right on an end
                    // section.
                    const gp_Pnt middle = frame_on(TopoDS::Edge(piece), 0.5).Location();
                    if (track.is_abreast(middle) && !is_beyond_an_end(track, middle))
                        replaced[piece] = track.plan().convex;
                }
            }
        }
        // Swallowed parts are taken whole, without the test for being abreast, which they would
        // not pass.
        for (const auto& [part, convex] : m_wedges.swallowed) {
            for (const TopoDS_Shape& piece : remodel.pieces_of(part)) replaced[piece] = convex;
        }
        return replaced;
    }

    static bool holds_any(const Remodel::Cell& cell, const engine::ShapeMap<bool>& replaced) {
        return std::ranges::any_of(engine::parts_in(engine::compound_of(cell.walls)),
                                   [&](const TopoDS_Shape& part) {
                                       // The state must match too: a convex part marks the
                                       // material cells round it, a concave one the air cells. The
                                       // cells across the boundary share the part but stay.
                                       const auto found = replaced.find(part);
                                       return found != replaced.end() && found->second == cell.is_material;
                                   });
    }

    /// Whether the cell lies between a blend proper and one of its supports. What a run-out cuts off
    /// elsewhere does not, nor what lies under a boss.
    bool lies_under_a_blend(const Remodel& remodel, const Remodel::Cell& cell) const {
        return std::ranges::any_of(cell.walls, [&](const TopoDS_Face& wall) {
            const Track* track = track_of(remodel.source_of(wall));
            // Passes over walls that are not sheets, cells in the wrong state for the blend, and
            // cells on the wrong side of the sheet.
            if (!track || track->plan().convex != cell.is_material ||
                remodel.is_behind(wall) == cell.is_material)
                return false;
            const auto is_support = [&](const TopoDS_Face& other) {
                const Source& source = remodel.source_of(other);
                return source.kind == Source::Kind::Body && rests_on(*track, source.face);
            };
            // The sheet alone is not enough: another wall must come from the body and lie on a
            // support of the same track.
            return std::ranges::any_of(cell.walls, is_support) && track->is_abreast(point_in(wall));
        });
    }

    void record(const Source& source, const TopoDS_Face& face, BlendResult& result) const {
        const Purpose& purpose = m_purposes.at(source.face);
        const bool is_stop = source.kind == Source::Kind::Stop;
        // A face has several progenitors where its stretch spans several edges, and is recorded
        // under each.
        for (const TopoDS_Shape& progenitor : purpose.progenitors) {
            result.provenance.add_generated(progenitor, face, is_stop ? Role::EndCap : Role::Blend);
        }
        if (track_of(source)) {
            result.faces[purpose.tracks[0]].push_back(face);
        } else if (!is_stop) {
            // A vertex blend that was cut into several faces gets one entry for each, all with the
            // same vertex. Stops are listed in the provenance alone.
            result.corners.push_back({TopoDS::Vertex(purpose.progenitors[0]), {face}});
        }
    }

    const Terrain& m_terrain;
    const Wedges& m_wedges;
    std::vector<Source> m_sources;
    engine::ShapeMap<Purpose> m_purposes;
    std::vector<TopoDS_Edge> m_edges;
};

}  // namespace

BlendResult apply_wedges(const Terrain& terrain, const Wedges& wedges, const BlendOptions& options) {
    const WedgeCutter cutter(terrain, wedges);
    // The full set of caps serves as the fallback, and as the only try if features are to be
    // preserved.
    const std::vector<Cap> all = caps_for(terrain, wedges.tracks, true);
    if (!options.preserve_features && !all.empty()) {
        // A feature that cannot vanish, such as a through hole under a concave blend, is kept after all.
        const std::vector<Cap> crossing = caps_for(terrain, wedges.tracks, false);
        BlendResult result;
        // With no fewer caps the trial is skipped. If it fails, the cut below starts afresh from
        // the same cutter, which `cut` does not change.
        if (crossing.size() < all.size() && engine::attempt([&] { result = cutter.cut(crossing); }))
            return result;
    }
    return cutter.cut(all);
}

}  // namespace VEK::ops::blend
