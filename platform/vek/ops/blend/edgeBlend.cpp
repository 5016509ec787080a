/*
 * Replaces edge chains by blends, trying several constructions in turn and returning the first
 * result that one gives. The request is validated once; then each road runs inside `try_road`,
 * which turns a failure into an empty optional and keeps the first error for the final `fail`.
 * `TwoSteps` calls `blend_edges` again, first with the blends of one convexity and then, on the
 * shape this gives, with what remains of the others. Provenance links the two steps, so that faces
 * and corners can be reported in terms of the shape and blends first given.
 */
#include "platform/vek/ops/blend/edgeBlend.h"

#include <algorithm>
#include <cmath>

#include <TopoDS.hxx>

#include "platform/vek/engine/guard.h"
#include "platform/vek/math/constants.h"
#include "platform/vek/ops/blend/blendErrors.h"
#include "platform/vek/ops/blend/detail/edgeRoads.h"

namespace VEK::ops {
namespace {

using namespace blend;

// Runs before the roads, which rely on what it shows: chains are not empty, each edge has two
// sides, and the first edge of a chain tells the convexity of the whole.
void validate(const Terrain& terrain, std::span<const EdgeBlend> blends) {
    require(!blends.empty());
    engine::ShapeSet seen;
    for (const EdgeBlend& blend : blends) {
        require(!blend.chain.empty());
        require(blend.size.is_positive() && blend.right_size.value_or(blend.size).is_positive(),
                error::kBadBlendSize);
        // An infinite length would pass the comparison with zero, hence the test for finiteness.
        for (const double length :
             {blend.start.stop, blend.start.setback, blend.end.stop, blend.end.setback}) {
            require(std::isfinite(length) && length >= 0, error::kBadBlendSize);
        }
        for (std::size_t i = 0; i < blend.chain.size(); ++i) {
            const TopoDS_Edge& edge = blend.chain[i];
            // The set spans all blends, so an edge given twice fails, be it in one chain or in
            // two.
            require(seen.insert(edge).second);
            require(terrain.sides(edge).has_value(), error::kBlendEdgeNotManifold);
            require(i == 0 || continues(blend.chain[i - 1], edge), error::kBlendChainNotSmooth);
            require(terrain.is_sharp(edge), error::kBlendEdgeNotSharp);
            // A chain may fade to smooth but may not change sides. With a convex first edge,
            // samples of convex, smooth, convex pass, while one concave sample fails. The samples
            // keep off the very ends of the edge.
            for (const double fraction : {0.1, 0.5, 0.9}) {
                const Convexity there = terrain.convexity(edge, fraction);
                require(there == Convexity::Smooth || there == terrain.convexity(blend.chain[0]),
                        error::kBlendEdgeNotSharp);
            }
        }
    }
}

/// Runs `road`, and keeps its failure for the caller unless it is an interrupt.
std::optional<BlendResult> try_road(const std::function<BlendResult()>& road, error_code& first_error) {
    try {
        return engine::guarded(road, error::kBlendNotAttached);
    } catch (const Failure& failure) {
        // An interrupt must end the whole operation; swallowed here, it would just start the next
        // road.
        if (failure.error_number() == error::kInterrupted) throw;
        // Zero stands for no failure so far. If one road fails with A and the next with B, the
        // caller still gets A.
        if (first_error == 0) first_error = failure.error_number();
        return {};
    }
}

// Follows faces through a step to the shape of `after`. A face split by the step gives several
// images and one that has vanished gives none, so the result need not match `faces` in length.
std::vector<TopoDS_Face> images_of(const std::vector<TopoDS_Face>& faces, const Terrain& after,
                                   const engine::Provenance& provenance) {
    std::vector<TopoDS_Face> images;
    for (const TopoDS_Face& face : faces) {
        for (const TopoDS_Shape& image : provenance.images(face)) {
            if (const TopoDS_Face found = after.oriented(TopoDS::Face(image)); !found.IsNull())
                images.push_back(found);
        }
    }
    return images;
}

/// Blends of both convexities, in two steps. Those of the second step then roll over those of the first,
/// along the edges that these have left between them.
class TwoSteps {
public:
    // Does the first step at once, so it can throw. The terrain and the blends are held by
    // reference and must outlive the object.
    TwoSteps(const Terrain& terrain, std::span<const EdgeBlend> blends, const BlendOptions& options,
             Convexity first)
        : m_terrain(terrain), m_blends(blends), m_options(options) {
        std::vector<EdgeBlend> early;
        for (std::size_t i = 0; i < blends.size(); ++i) {
            // The first edge speaks for the chain, as `validate` has ruled out a mix of
            // convexities within one.
            const bool is_early = terrain.convexity(blends[i].chain[0]) == first;
            (is_early ? m_early : m_late).push_back(i);
            if (is_early) early.push_back(blends[i]);
        }
        // This inner call holds blends of one convexity, for which `first_steps` gives nothing, so
        // it does not split again.
        m_first = blend_edges(terrain.shape(), early, options);
    }

    // Collects the chains of the second step on the shape left by the first, blends them, and
    // merges the results of both steps. All remains must be in before the first bridge is sought,
    // as a bridge ends where it meets a chain already pending.
    BlendResult finish() {
        const Terrain between(m_first.shape);
        for (const std::size_t i : m_late) add_remains(between, i);
        // The count is taken before the loop because `add_bridge` appends to `m_pending`; bridges
        // get no bridges of their own.
        for (std::size_t i = 0, count = m_pending.size(); i < count; ++i) {
            add_bridge(between, i, false);
            add_bridge(between, i, true);
        }
        const BlendResult second = blend_edges(m_first.shape, m_pending, m_options);

        const Terrain after(second.shape);
        // Chaining the provenances makes the result lead from the shape first given to the final
        // one, past the shape in between.
        BlendResult result{{second.shape, m_first.provenance.then(second.provenance)}, {}, second.corners};
        result.faces.resize(m_blends.size());
        for (std::size_t i = 0; i < m_early.size(); ++i) {
            // The second step may have trimmed, split or consumed faces of the first, so these are
            // looked up anew in the final shape.
            result.faces[m_early[i]] = images_of(m_first.faces[i], after, second.provenance);
        }
        for (std::size_t i = 0; i < m_pending.size(); ++i) {
            // Several pending chains can share an owner, such as the pieces of a cut chain and
            // their bridges, so their faces are appended to one list.
            std::ranges::copy(second.faces[i], std::back_inserter(result.faces[m_owners[i]]));
        }
        // Corners of the second step name vertices of the shape in between and are traced back.
        // This comes before the corners of the first step are added, as those name vertices of the
        // given shape already.
        for (BlendResult::Corner& corner : result.corners) corner.vertex = original_of(corner.vertex);
        for (const BlendResult::Corner& corner : m_first.corners) {
            result.corners.push_back({corner.vertex, images_of(corner.faces, after, second.provenance)});
        }
        return result;
    }

private:
    // A vertex without an origin was made by the first step and is returned as it is.
    TopoDS_Vertex original_of(const TopoDS_Vertex& vertex) const {
        const auto origins = m_first.provenance.origins(vertex);
        return origins.empty() ? vertex : TopoDS::Vertex(origins[0].shape);
    }

    // Keeps `m_pending` and `m_owners` in step, index by index, and marks the edges as taken so
    // that bridges stop at them.
    void add_chain(const EdgeBlend& blend, std::size_t owner) {
        m_taken.insert(blend.chain.begin(), blend.chain.end());
        m_pending.push_back(blend);
        m_owners.push_back(owner);
    }

    /// Adds what the first step has left of the chain of a blend.
    void add_remains(const Terrain& between, std::size_t owner) {
        EdgeBlend blend = m_blends[owner];
        std::vector<TopoDS_Edge> remains;
        for (const TopoDS_Edge& edge : engine::edges_in(between.shape())) {
            if (!between.sides(edge)) continue;
            // Old and new edges are matched by place: an edge is a remnant if its middle lies on a
            // link of the old chain.
            const gp_Ax1 middle = frame_on(edge, 0.5);
            const auto old = std::ranges::find_if(blend.chain, [&](const TopoDS_Edge& link) {
                return distance_to(link, middle.Location()) < resfit;
            });
            if (old == blend.chain.end()) continue;
            const gp_Pnt start = frame_on(*old, 0.0).Location();
            // The remnant may run either way, and its end nearer the start of the old link becomes
            // its start. On a straight link from 0 to 10, an edge from 8 to 2 has distances 8 and
            // 2 and is reversed.
            const bool along = frame_on(edge, 0.0).Location().Distance(start) <=
                               frame_on(edge, 1.0).Location().Distance(start);
            remains.push_back(along ? edge : reversed(edge));
        }
        if (remains.empty()) remains = successors_of(between, blend);
        const auto chains = smooth_chains(remains);
        // Each piece gets the whole size law, so a law that varies would run its full course on
        // every piece; a cut chain therefore needs a constant size.
        require(!chains.empty() && (chains.size() == 1 || blend.size.is_constant()),
                error::kBlendCornerFailed);
        for (const std::vector<TopoDS_Edge>& chain : chains) {
            blend.chain = chain;
            add_chain(blend, owner);
        }
    }

    /// For a chain that has gone with one of its faces: the edges in which the first step ends on the other.
    std::vector<TopoDS_Edge> successors_of(const Terrain& between, const EdgeBlend& blend) const {
        // The sides are those before the first step; `validate` has shown that they exist.
        const Adjacency::Sides old = *m_terrain.sides(blend.chain[0]);
        std::vector<TopoDS_Edge> edges;
        for (const bool left : {true, false}) {
            for (const TopoDS_Face& face :
                 images_of({left ? old.left : old.right}, between, m_first.provenance)) {
                for (const TopoDS_Edge& edge : engine::edge_uses_in(face)) {
                    // A successor has the convexity of the old chain, borders a face made by the
                    // first step, and passes nearer to the old edge than the size of the blend at
                    // mid-length.
                    if (between.convexity(edge) == m_terrain.convexity(blend.chain[0]) &&
                        bounds_first_step(between, edge) &&
                        distance_to(blend.chain[0], frame_on(edge, 0.5).Location()) < blend.size.at(0.5)) {
                        // An edge as used by a face runs with that face on its left, so those
                        // found on the right face are turned to run as the chain did.
                        edges.push_back(engine::reversed_if(!left, edge));
                    }
                }
            }
        }
        return edges;
    }

    // Walks on smoothly from one end of a pending chain along faces of the first step. If the walk
    // reaches another pending chain, or comes round to its own, the edges between become a blend
    // of the same owner; else nothing is added.
    void add_bridge(const Terrain& between, std::size_t pending, bool backwards) {
        const EdgeBlend from = m_pending[pending];
        // A bridge has the constant size that the chain has at that end. For a law from 2 to 3,
        // the bridge at the end gets 3 and the one at the start gets 2.
        EdgeBlend bridge{.profile = from.profile, .size = from.size.at(backwards ? 0.0 : 1.0)};
        if (from.right_size) bridge.right_size = from.right_size->at(backwards ? 0.0 : 1.0);
        engine::ShapeSet walked;
        TopoDS_Edge edge = between.successor(backwards ? reversed(from.chain.front()) : from.chain.back());
        for (; !edge.IsNull() && !m_taken.contains(edge); edge = between.successor(edge)) {
            // Without `walked`, a ring of edges that are not taken would be followed for ever.
            if (!bounds_first_step(between, edge) || !walked.insert(edge).second) return;
            bridge.chain.push_back(edge);
        }
        // Null means that the walk came to a dead end. An empty chain means that the neighbour is
        // pending already, possibly as a bridge built from the other side.
        if (edge.IsNull() || bridge.chain.empty()) return;
        if (backwards) bridge.chain = reversed(bridge.chain);
        add_chain(bridge, m_owners[pending]);
    }

    // Needs an edge that has two sides. `IsSame` ignores orientation, so it does not matter which
    // way round either face is held.
    bool bounds_first_step(const Terrain& between, const TopoDS_Edge& edge) const {
        const Adjacency::Sides sides = *between.sides(edge);
        return std::ranges::any_of(m_first.faces, [&](const std::vector<TopoDS_Face>& faces) {
            return std::ranges::any_of(
                faces, [&](const TopoDS_Face& f) { return f.IsSame(sides.left) || f.IsSame(sides.right); });
        });
    }

    const Terrain& m_terrain;
    std::span<const EdgeBlend> m_blends;
    BlendOptions m_options;
    // Indices into `m_blends`; entry i belongs to `m_first.faces[i]`.
    std::vector<std::size_t> m_early;
    std::vector<std::size_t> m_late;
    BlendResult m_first;
    std::vector<EdgeBlend> m_pending;
    std::vector<std::size_t> m_owners;  ///< For each pending blend, the given one that it belongs to.
    engine::ShapeSet m_taken;
};

/// The convexities to try first where both occur: the rarer before the other, as it is the odd one at a
/// corner.
std::vector<Convexity> first_steps(const Terrain& terrain, std::span<const EdgeBlend> blends) {
    // With 2 convex blends of 5, 4 < 5 puts convex first; with 2 of 4, the tie puts concave first.
    // The other order follows in case the first fails, and blends of a single convexity give no
    // steps at all.
    const std::size_t convex = std::ranges::count(
        blends, Convexity::Convex, [&](const EdgeBlend& blend) { return terrain.convexity(blend.chain[0]); });
    if (convex == 0 || convex == blends.size()) return {};
    if (2 * convex < blends.size()) return {Convexity::Convex, Convexity::Concave};
    return {Convexity::Concave, Convexity::Convex};
}

}  // namespace

BlendResult blend_edges(const TopoDS_Shape& shape, std::span<const EdgeBlend> blends,
                        const BlendOptions& options) {
    const Terrain terrain(shape);
    engine::guarded([&] { validate(terrain, blends); }, error::kBlendEdgeNotManifold);

    error_code error = 0;
    const bool engine_first = engine_goes_first(terrain, blends, options);
    if (engine_first) {
        if (auto result = try_road([&] { return blend_by_engine(terrain, blends, true); }, error))
            return *result;
        // The wedges' refusal tells more than the engine's.
        error = 0;
    }
    if (auto result = try_road([&] { return blend_by_wedges(terrain, blends, options); }, error))
        return *result;
    // Read before the two steps run, it tells how the wedges failed. A blend too large for them
    // may still succeed in two steps, but road 4 is not tried for it.
    const bool too_large = error == error::kBlendTooLarge;
    for (const Convexity first : first_steps(terrain, blends)) {
        // Both steps run within the road, since the constructor does the first, so a failure in
        // either leads on to the next order.
        if (auto result = try_road([&] { return TwoSteps(terrain, blends, options, first).finish(); }, error))
            return *result;
    }
    // What neither road 1 nor the wedges take, road 4 takes as it did before the engine went first.
    if (!too_large && suits_engine(terrain, blends)) {
        if (auto result = try_road([&] { return blend_by_engine(terrain, blends, false); }, error))
            return *result;
    }
    // Reached after the wedges have failed, so this is their error, whatever the later roads
    // failed with.
    fail(error);
}

}  // namespace VEK::ops
