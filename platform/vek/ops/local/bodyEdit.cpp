/*
 * Runs local operations on a body's engine shape and brings the result back into the body. `edit`
 * is the main path: it applies the pending transform, takes the shape as a subject, runs the
 * algorithm under `run_blaming` and commits what comes out. `tweak_faces` does this once for each
 * body that `by_body` finds. Failures that name an engine shape are translated into ones that name
 * an entity, and the remaining functions turn faces and edges into engine pieces and the changes
 * for them.
 */
#include "platform/vek/ops/local/bodyEdit.h"

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/math/shortLists.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/local/localErrors.h"
#include "platform/vek/ops/transform.h"

namespace VEK::ops::local {

Subject subject_of(const BODY* body) {
    Subject subject{engine::shape_of(body), {}};
    // Edges and vertices of the shape that match no entity of the body are recorded as hidden, so
    // an algorithm can tell them from the body's own.
    const engine::EntityIndex index(body);
    for (const TopoDS_Edge& edge : engine::edges_in(subject.shape))
        if (!index.edge(edge)) subject.hidden.insert(edge);
    for (const TopoDS_Vertex& vertex : engine::vertices_in(subject.shape))
        if (!index.vertex(vertex)) subject.hidden.insert(vertex);
    return subject;
}

std::vector<std::pair<BODY*, std::vector<FACE*>>> by_body(std::span<FACE* const> faces) {
    require(!faces.empty());
    std::vector<std::pair<BODY*, std::vector<FACE*>>> shares;
    for (FACE* face : faces) {
        require_alive(face);
        BODY* body = body_of(face);
        require(body, error::kUnsupported);
        auto share = std::ranges::find(shares, body, [](const auto& each) { return each.first; });
        // Bodies keep the order in which they first appear: faces a1, b1, a2 of bodies A and B
        // give A with a1, a2, then B with b1. Inserting may move the storage, so the iterator is
        // taken anew.
        if (share == shares.end()) share = shares.insert(share, {body, {}});
        share->second.push_back(face);
    }
    return shares;
}

BODY* common_body(std::span<FACE* const> faces) {
    const auto shares = by_body(faces);
    require(shares.size() == 1);
    return shares.front().first;
}

std::vector<TopoDS_Face> pieces_of(std::span<FACE* const> faces) {
    std::vector<TopoDS_Face> pieces;
    // A face may have several pieces, so the result can be longer than the input; it follows the
    // input's order.
    for (const FACE* face : faces) std::ranges::copy(engine::pieces_of(face), std::back_inserter(pieces));
    return pieces;
}

std::vector<TopoDS_Edge> pieces_of(std::span<EDGE* const> edges) {
    std::vector<TopoDS_Edge> pieces;
    for (const EDGE* edge : edges) std::ranges::copy(engine::pieces_of(edge), std::back_inserter(pieces));
    return pieces;
}

void run_blaming(const BODY* body, ENTITY* suspect, const std::function<void()>& algorithm,
                 const engine::Provenance& placement) {
    try {
        engine::guarded(algorithm, error::kFacesCross);
    } catch (const Failure& failure) {
        const error_info* info = failure.result().get_error_info().get();
        const auto* culprit = dynamic_cast<const Culprit*>(info);
        // Interrupts, and failures that carry details other than a `Culprit`, pass through
        // unchanged. One without details still gets a `Blame` that names the suspect.
        if (failure.error_number() == error::kInterrupted || (info && !culprit)) throw;

        auto blame = std::make_shared<Blame>();
        blame->entity = suspect;
        if (culprit && !culprit->shape.IsNull()) {
            // The culprit may be a shape made on the way, so it is traced back to the body's own
            // shape first. Without an origin the shape itself is looked up, and if no entity owns
            // it the suspect stays.
            const auto origins = placement.origins(culprit->shape);
            if (ENTITY* owner =
                    engine::EntityIndex(body).owner(origins.empty() ? culprit->shape : origins.front().shape))
                blame->entity = owner;
            if (culprit->position) blame->where = engine::from_engine(*culprit->position);
            blame->distance = culprit->distance;
        }
        fail(failure.error_number(), std::move(blame));
    }
}

void edit(BODY* body, ENTITY* suspect, const std::function<engine::Result(const Subject&)>& algorithm,
          const engine::CommitOptions& options) {
    // The transform must be applied before the shape is taken, or the algorithm would work on the
    // old placement.
    bake_transform(body);
    const Subject subject = subject_of(body);
    engine::Result result;
    run_blaming(body, suspect, [&] { result = algorithm(subject); });
    // Reached only when the algorithm succeeds. After a failure the body has its transform applied
    // but not the algorithm's result.
    engine::commit(body, result.shape, result.provenance, options);
}

void tweak_faces(std::span<FACE* const> faces, const std::function<SurfaceChanges(FACE*)>& change_of) {
    for (const auto& share : by_body(faces)) {
        // The first face of each body is the suspect. `change_of` runs inside the guarded call,
        // after the transform is applied, so its failures are blamed too. Bodies are committed one
        // after another, so a later failure comes when earlier ones have already been changed.
        edit(share.first, share.second.front(), [&](const Subject& subject) {
            SurfaceChanges changes;
            for (FACE* face : share.second) changes.merge(change_of(face));
            return tweak(subject, changes);
        });
    }
}

SurfaceChanges for_pieces(const FACE* face, const SurfaceChange& change) {
    SurfaceChanges changes;
    for (const TopoDS_Face& piece : engine::pieces_of(face)) changes[piece] = change;
    return changes;
}

SurfaceChanges moved(const FACE* face, const transf& motion) {
    require(motion.is_euclidean() && !motion.reflects());
    // No motion means no changes at all, rather than changes that move nothing.
    return motion.is_identity() ? SurfaceChanges()
                                : moved(engine::pieces_of(face), *engine::to_similarity(motion));
}

SurfaceChange taper_holding(FACE* face, std::span<EDGE* const> fixed, const Taper& taper) {
    std::vector<EDGE*> own = edges_of(face);
    // Leaves only the fixed edges that bound this face; they serve as the hinge if there are any.
    std::erase_if(own, [&](EDGE* edge) { return !is_listed(fixed, edge); });
    const std::vector<TopoDS_Face>& pieces = engine::pieces_of(face);
    if (!own.empty()) return taper_about_edges(pieces, pieces_of(own), taper);
    // With no edge of its own to turn about, the face needs all the fixed edges to share one level
    // along the pull direction; the plane there becomes the hinge. Otherwise the taper fails at
    // the face's first piece.
    const std::optional<gp_Pnt> level = common_level(pieces_of(fixed), taper.pull);
    if (!level) fail_at(error::kTaperWithoutHinge, pieces.front());
    return taper_about_plane(pieces, *level, taper);
}

}  // namespace VEK::ops::local
