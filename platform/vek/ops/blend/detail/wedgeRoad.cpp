#include <algorithm>

#include <BRep_Tool.hxx>

#include "platform/vek/math/constants.h"
#include "platform/vek/ops/blend/blendErrors.h"
#include "platform/vek/ops/blend/detail/corner.h"
#include "platform/vek/ops/blend/detail/edgeRoads.h"
#include "platform/vek/ops/blend/detail/wedge.h"

namespace VEK::ops::blend {
namespace {

Track track_of(const Terrain& terrain, const EdgeBlend& blend) {
    Guide guide(blend.chain);
    TrackPlan plan{.edges = blend.chain,
                   .profile = blend.profile,
                   .sizes = {blend.size, blend.right_size.value_or(blend.size)},
                   .convex = terrain.convexity(blend.chain[0]) == Convexity::Convex,
                   .from = blend.start.stop,
                   .to = guide.length() - blend.end.stop,
                   .roll_on_edges = blend.roll_on_edges && blend.profile != BlendProfile::Chamfer &&
                                    blend.profile != BlendProfile::Inverted};
    for (std::size_t i = 0; i < blend.chain.size(); ++i) {
        const Adjacency::Sides sides = *terrain.sides(blend.chain[i]);
        plan.seats.push_back({guide.joints()[i], {sides.left, sides.right}});
    }
    return {terrain, std::move(guide), std::move(plan)};
}

/// The edge of the chain at this end, oriented towards the vertex.
TopoDS_Edge arriving_edge(const TrackEnd& end) {
    const std::vector<TopoDS_Edge>& edges = end.track->plan().edges;
    return end.start ? reversed(edges.front()) : edges.back();
}

Section last_section(const TrackEnd& end) { return end.track->section(end.track->limit(end.start)); }

/// Decides how each blend ends.
class Joiner {
public:
    Joiner(const Terrain& terrain, Wedges& wedges) : m_terrain(terrain), m_wedges(wedges) {}

    void add(const TrackEnd& end) {
        if (end.wish.stop > resabs || end.track->guide().is_closed()) return stop(end);
        const TopoDS_Vertex vertex = end_of(arriving_edge(end));
        if (!m_ends.contains(vertex)) m_vertices.push_back(vertex);
        m_ends[vertex].push_back(end);
    }

    void join() {
        for (const TopoDS_Vertex& vertex : m_vertices) join(vertex, m_ends.at(vertex));
    }

private:
    std::size_t index_of(const TrackEnd& end) const { return end.track - m_wedges.tracks.data(); }

    void stop(const TrackEnd& end) {
        m_wedges.closures.push_back({make_stop(last_section(end)), {index_of(end)}});
    }

    /// The blend ends where its edge goes on smoothly: flush with the next blend if that is like it, else
    /// flat.
    void end_in_chain(const TrackEnd& end, const std::vector<TrackEnd>& ends) {
        const auto next = std::ranges::find_if(ends, [&](const TrackEnd& other) {
            return continues(arriving_edge(end), reversed(arriving_edge(other))) &&
                   last_section(end).crest().IsEqual(last_section(other).crest(), resabs);
        });
        if (next == ends.end()) return stop(end);
        m_wedges.flush.emplace_back(index_of(end), index_of(*next));
    }

    void join(const TopoDS_Vertex& vertex, const std::vector<TrackEnd>& ends) {
        const auto is_convex = [](const TrackEnd& end) { return end.track->plan().convex; };
        require(std::ranges::all_of(ends, is_convex) || std::ranges::none_of(ends, is_convex),
                error::kBlendCornerFailed);
        const bool mitred = std::ranges::any_of(ends, [](const TrackEnd& end) {
            return end.wish.corner == BlendCorner::Mitre ||
                   end.track->plan().profile == BlendProfile::Inverted;
        });
        const bool set_back =
            std::ranges::any_of(ends, [](const TrackEnd& end) { return end.wish.setback > resabs; });

        if (ends.size() > 2 && ends.size() == m_terrain.sharp_edges_at(vertex).size() &&
            (set_back || !mitred)) {
            Closure& corner = m_wedges.closures.emplace_back(make_corner(ends, BRep_Tool::Pnt(vertex)));
            corner.corner = vertex;
            for (const TrackEnd& end : ends) corner.tracks.push_back(index_of(end));
            return;
        }
        require(!set_back, error::kBlendCornerFailed);
        std::size_t run_outs = 0;
        for (const TrackEnd& end : ends) {
            const TopoDS_Edge next = m_terrain.successor(arriving_edge(end));
            if (!next.IsNull() && (m_terrain.convexity(next) == Convexity::Convex) == is_convex(end)) {
                end_in_chain(end, ends);
            } else {
                end.track->run_out(end.start);
                if (++run_outs == 2) m_wedges.mitres.emplace_back(vertex, index_of(end));
            }
        }
    }

    const Terrain& m_terrain;
    Wedges& m_wedges;
    std::vector<TopoDS_Vertex> m_vertices;
    engine::ShapeMap<std::vector<TrackEnd>> m_ends;
};

}  // namespace

BlendResult blend_by_wedges(const Terrain& terrain, std::span<const EdgeBlend> blends,
                            const BlendOptions& options) {
    Wedges wedges;
    for (const EdgeBlend& blend : blends) wedges.tracks.push_back(track_of(terrain, blend));
    Joiner joiner(terrain, wedges);
    for (std::size_t i = 0; i < blends.size(); ++i) {
        if (wedges.tracks[i].is_closed()) continue;
        joiner.add({&wedges.tracks[i], true, blends[i].start});
        joiner.add({&wedges.tracks[i], false, blends[i].end});
    }
    joiner.join();
    return apply_wedges(terrain, wedges, options);
}

}  // namespace VEK::ops::blend
