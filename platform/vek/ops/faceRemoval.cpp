/*
 * Deletes faces of a body and closes the gap they leave. Shells that lose all their faces go first
 * and need no healing. For the remaining faces it first tries to drop the neighbours' loops around
 * the gap, and if that fails it has the engine extend and intersect the neighbours in each lump.
 * Both attempts get the same list of faces, so the second relies on the first having been undone.
 */
#include "platform/vek/ops/faceRemoval.h"

#include <BRepAlgoAPI_Defeaturing.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/bodyParts.h"
#include "platform/vek/ops/connectivity.h"
#include "platform/vek/ops/detail/reshape.h"
#include "platform/vek/ops/local/bodyEdit.h"
#include "platform/vek/ops/localEdits.h"
#include "platform/vek/ops/orientation.h"

namespace VEK::ops {
namespace {

constexpr error_code kGapStaysOpen = error::kFailed;

engine::Result healed(const TopoDS_Shape& solid, const std::vector<TopoDS_Face>& doomed) {
    const engine::Result copy = engine::working_copy(solid, /*share_geometry=*/false);
    BRepAlgoAPI_Defeaturing remover;
    remover.SetShape(copy.shape);
    // The doomed faces belong to the original solid, so they are first traced to their images in
    // the copy. The returned provenance joins both stages, from the original through the copy to
    // the result.
    for (const TopoDS_Face& face : images_of(doomed, copy.provenance)) remover.AddFaceToRemove(face);
    remover.Build(engine::progress());
    // The engine leaves in place what it cannot remove, and only warns.
    require(remover.IsDone() && !remover.HasWarnings(), kGapStaysOpen);
    return {remover.Shape(), copy.provenance.then(engine::Provenance::of(*remover.History(), copy.shape))};
}

/// For a feature that stands on whole loops of its neighbours: they cover it when those loops go.
void cover_loops(BODY* body, const std::vector<FACE*>& faces) {
    const ENTITY_LIST removed(faces);
    const auto borders_gap = [&](const COEDGE* coedge) {
        return std::ranges::any_of(faces_of(coedge->edge()),
                                   [&](const FACE* face) { return removed.contains(face); });
    };
    // The rims are loops of surviving faces with at least one edge on the gap. They are collected
    // before the faces are killed, while the edges still show which faces they join.
    std::vector<LOOP*> rims = loops_of(body);
    std::erase_if(rims, [&](const LOOP* loop) {
        return removed.contains(loop->face()) || std::ranges::none_of(loop->coedges(), borders_gap);
    });
    bool is_flat = true;
    for (const LOOP* rim : rims) {
        // A loop that borders the gap only in part cannot be dropped whole. The foot of a boss
        // standing inside a plate's top face passes, but a boss flush with the plate's side does
        // not.
        require(std::ranges::all_of(rim->coedges(), borders_gap), kGapStaysOpen);
        is_flat = is_flat && rim->face()->equation()->get_type() == surface_type::plane;
    }
    const bool was_solid = encloses_material(body);
    for (FACE* face : faces) kill_tree(face);
    remove_loops(rims);
    // If the body no longer encloses material as it did before, the loops did not cover the gap.
    require(encloses_material(body) == was_solid, kGapStaysOpen);
    if (!is_flat) engine::check(engine::shape_of(body), kGapStaysOpen, {.no_self_intersection = true});
}

/// Intersects the extended neighbours, in each solid lump that loses faces.
void intersect_neighbours(BODY* body, const std::vector<FACE*>& faces) {
    const auto is_sheet = [](const FACE* face) { return face->sides() == Sides::kDoubleOutside; };
    const bool is_skin = std::ranges::all_of(faces_of(body), is_sheet);
    // A body made wholly of double-sided faces is made single-sided for the moment, because the
    // test below accepts only solids without double-sided faces. The sides are restored after the
    // last lump.
    if (is_skin) make_single_sided(body);
    for (LUMP* lump : body->lumps()) {
        std::vector<FACE*> own = faces;
        // Committing an earlier lump may have killed some of the faces, so liveness is tested
        // before the shell is read.
        std::erase_if(own, [&](const FACE* face) { return !face->alive() || face->shell()->lump() != lump; });
        if (own.empty()) continue;
        engine::Patch patch{.old_faces = faces_of(lump)};
        const TopoDS_Shape solid = engine::shape_of(lump);
        require(
            solid.ShapeType() == TopAbs_SOLID && std::ranges::none_of(patch.old_faces, &FACE::double_sided),
            kGapStaysOpen);

        const std::vector<TopoDS_Face> doomed = local::pieces_of(own);
        const engine::Result result = engine::guarded([&] { return healed(solid, doomed); }, kGapStaysOpen);
        engine::check(result.shape, kGapStaysOpen, {.input = solid});
        for (const TopoDS_Face& face : engine::faces_in(result.shape))
            patch.faces.push_back({face, Sides::kSingle});
        engine::commit(body, patch, result.provenance);
    }
    if (is_skin) make_double_sided(body);
}

}  // namespace

void remove_and_heal(std::span<FACE* const> faces) {
    require(!faces.empty());
    std::ranges::for_each(faces, require_alive);
    BODY* body = body_of(faces.front());
    require(body && std::ranges::all_of(faces, [&](const FACE* face) { return body_of(face) == body; }));
    ENTITY_LIST removed;
    removed.add_all(faces);

    const auto is_removed = [&](const FACE* face) { return removed.contains(face); };
    // Naming every face of the body is an error, so the shell removal below cannot empty it.
    require(!std::ranges::all_of(faces_of(body), is_removed), kGapStaysOpen);
    for (SHELL* shell : shells_of(body)) {
        if (shell->alive() && shell->wires().empty() && std::ranges::all_of(shell->faces(), is_removed))
            delete_entity(shell);
    }

    // Built from the body and not from the input, so faces that went with their shells are left
    // out and a face named twice is healed once.
    std::vector<FACE*> rest = faces_of(body);
    std::erase_if(rest, std::not_fn(is_removed));
    if (rest.empty()) return;
    for (const auto heal : {cover_loops, intersect_neighbours}) {
        const outcome result = api_call([&] { heal(body, rest); });
        if (result.ok()) return;
        // An interrupt ends the whole operation. Any other failure only leads on to the next way
        // of healing.
        require(result.error_number() != error::kInterrupted, error::kInterrupted);
    }
    fail(kGapStaysOpen);
}

}  // namespace VEK::ops
