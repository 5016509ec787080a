/*
 * Takes the blends of a network off a solid and builds them again on the shape that results from
 * later changes. Both directions follow the order of layers_of: restoring runs through the layers
 * from the first, removal from the last. Provenance links the steps: the network names faces of
 * the original shape, which are looked up by their images in the current one, and every step's
 * provenance is chained to the total. Restorer finds the sharp edges between the images of the old
 * supports, blends them and records the new blend faces as the old ones modified, so that later
 * layers can rest on them.
 */
#include "platform/vek/ops/blend/reblend.h"

#include <algorithm>
#include <numeric>

#include <BRep_Tool.hxx>
#include <Precision.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/guard.h"
#include "platform/vek/ops/blend/blendErrors.h"
#include "platform/vek/ops/blend/detail/support.h"
#include "platform/vek/ops/blend/detail/unblend.h"

namespace VEK::ops {
namespace {

using namespace blend;
using engine::ShapeSet;

double distance_to_chain(const std::vector<TopoDS_Edge>& chain, const gp_Pnt& point) {
    double nearest = Precision::Infinite();
    for (const TopoDS_Edge& edge : chain) nearest = std::min(nearest, distance_to(edge, point));
    return nearest;
}

using Layer = std::vector<std::size_t>;

// True if a support of `upper` is a face of `lower` or one of its vertex blends, which faces()
// includes. The relation has a direction: `upper` is made after `lower` and comes off before it.
bool rests_on(const BlendSequence& upper, const BlendSequence& lower) {
    ShapeSet supports(upper.left.begin(), upper.left.end());
    supports.insert(upper.right.begin(), upper.right.end());
    return std::ranges::any_of(BlendNetwork{{lower}}.faces(),
                               [&](const TopoDS_Face& face) { return supports.contains(face); });
}

// A mitre ties two sequences only if their convexity is the same and `b` does not rest on `a`.
// Otherwise `a` would wait for `b` here while `b` waits for `a` through rests_on. Other pairs are
// tied by a common vertex blend, at whichever ends it lies. Null corners are left out, so two open
// ends do not count as a shared corner.
bool share_corner(const BlendSequence& a, const BlendSequence& b) {
    if (a.convex == b.convex && std::ranges::find_first_of(a.mitred, b.faces) != a.mitred.end())
        return !rests_on(b, a);
    return std::ranges::any_of(std::array{a.start_corner, a.end_corner}, [&](const TopoDS_Face& corner) {
        return !corner.IsNull() && (corner.IsSame(b.start_corner) || corner.IsSame(b.end_corner));
    });
}

/// The sequences in the order in which they can be made: each after those that it rests on, and together with
/// those that it shares a vertex blend or a mitre with.
std::vector<Layer> layers_of(const BlendNetwork& network) {
    const auto any_of = [&](const Layer& others, std::size_t i, auto related) {
        return std::ranges::any_of(
            others, [&](std::size_t k) { return related(network.sequences[i], network.sequences[k]); });
    };
    std::vector<Layer> layers;
    Layer waiting(network.sequences.size());
    std::iota(waiting.begin(), waiting.end(), 0);
    while (!waiting.empty()) {
        Layer ready = waiting;
        Layer later;
        // `waiting` stays whole during a pass, so a sequence also waits for those that are about
        // to go into the current layer.
        const auto must_wait = [&](std::size_t i) {
            return any_of(waiting, i, rests_on) || any_of(later, i, share_corner);
        };
        // A deferral can oblige a sequence that was already passed over to wait too, so the search
        // starts again from the front after each one. If 1 rests on 0 and 2 shares a corner with
        // 1, first 1 and then 2 move to `later`, which gives the layers {0} and {1, 2}. `erase`
        // invalidates `next`, but the loop condition assigns it anew.
        for (auto next = ready.begin(); (next = std::ranges::find_if(ready, must_wait)) != ready.end();) {
            later.push_back(*next);
            ready.erase(next);
        }
        // Sequences that rest on each other in a circle would wait for ever. They become one layer
        // instead, which leaves `later` empty and ends the loop.
        if (ready.empty()) std::swap(ready, later);
        layers.push_back(ready);
        waiting = later;
    }
    return layers;
}

/// The faces of a layer, after `change`.
std::vector<OldBlendFace> faces_of(const BlendNetwork& network, const Layer& layer,
                                   const engine::Provenance& change) {
    std::vector<OldBlendFace> faces;
    ShapeSet seen;
    for (const std::size_t i : layer) {
        const BlendSequence& sequence = network.sequences[i];
        for (const TopoDS_Face& face : BlendNetwork{{sequence}}.faces()) {
            for (const TopoDS_Shape& image : change.images(face)) {
                // Sequences can share a vertex blend, and two old faces can have one image. The
                // first sequence to reach a face decides the convexity and extent that go with it.
                if (seen.insert(image).second)
                    faces.push_back({TopoDS::Face(image), sequence.convex, sequence.extent});
            }
        }
    }
    return faces;
}

engine::Result remove_by_layers(const TopoDS_Shape& shape, const BlendNetwork& network,
                                std::vector<Layer> layers) {
    engine::Result result{shape};
    // Taking the last layer first means that a sequence goes before those that it rests on, or
    // together with them if they form a circle. An empty network returns the shape as it came.
    for (; !layers.empty(); layers.pop_back()) {
        const std::vector<OldBlendFace> faces = faces_of(network, layers.back(), result.provenance);
        engine::Result step;
        // The fallback gets the same shape and faces. It is not wrapped in an attempt, so its
        // failure ends the whole removal.
        if (!engine::attempt([&] { step = unblend_by_wedges(result.shape, faces); }))
            step = unblend_by_engine(result.shape, faces);
        result = {step.shape, result.provenance.then(step.provenance)};
    }
    return result;
}

/// Puts the sequences of a network back.
class Restorer {
public:
    Restorer(const engine::Result& bare, const BlendNetwork& network, std::vector<std::size_t>* lost)
        : m_result(bare), m_network(network), m_lost(lost) {}

    engine::Result restore() {
        for (const Layer& layer : layers_of(m_network)) {
            if (!m_lost) {
                blend(layer);
            } else if (!engine::attempt([&] { blend(layer); })) {
                // The failed attempt left m_result as it was, so the layer can be tried again with
                // fewer sequences. This call needs no attempt of its own: those_that_fit has just
                // built the same set once.
                blend(those_that_fit(layer));
            }
        }
        return m_result;
    }

private:
    // Supports that are themselves blends of an earlier layer are found as well, because pass_on
    // has recorded what became of them.
    ShapeSet images_of(const std::vector<TopoDS_Face>& faces) const {
        ShapeSet images;
        for (const TopoDS_Face& face : faces) {
            for (const TopoDS_Shape& image : m_result.provenance.images(face)) images.insert(image);
        }
        return images;
    }

    /// The chain between what the supports have become; of several, the one nearest to the old blend.
    std::vector<TopoDS_Edge> chain_for(const Adjacency& adjacency, const BlendSequence& sequence) const {
        const ShapeSet left = images_of(sequence.left);
        const ShapeSet right = images_of(sequence.right);
        std::vector<TopoDS_Edge> edges;
        for (const TopoDS_Edge& found : engine::edges_in(adjacency.shape())) {
            // Each edge is tried both ways round, so that the left supports come to lie on its
            // left. The `break` keeps an edge that fits both ways from being entered twice.
            for (const TopoDS_Edge& edge : {found, reversed(found)}) {
                const auto sides = adjacency.sides(edge);
                if (sides && left.contains(sides->left) && right.contains(sides->right) &&
                    adjacency.is_sharp(edge)) {
                    edges.push_back(edge);
                    break;
                }
            }
        }
        require(!edges.empty(), error::kBlendNotRemovable);
        return std::ranges::min(smooth_chains(edges), {},
                                [&](const auto& chain) { return distance_to_chain(chain, sequence.middle); });
    }

    // `blend_of` receives, for each entry of `indices`, the position of its blend in `blends` and
    // thus in the `faces` of the result. If the first and third of three sequences find the same
    // chain, it holds 0, 1, 0.
    BlendResult blended(const std::vector<std::size_t>& indices, std::vector<std::size_t>& blend_of) const {
        std::vector<EdgeBlend> blends;
        engine::guarded([&] {
            const Adjacency adjacency(m_result.shape);
            for (const std::size_t i : indices) {
                const BlendSequence& sequence = m_network.sequences[i];
                const std::vector<TopoDS_Edge> chain = chain_for(adjacency, sequence);
                // Sequences that something had cut apart can come back to one chain.
                const auto same = std::ranges::find_if(blends, [&](const EdgeBlend& blend) {
                    return ShapeSet(blend.chain.begin(), blend.chain.end()).contains(chain[0]);
                });
                // Without a match this is the current size of `blends`, the very place that the
                // new entry fills. A sequence that joins an existing chain is built with the
                // profile and sizes of the one that came first.
                blend_of.push_back(same - blends.begin());
                if (same == blends.end())
                    blends.push_back({chain, sequence.profile, sequence.size, sequence.right_size});
            }
        });
        return blend_edges(m_result.shape, blends, {.preserve_features = true});
    }

    // Adds the sequences one by one and drops each with which the set cannot be built, so earlier
    // indices take precedence. If 5 clashes with 4 and 6 with neither, {4, 5, 6} gives {4, 6} and
    // 5 goes to `lost`. The trial blends are thrown away, and the list can end up empty.
    std::vector<std::size_t> those_that_fit(const std::vector<std::size_t>& indices) const {
        std::vector<std::size_t> fitting;
        for (const std::size_t i : indices) {
            fitting.push_back(i);
            std::vector<std::size_t> unused;
            if (engine::attempt([&] { blended(fitting, unused); })) continue;
            fitting.pop_back();
            m_lost->push_back(i);
        }
        return fitting;
    }

    void blend(const std::vector<std::size_t>& indices) {
        if (indices.empty()) return;
        std::vector<std::size_t> blend_of;
        const BlendResult step = blended(indices, blend_of);
        engine::Provenance provenance = m_result.provenance.then(step.provenance);
        // Shared by all calls of pass_on below, so that no new face succeeds two old ones, even
        // where two sequences came back as one chain.
        ShapeSet heirs;
        for (std::size_t k = 0; k < indices.size(); ++k) {
            const BlendSequence& sequence = m_network.sequences[indices[k]];
            pass_on(sequence.faces, step.faces[blend_of[k]], heirs, provenance);
        }
        std::vector<TopoDS_Face> old_corners;
        ShapeSet seen;
        for (const std::size_t i : indices) {
            for (const TopoDS_Face& corner :
                 {m_network.sequences[i].start_corner, m_network.sequences[i].end_corner}) {
                if (!corner.IsNull() && seen.insert(corner).second) old_corners.push_back(corner);
            }
        }
        std::vector<TopoDS_Face> new_corners;
        for (const BlendResult::Corner& corner : step.corners) {
            new_corners.insert(new_corners.end(), corner.faces.begin(), corner.faces.end());
        }
        pass_on(old_corners, new_corners, heirs, provenance);
        m_result = {step.shape, std::move(provenance)};
    }

    // The mean of the vertices, which need not lie on the face. It serves only to compare
    // distances.
    static gp_Pnt centre_of(const TopoDS_Face& face) {
        const std::vector<TopoDS_Vertex> vertices = engine::vertices_in(face);
        gp_XYZ sum;
        for (const TopoDS_Vertex& vertex : vertices) sum += BRep_Tool::Pnt(vertex).XYZ();
        return sum / double(vertices.size());
    }

    /// Makes each old face live on in the nearest new one that has no other past.
    static void pass_on(const std::vector<TopoDS_Face>& old_faces, std::vector<TopoDS_Face> new_faces,
                        ShapeSet& heirs, engine::Provenance& provenance) {
        // The old faces choose in turn, and each choice is gone for the next. Of three old faces
        // with two new ones to choose from, the third gets no successor; surplus new faces are not
        // recorded as modified from anything.
        for (const TopoDS_Face& old_face : old_faces) {
            std::erase_if(new_faces, [&](const TopoDS_Face& face) { return heirs.contains(face); });
            if (new_faces.empty()) return;
            const gp_Pnt centre = centre_of(old_face);
            const TopoDS_Face heir = std::ranges::min(
                new_faces, {}, [&](const TopoDS_Face& face) { return centre_of(face).Distance(centre); });
            heirs.insert(heir);
            provenance.add_modified(old_face, heir);
        }
    }

    // Its provenance starts at the shape in which the network was found. blend() assigns it as its
    // last step, so a failure on the way changes nothing.
    engine::Result m_result;
    const BlendNetwork& m_network;
    std::vector<std::size_t>* m_lost;
};

}  // namespace

engine::Result remove_blends(const TopoDS_Shape& shape, const BlendNetwork& network) {
    return engine::guarded([&] { return remove_by_layers(shape, network, layers_of(network)); },
                           error::kBlendNotRemovable);
}

engine::Result restore_blends(const engine::Result& bare, const BlendNetwork& network,
                              std::vector<std::size_t>* lost) {
    return Restorer(bare, network, lost).restore();
}

}  // namespace VEK::ops
