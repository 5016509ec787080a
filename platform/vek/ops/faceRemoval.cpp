#include "platform/vek/ops/faceRemoval.h"

#include <BRepAlgoAPI_Defeaturing.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/bodyParts.h"
#include "platform/vek/ops/detail/reshape.h"

namespace VEK::ops {
namespace {

constexpr error_code kGapStaysOpen = error::kFailed;

engine::Result healed(const TopoDS_Shape& solid, const std::vector<TopoDS_Face>& doomed) {
    const engine::Result copy = engine::working_copy(solid, /*share_geometry=*/false);
    BRepAlgoAPI_Defeaturing remover;
    remover.SetShape(copy.shape);
    for (const TopoDS_Face& face : images_of(doomed, copy.provenance)) remover.AddFaceToRemove(face);
    remover.Build(engine::progress());
    // The engine leaves in place what it cannot remove, and only warns.
    require(remover.IsDone() && !remover.HasWarnings(), kGapStaysOpen);
    return {remover.Shape(), copy.provenance.then(engine::Provenance::of(*remover.History(), copy.shape))};
}

void heal_lump(LUMP* lump, const ENTITY_LIST& removed) {
    engine::Patch patch{.old_faces = faces_of(lump)};
    std::vector<TopoDS_Face> doomed;
    for (const FACE* face : patch.old_faces) {
        if (removed.contains(face)) std::ranges::copy(engine::pieces_of(face), std::back_inserter(doomed));
    }
    if (doomed.empty()) return;
    const TopoDS_Shape solid = engine::shape_of(lump);
    require(solid.ShapeType() == TopAbs_SOLID && std::ranges::none_of(patch.old_faces, &FACE::double_sided),
            error::kUnsupported);

    const engine::Result result = engine::guarded([&] { return healed(solid, doomed); }, kGapStaysOpen);
    engine::check(result.shape, kGapStaysOpen, {.input = solid});
    for (const TopoDS_Face& face : engine::faces_in(result.shape))
        patch.faces.push_back({face, Sides::kSingle});
    engine::commit(lump->body(), patch, result.provenance);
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
    require(!std::ranges::all_of(faces_of(body), is_removed), kGapStaysOpen);
    for (SHELL* shell : shells_of(body)) {
        if (shell->alive() && shell->wires().empty() && std::ranges::all_of(shell->faces(), is_removed))
            delete_entity(shell);
    }
    for (LUMP* lump : body->lumps()) {
        if (lump->alive()) heal_lump(lump, removed);
    }
}

}  // namespace VEK::ops
