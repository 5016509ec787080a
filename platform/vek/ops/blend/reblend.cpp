#include "platform/vek/ops/blend/reblend.h"

#include <algorithm>

#include <BRepAlgoAPI_Defeaturing.hxx>
#include <BRep_Tool.hxx>
#include <Precision.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/ops/blend/blendErrors.h"
#include "platform/vek/ops/blend/detail/support.h"

namespace VEK::ops {
namespace {

using namespace blend;
using engine::ShapeSet;

double distance_to_chain(const std::vector<TopoDS_Edge>& chain, const gp_Pnt& point) {
    double nearest = Precision::Infinite();
    for (const TopoDS_Edge& edge : chain) nearest = std::min(nearest, distance_to(edge, point));
    return nearest;
}

/// Puts the sequences of a network back, those that rest on others after these.
class Restorer {
public:
    Restorer(const engine::Result& bare, const BlendNetwork& network, std::vector<std::size_t>* lost)
        : m_result(bare), m_network(network), m_lost(lost) {
        for (std::size_t i = 0; i < network.sequences.size(); ++i) m_waiting.push_back(i);
    }

    engine::Result restore() {
        while (!m_waiting.empty()) {
            const std::vector<std::size_t> ready = take_ready();
            if (!m_lost) {
                blend(ready);
            } else if (!engine::attempt([&] { blend(ready); })) {
                blend(those_that_fit(ready));
            }
        }
        return m_result;
    }

private:
    bool rests_on_waiting(const BlendSequence& sequence) const {
        ShapeSet supports(sequence.left.begin(), sequence.left.end());
        supports.insert(sequence.right.begin(), sequence.right.end());
        return std::ranges::any_of(m_waiting, [&](std::size_t i) {
            const std::vector<TopoDS_Face> faces = BlendNetwork{{m_network.sequences[i]}}.faces();
            return std::ranges::any_of(faces,
                                       [&](const TopoDS_Face& face) { return supports.contains(face); });
        });
    }

    /// Sequences that share a vertex blend go back together.
    bool waits_at_corner(const BlendSequence& sequence, const std::vector<std::size_t>& later) const {
        return std::ranges::any_of(later, [&](std::size_t i) {
            const BlendSequence& other = m_network.sequences[i];
            return std::ranges::any_of(
                std::array{sequence.start_corner, sequence.end_corner}, [&](const TopoDS_Face& corner) {
                    return !corner.IsNull() &&
                           (corner.IsSame(other.start_corner) || corner.IsSame(other.end_corner));
                });
        });
    }

    std::vector<std::size_t> take_ready() {
        std::vector<std::size_t> ready = m_waiting;
        std::vector<std::size_t> later;
        const auto must_wait = [&](std::size_t i) {
            return rests_on_waiting(m_network.sequences[i]) || waits_at_corner(m_network.sequences[i], later);
        };
        for (auto next = ready.begin(); (next = std::ranges::find_if(ready, must_wait)) != ready.end();) {
            later.push_back(*next);
            ready.erase(next);
        }
        if (ready.empty()) std::swap(ready, later);
        m_waiting = later;
        return ready;
    }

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
                blend_of.push_back(same - blends.begin());
                if (same == blends.end())
                    blends.push_back({chain, sequence.profile, sequence.size, sequence.right_size});
            }
        });
        return blend_edges(m_result.shape, blends, {.preserve_features = true});
    }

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

    static gp_Pnt centre_of(const TopoDS_Face& face) {
        const std::vector<TopoDS_Vertex> vertices = engine::vertices_in(face);
        gp_XYZ sum;
        for (const TopoDS_Vertex& vertex : vertices) sum += BRep_Tool::Pnt(vertex).XYZ();
        return sum / double(vertices.size());
    }

    /// Makes each old face live on in the nearest new one that has no other past.
    static void pass_on(const std::vector<TopoDS_Face>& old_faces, std::vector<TopoDS_Face> new_faces,
                        ShapeSet& heirs, engine::Provenance& provenance) {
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

    engine::Result m_result;
    const BlendNetwork& m_network;
    std::vector<std::size_t>* m_lost;
    std::vector<std::size_t> m_waiting;
};

}  // namespace

engine::Result remove_blends(const TopoDS_Shape& shape, const BlendNetwork& network) {
    if (network.sequences.empty()) return {shape, {}};
    const auto remove = [&] {
        const engine::Result copy = engine::working_copy(shape);
        BRepAlgoAPI_Defeaturing remover;
        remover.SetShape(copy.shape);
        for (const TopoDS_Face& face : network.faces())
            remover.AddFaceToRemove(copy.provenance.images(face).front());
        remover.SetToFillHistory(true);
        remover.Build(engine::progress());
        require(remover.IsDone() && !remover.HasWarnings(), error::kBlendNotRemovable);
        engine::check(remover.Shape(), error::kBlendNotRemovable, {.input = copy.shape});
        return engine::Result{remover.Shape(),
                              copy.provenance.then(engine::Provenance::of(*remover.History(), copy.shape))};
    };
    return engine::guarded(remove, error::kBlendNotRemovable);
}

engine::Result restore_blends(const engine::Result& bare, const BlendNetwork& network,
                              std::vector<std::size_t>* lost) {
    return Restorer(bare, network, lost).restore();
}

}  // namespace VEK::ops
