/*
 * Turns selected faces of a body into closed tool bodies, each marked as material that the feature
 * adds or takes away. The faces are split into connected features, and each is first closed by
 * covering its openings. If that fails, the body is healed without the feature and compared with
 * its former self, which may give two tools. Both ways yield a shape with provenance, from which
 * tool_of makes a body and pairs its entities with their originals.
 */
#include "platform/vek/ops/featureTool.h"

#include <algorithm>

#include <BOPTools_AlgoTools.hxx>
#include <BRepAlgoAPI_Defeaturing.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/volumes.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/cover.h"
#include "platform/vek/ops/transform.h"

namespace VEK::ops {
namespace {

struct Closed {
    engine::Result solid;
    bool adds;
};

/// Closes a set of faces, opening by opening, where each opening lies in one surface or in one plane.
Closed capped(const TopoDS_Shape& feature, const engine::EntityIndex& index) {
    // Faces of the feature itself are ruled out as neighbours, so an opening is matched only
    // against the faces around it.
    const std::vector<TopoDS_Face> own = engine::faces_in(feature);
    const std::vector<Opening> openings =
        openings_of(open_boundaries_of(feature), index, [&](const FACE* face) {
            return std::ranges::none_of(own,
                                        [&](const TopoDS_Face& piece) { return index.face(piece) == face; });
        });
    for (const auto& [loops, on] : openings) {
        // A loop with no surface to lie on must at least be flat. A failure here makes
        // feature_tools fall back on healing.
        for (const EdgeChain& loop : loops) require(on || common_plane({&loop, 1}));
    }
    engine::Result result = with_covers(feature, openings);
    const BRep_Builder builder;
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    for (const TopoDS_Face& face : engine::faces_in(result.shape)) builder.Add(shell, face);
    shell.Closed(true);
    // The faces keep the orientation they have in the body, so the sign tells the kind. A pocket
    // of 10 by 10 by 5 has normals pointing into the void and gives -500: the shell is reversed
    // for the solid and `adds` is false.
    const double volume = engine::volume_of(shell);
    // Rejects a shell that encloses next to nothing for its area, whose sign would mean little.
    require(std::abs(volume) > resabs * engine::area_of(shell));
    TopoDS_Solid solid;
    builder.MakeSolid(solid);
    builder.Add(solid, volume > 0 ? shell : shell.Reversed());
    engine::check(solid, error::kInvalidResult);
    return {{solid, result.provenance}, volume > 0};
}

/// What the body has more, or less, than it would have with its other faces grown over the feature.
std::vector<Closed> by_healing(const TopoDS_Shape& feature, const BODY* body) {
    const engine::Result copy = engine::working_copy(engine::shape_of(body));
    BRepAlgoAPI_Defeaturing healing;
    healing.SetShape(copy.shape);
    // The healing works on the copy, so each face has to be traced to its image there.
    for (const TopoDS_Face& face : engine::faces_in(feature))
        healing.AddFaceToRemove(copy.provenance.images(face).at(0));
    healing.Build(engine::progress());
    // Defeaturing can finish with just a warning when it could not remove a feature, so a warning
    // counts as failure too.
    require(healing.IsDone() && !healing.HasWarnings(), error::kFailed);

    std::vector<Closed> tools;
    for (const bool adds : {true, false}) {
        // The body minus the healed shape is what the feature adds, and the healed shape minus the
        // body is what it takes away. A feature that does both gives two tools, and an empty
        // difference is skipped.
        const engine::Result difference = engine::subtracted(
            adds ? copy.shape : healing.Shape(), adds ? healing.Shape() : copy.shape, error::kFailed);
        if (!TopExp_Explorer(difference.shape, TopAbs_SOLID).More()) continue;
        engine::check(difference.shape, error::kInvalidResult);
        // Chained through the copy, so that the result traces back to the entities of the original
        // body.
        tools.push_back({{difference.shape, copy.provenance.then(difference.provenance)}, adds});
    }
    require(!tools.empty(), error::kFailed);
    return tools;
}

FeatureTool tool_of(const Closed& closed, std::span<FACE* const> faces) {
    AnnotationRecord record;
    // Started before the body is made, so that the annotations of its making are recorded.
    record.start();
    FeatureTool tool{engine::make_body(closed.solid.shape, closed.solid.provenance.as(Role::Copy),
                                       {.references = {faces.begin(), faces.end()}}),
                     closed.adds};
    for (ENTITY* entity : record.entities()) {
        for (const Progenitor& from : record.progenitors(entity)) {
            // Pairs an entity only with a source it copies and whose kind it shares, so a face is
            // never paired with an edge.
            if (from.role == Role::Copy && from.entity->kind() == entity->kind())
                tool.originals.emplace_back(entity, from.entity);
        }
    }
    return tool;
}

}  // namespace

std::vector<FeatureTool> feature_tools(std::span<FACE* const> faces) {
    require(!faces.empty());
    std::for_each(faces.begin(), faces.end(), require_alive);
    // The first face decides the body, and the index and the healing use that one alone, so the
    // other faces must belong to it.
    BODY* body = body_of(faces[0]);
    require_alive(body);
    bake_transform(body);
    TopoDS_Shape all = engine::empty_compound();
    for (const FACE* face : faces) engine::add_to(all, engine::shape_of(face));
    TopTools_ListOfShape features;
    // Faces are joined through shared edges. Two that touch only at a vertex become separate
    // features.
    engine::guarded(
        [&] { BOPTools_AlgoTools::MakeConnexityBlocks(all, TopAbs_EDGE, TopAbs_FACE, features); });

    const engine::EntityIndex index(body);
    std::vector<FeatureTool> tools;
    for (const TopoDS_Shape& feature : features) {
        std::vector<Closed> closed;
        // A failed attempt leaves `closed` empty, and healing fills it. If healing fails as well,
        // the whole call fails.
        if (!engine::attempt([&] { closed = {capped(feature, index)}; })) {
            closed = engine::guarded([&] { return by_healing(feature, body); });
        }
        for (const Closed& each : closed) tools.push_back(tool_of(each, faces));
    }
    // Tools that add come first, and within each group the order of the features is kept.
    std::stable_partition(tools.begin(), tools.end(), std::mem_fn(&FeatureTool::adds));
    return tools;
}

}  // namespace VEK::ops
