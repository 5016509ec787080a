/*
 * Collects the faces that change together and tweaks them with the blends on them out of the way.
 * Sets grow from seeds over tangent edges, and a recogniser tells which faces are blends and which
 * of these rest on the sets. The tweak runs in three stages, removing the blends, changing the
 * bare faces and restoring the blends, and one result with its provenance passes from stage to
 * stage.
 */
#include "platform/vek/ops/local/faceSets.h"

#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/math/shortLists.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/blend/reblend.h"
#include "platform/vek/ops/convexity.h"
#include "platform/vek/ops/local/localErrors.h"

namespace VEK::ops::local {
namespace {

// Floods outwards from each seed. `taken` is shared by all the sets, so a face lands in one set at
// most, and a seed that an earlier set has reached starts none. Seeds themselves are not put to
// `may_join`.
std::vector<std::vector<FACE*>> grow_sets(std::span<FACE* const> seeds, const std::vector<EDGE*>& fences,
                                          const std::function<bool(FACE*)>& may_join) {
    std::vector<std::vector<FACE*>> sets;
    std::set<FACE*> taken;
    for (FACE* seed : seeds) {
        if (!taken.insert(seed).second) continue;
        std::vector<FACE*>& set = sets.emplace_back(1, seed);
        // The set grows during the loop, so it is walked by index; iterators would not survive
        // `push_back`.
        for (std::size_t i = 0; i < set.size(); ++i)
            for (EDGE* edge : edges_of(set[i]))
                if (!is_listed(fences, edge) && convexity_of(edge) == edge_convexity::kTangent)
                    for (FACE* next : faces_of(edge))
                        if (may_join(next) && taken.insert(next).second) set.push_back(next);
    }
    return sets;
}

/// The blends of one body.
class Blends {
public:
    Blends(const BODY* body, const FaceSetRules& rules)
        : m_shape(engine::shape_of(body)), m_index(body), m_recogniser(m_shape, chamfer_test(rules)) {}

    bool contains(const FACE* face) const { return m_recogniser.is_blend(engine::pieces_of(face).front()); }

    /// Those that rest on the sets, and are no part of them.
    BlendNetwork resting_on(const std::vector<std::vector<FACE*>>& sets) const {
        std::vector<TopoDS_Face> pieces;
        for (const std::vector<FACE*>& set : sets)
            std::ranges::copy(pieces_of(set), std::back_inserter(pieces));
        const engine::ShapeSet moving(pieces.begin(), pieces.end());
        BlendNetwork network = m_recogniser.network_on(pieces);
        // One face in a moving set is enough to drop the whole sequence, which would otherwise be
        // both changed and taken off.
        std::erase_if(network.sequences, [&](const BlendSequence& sequence) {
            return std::ranges::any_of(sequence.faces,
                                       [&](const TopoDS_Face& face) { return moving.contains(face); });
        });
        return network;
    }

    std::vector<FACE*> faces_of(const BlendNetwork& network) const {
        std::vector<FACE*> faces;
        for (const TopoDS_Face& piece : network.faces()) append_once(faces, m_index.face(piece));
        return faces;
    }

    // A trial run whose shape is thrown away. With no blends there is nothing to try.
    bool can_remove(const BlendNetwork& network) const {
        return network.sequences.empty() || engine::attempt([&] { remove_blends(m_shape, network); });
    }

private:
    // The test keeps `this` and a reference to `rules`, so the rules must outlive the object, and
    // the object must stay where it was built.
    std::function<bool(const TopoDS_Face&)> chamfer_test(const FaceSetRules& rules) {
        if (!rules.is_chamfer) return {};
        return [this, &rules](const TopoDS_Face& piece) { return rules.is_chamfer(m_index.face(piece)); };
    }

    TopoDS_Shape m_shape;
    // Declared before the recogniser, whose chamfer test looks faces up here.
    engine::EntityIndex m_index;
    BlendRecogniser m_recogniser;
};

}  // namespace

std::vector<FACE*> FaceSets::all() const {
    std::vector<FACE*> faces;
    for (const std::vector<FACE*>& set : sets) faces.insert(faces.end(), set.begin(), set.end());
    return faces;
}

// The first attempt stops at blends, except for those that are seeds. If the blends on its sets
// cannot be removed, the sets are grown anew with blends as ordinary members, and the list of
// blends stays empty.
FaceSets find_face_sets(std::span<FACE* const> seeds, const FaceSetRules& rules) {
    const BODY* body = common_body(seeds);
    return engine::guarded([&]() -> FaceSets {
        if (rules.reblend) {
            const Blends blends(body, rules);
            auto sets = grow_sets(seeds, rules.fences, [&](FACE* face) {
                return is_listed(seeds, face) || !blends.contains(face);
            });
            if (const BlendNetwork network = blends.resting_on(sets); blends.can_remove(network))
                return {std::move(sets), blends.faces_of(network)};
        }
        return {grow_sets(seeds, rules.fences, [](FACE*) { return true; }), {}};
    });
}

bool is_blend(FACE* face, const FaceSetRules& rules) {
    const BODY* body = common_body({&face, 1});
    return engine::guarded([&] { return Blends(body, rules).contains(face); });
}

engine::Result tweak_under_blends(const FaceSets& faces, const FaceSetRules& rules,
                                  const SurfaceChanges& changes, const ReblendOptions& options) {
    // At least one set is needed, and none may be empty at the front: this face names the body and
    // takes the blame for failures.
    FACE* const first = faces.sets.front().front();
    const BODY* body = body_of(first);
    const Subject subject = subject_of(body);
    engine::Result result{subject.shape, {}};
    const auto stage = [&](ReblendStage reached, const std::function<void()>& work) {
        // From the second stage on the work may run on a shape that is no longer the body's own,
        // so the provenance so far goes along.
        run_blaming(body, first, work, result.provenance);
        if (options.on_stage) options.on_stage(reached);
    };

    BlendNetwork network;
    stage(ReblendStage::BlendsRemoved, [&] {
        // `faces.blends` merely tells whether there is anything to do; the network itself is
        // recognised again. Without changes the blends stay on.
        if (!faces.blends.empty() && !changes.empty()) network = Blends(body, rules).resting_on(faces.sets);
        if (!network.sequences.empty()) result = remove_blends(subject.shape, network);
    });
    stage(ReblendStage::FacesTweaked, [&] {
        SurfaceChanges of_bare;
        // The changes are keyed by faces of the body as it was. Removing blends can replace these,
        // so each change moves to every image of its face.
        for (const auto& [face, change] : changes)
            for (const TopoDS_Shape& image : result.provenance.images(face)) of_bare[image] = change;
        const engine::Result tweaked = tweak(subject.after(result), of_bare);
        if (!options.may_add_vents) require_no_vents(tweaked);
        result = {tweaked.shape, result.provenance.then(tweaked.provenance)};
    });
    stage(ReblendStage::BlendsRestored, [&] {
        // Holds indices into `network.sequences`. The caller's flag is set but not cleared here,
        // so it needs a value beforehand.
        std::vector<std::size_t> lost;
        if (!network.sequences.empty()) result = restore_blends(result, network, &lost);
        if (lost.empty()) return;
        const BlendSequence& first_lost = network.sequences[lost.front()];
        if (!options.lost_blends) fail_at(error::kBlendTooLarge, first_lost.faces.front(), first_lost.middle);
        *options.lost_blends = true;
    });
    return result;
}

}  // namespace VEK::ops::local
