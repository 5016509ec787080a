#include <algorithm>
#include <cmath>

#include <BRep_Tool.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/locator.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/math/constants.h"
#include "platform/vek/ops/blend/blendErrors.h"
#include "platform/vek/ops/blend/detail/beyond.h"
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

/// Whether the edge bends too tightly there for the blend to follow: it has no section, or one side of it
/// runs backwards.
bool is_tight(const Terrain& terrain, const EdgeBlend& blend, const TopoDS_Edge& edge, double fraction) {
    constexpr double kStep = 1e-3;
    if (terrain.convexity(edge, fraction) == Convexity::Smooth) return false;
    const Adjacency::Sides sides = *terrain.sides(edge);
    const Supports supports{{&terrain.surface(sides.left)}, {&terrain.surface(sides.right)}};
    const SectionRule rule{blend.profile,
                           terrain.convexity(edge) == Convexity::Convex,
                           {blend.size.at(0.0), blend.right_size.value_or(blend.size).at(0.0)}};
    const gp_Ax1 frame = frame_on(edge, fraction);
    const auto here = solve_section(supports, rule, frame);
    const auto next = solve_section(supports, rule, frame_on(edge, fraction + kStep));
    return !here || !next || std::ranges::any_of(std::array{0, 1}, [&](int side) {
        return gp_Vec(here->contacts[side].point, next->contacts[side].point).Dot(frame.Direction()) <
               -resabs;
    });
}

/// The runs of a chain that its blend can follow. Over the tight edges between them it runs on straight from
/// either side, until it cuts itself; those go into `swallowed`.
std::vector<EdgeBlend> runs_of(const Terrain& terrain, const EdgeBlend& blend,
                               engine::ShapeMap<bool>& swallowed) {
    constexpr std::array kPlaces{0.2, 0.5, 0.8};
    if (!blend.size.is_constant() || blend.start.stop > resabs || blend.end.stop > resabs) return {blend};
    std::vector<TopoDS_Edge> loose;
    for (const TopoDS_Edge& edge : blend.chain) {
        const std::size_t tight =
            std::ranges::count_if(kPlaces, [&](double at) { return is_tight(terrain, blend, edge, at); });
        require(tight == 0 || tight == kPlaces.size(), error::kBlendTooLarge);
        if (tight == 0) {
            loose.push_back(edge);
        } else {
            swallowed[edge] = terrain.convexity(edge) == Convexity::Convex;
        }
    }
    require(!loose.empty(), error::kBlendTooLarge);
    if (loose.size() == blend.chain.size()) return {blend};
    std::vector<EdgeBlend> runs;
    for (const std::vector<TopoDS_Edge>& chain : smooth_chains(loose)) {
        EdgeBlend& run = runs.emplace_back(blend);
        run.chain = chain;
        if (!chain.front().IsSame(blend.chain.front())) run.start = {};
        if (!chain.back().IsSame(blend.chain.back())) run.end = {};
    }
    return runs;
}

/// The edge of the chain at this end, oriented towards the vertex.
TopoDS_Edge arriving_edge(const TrackEnd& end) {
    const std::vector<TopoDS_Edge>& edges = end.track->plan().edges;
    return end.start ? reversed(edges.front()) : edges.back();
}

Section last_section(const TrackEnd& end) { return end.track->section(end.track->limit(end.start)); }

/// Tells whether points lie in the material of the solids of the terrain.
engine::Locator material_of(const Terrain& terrain) {
    engine::Locator material;
    for (TopExp_Explorer solid(terrain.shape(), TopAbs_SOLID); solid.More(); solid.Next()) {
        for (TopExp_Explorer face(solid.Current(), TopAbs_FACE); face.More(); face.Next())
            material.add(TopoDS::Face(face.Current()), engine::loose_bounds(face.Current()));
    }
    return material;
}

/// Whether a blend that has run out beyond its vertex is still, at the far end, in the space that it fills:
/// the faces that it ran into have not closed its wedge there.
bool is_left_open(const Track& track, bool start, engine::Locator& material) {
    constexpr std::array kFractions{0.15, 0.35, 0.5, 0.65, 0.85};
    const Track::Stretch& stretch = start ? track.stretches().front() : track.stretches().back();
    const GeomAdaptor_Curve profile(track.section(stretch, start ? stretch.from : stretch.to).curve());
    return std::ranges::any_of(kFractions, [&](double fraction) {
        const double at = std::lerp(profile.FirstParameter(), profile.LastParameter(), fraction);
        return material.is_inside(profile.Value(at)) == track.plan().convex;
    });
}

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

    /// The ends of blends that run out alone from their vertex.
    const std::vector<TrackEnd>& lone_run_outs() const { return m_lone_run_outs; }

    /// Those of them that are still in the space that they fill where they have run out.
    std::vector<TrackEnd> open_ends() const {
        engine::Locator material = material_of(m_terrain);
        std::vector<TrackEnd> open;
        for (const TrackEnd& end : m_lone_run_outs) {
            if (is_left_open(*end.track, end.start, material)) open.push_back(end);
        }
        return open;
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
            m_wedges.swallowed[vertex] = is_convex(ends[0]);
            for (const TrackEnd& end : ends) corner.tracks.push_back(index_of(end));
            return;
        }
        require(!set_back, error::kBlendCornerFailed);
        std::vector<TrackEnd> run_outs;
        for (const TrackEnd& end : ends) {
            const TopoDS_Edge next = m_terrain.successor(arriving_edge(end));
            if (next.IsNull() || m_wedges.swallowed.contains(next) ||
                (m_terrain.convexity(next) == Convexity::Convex) != is_convex(end)) {
                end.track->run_out(end.start);
                run_outs.push_back(end);
            } else {
                end_in_chain(end, ends);
            }
        }
        if (run_outs.size() == 1 && ends.size() == 1) m_lone_run_outs.push_back(run_outs[0]);
        if (run_outs.size() > 1) m_wedges.swallowed[vertex] = is_convex(ends[0]);
        if (run_outs.size() == 2) help_mitre(run_outs[0], run_outs[1]);
    }

    /// Blends that osculate a common face touch each other there too closely for the engine to intersect
    /// them.
    void help_mitre(const TrackEnd& first, const TrackEnd& second) {
        if (first.track->plan().profile != BlendProfile::CurvatureContinuous) return;
        if (const std::optional<TopoDS_Edge> mitre = make_mitre(first, second)) {
            m_wedges.mitres.push_back(*mitre);
            m_wedges.flush.insert(m_wedges.flush.end(),
                                  {{index_of(first), index_of(second)}, {index_of(second), index_of(first)}});
        }
    }

    const Terrain& m_terrain;
    Wedges& m_wedges;
    std::vector<TopoDS_Vertex> m_vertices;
    engine::ShapeMap<std::vector<TrackEnd>> m_ends;
    /// Those that run out from a vertex where no other blend ends.
    std::vector<TrackEnd> m_lone_run_outs;
};

/// The wedges with these ends trimmed back to their vertices, and closed there by flat stops.
Wedges stopped_at(const Wedges& wedges, std::span<const TrackEnd> ends) {
    Wedges stopped = wedges;
    for (const TrackEnd& given : ends) {
        const std::size_t track = given.track - wedges.tracks.data();
        const TrackEnd end{&stopped.tracks[track], given.start, given.wish};
        end.track->trim(end.start, end.track->limit(end.start));
        stopped.closures.push_back({make_stop(last_section(end)), {track}});
    }
    return stopped;
}

BlendResult blend_runs(const Terrain& terrain, std::span<const EdgeBlend> runs,
                       std::span<const EdgeBeyond> beyond, Wedges& wedges, const BlendOptions& options) {
    for (const EdgeBlend& run : runs) wedges.tracks.push_back(track_of(terrain, run));
    Joiner joiner(terrain, wedges);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (wedges.tracks[i].is_closed()) continue;
        joiner.add({&wedges.tracks[i], true, runs[i].start});
        joiner.add({&wedges.tracks[i], false, runs[i].end});
    }
    joiner.join();
    // A blend that runs out beyond its vertex may go on across whatever ended its chain, as across a ball or
    // a groove narrower than itself across the corner or the edge that it rounds, and blend the one beyond
    // too. Such a result is refused, and the blends that run out alone end flat at their vertices instead,
    // as below.
    bool crossed = false;
    const auto cut = [&](const Wedges& trial) {
        BlendResult result =
            engine::guarded([&] { return apply_wedges(terrain, trial, options); }, error::kBlendNotAttached);
        engine::Locator material = locator_of(result.shape);
        if (!std::ranges::all_of(
                beyond, [&](const EdgeBeyond& edge) { return stays_sharp(terrain, edge, material); })) {
            crossed = true;
            fail(error::kBlendNotAttached);
        }
        return result;
    };
    try {
        return cut(wedges);
    } catch (const Failure& failure) {
        // A face that a blend runs into may reach across only a part of its end, as a ball does that stands
        // beside the boss of a concave blend. The blend then ends flat at its vertex, and the face caps it as
        // far as it reaches. Where several blends are left open, each is tried on its own first. If none of
        // that fits, the first failure tells more.
        std::vector<TrackEnd> open;
        if (failure.error_number() != error::kBlendNotAttached ||
            !engine::attempt([&] { open = crossed ? joiner.lone_run_outs() : joiner.open_ends(); }))
            throw;
        std::vector<std::span<const TrackEnd>> trials;
        for (std::size_t i = 0; open.size() > 1 && i < open.size(); ++i) trials.push_back({&open[i], 1});
        if (!open.empty()) trials.push_back(open);
        for (const std::span<const TrackEnd> ends : trials) {
            BlendResult result;
            if (engine::attempt([&] { result = cut(stopped_at(wedges, ends)); })) return result;
        }
        throw;
    }
}

}  // namespace

BlendResult blend_by_wedges(const Terrain& terrain, std::span<const EdgeBlend> blends,
                            const BlendOptions& options) {
    Wedges wedges;
    std::vector<EdgeBlend> runs;
    std::vector<std::size_t> owners;
    for (std::size_t i = 0; i < blends.size(); ++i) {
        std::ranges::move(runs_of(terrain, blends[i], wedges.swallowed), std::back_inserter(runs));
        owners.resize(runs.size(), i);
    }
    BlendResult result;
    const std::vector<EdgeBeyond> beyond = edges_beyond(terrain, blends);
    const auto blend = [&] { result = blend_runs(terrain, runs, beyond, wedges, options); };
    // Round a tight edge the engine would only fold the blend over.
    wedges.swallowed.empty() ? blend() : require(engine::attempt(blend), error::kBlendTooLarge);

    std::vector<std::vector<TopoDS_Face>> faces(blends.size());
    for (std::size_t i = 0; i < runs.size(); ++i)
        std::ranges::copy(result.faces[i], std::back_inserter(faces[owners[i]]));
    result.faces = std::move(faces);
    return result;
}

}  // namespace VEK::ops::blend
