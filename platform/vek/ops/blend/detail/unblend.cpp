/*
 * Takes blend faces off a shape in two ways. The first extends the faces round the blends, lets a
 * `Remodel` cut space into cells, flips those on the wedge side of a blend and then joins edges,
 * with a short extension tried before a long one. The second leaves the work to the defeaturing of
 * Open CASCADE and bounds the change in volume. Both find blends by face through an index into the
 * caller's span, and both apply the same test that exactly the blend faces are gone.
 */
#include "platform/vek/ops/blend/detail/unblend.h"

#include <algorithm>
#include <cmath>

#include <BRepAlgoAPI_Defeaturing.hxx>
#include <BRep_Tool.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/ops/blend/blendErrors.h"
#include "platform/vek/ops/blend/detail/remodel.h"

namespace VEK::ops::blend {
namespace {

using Blends = engine::ShapeMap<const OldBlendFace*>;

/// In sizes of the blend: how far the faces are extended at first, and for a sharp wedge.
constexpr double kExtensions[] = {1.63, 6.1};

// Each edge of a blend gives nine anchors on the face across it, at fractions 0, 1/8 and so on to
// 1. A blend of size 2 asks for a reach of 3.26 at first and of 12.2 on the second try.
std::vector<Cap> caps_round(const Terrain& terrain, std::span<const OldBlendFace> blends,
                            const Blends& removed, double extension) {
    constexpr int kSteps = 8;
    std::vector<CapAnchor> anchors;
    for (const OldBlendFace& blend : blends) {
        for (const TopoDS_Edge& edge : engine::edges_in(blend.face)) {
            const TopoDS_Face other = terrain.across(edge, blend.face);
            // An edge with no face across it, or with another blend to be removed there, gives no
            // anchors: only faces that stay are extended.
            for (int i = 0; i <= kSteps && !other.IsNull() && !removed.contains(other); ++i) {
                anchors.push_back(
                    {other, parameters_on(other, edge, double(i) / kSteps), extension * blend.size});
            }
        }
    }
    return caps_at(terrain, anchors);
}

/// Every face but the blends lives on, and they do not.
void require_only_blends_gone(const TopoDS_Shape& shape, const Blends& removed,
                              const engine::Result& result) {
    const std::vector<TopoDS_Face> faces = engine::faces_in(result.shape);
    const engine::ShapeSet present(faces.begin(), faces.end());
    for (const TopoDS_Face& face : engine::faces_in(shape)) {
        // An image counts only if it is among the faces of the result, so provenance alone does
        // not prove that a face lives.
        const bool lives =
            std::ranges::any_of(result.provenance.images(face),
                                [&](const TopoDS_Shape& image) { return present.contains(image); });
        // The two flags must differ: a kept face that vanished fails here just as a blend that
        // survived does.
        require(lives != removed.contains(face), error::kBlendNotRemovable);
    }
}

engine::Result fill_wedges(const Terrain& terrain, std::span<const Cap> caps, const Blends& removed) {
    // Answers only for a blend to be removed and a support whose surface one of its smooth
    // neighbours shares; otherwise it has no opinion.
    const auto resting = [&](const Remodel::Source& blend,
                             const Remodel::Source& support) -> std::optional<bool> {
        if (!removed.contains(blend.face)) return {};
        const auto is_support = [&](const TopoDS_Face& face) {
            return share_surface(face, support.body_face);
        };
        if (std::ranges::none_of(terrain.smooth_neighbours(blend.face), is_support)) return {};
        return removed.at(blend.face)->convex;
    };
    Remodel remodel(terrain, caps, {}, {}, resting);
    for (const Remodel::Cell& cell : remodel.cells()) {
        const auto is_wedge_side = [&](const TopoDS_Face& wall) {
            const auto blend = removed.find(remodel.source_of(wall).face);
            // The wedge of a convex blend is air and turns into material; that of a concave blend
            // is material and turns into air. A cell in the opposite state lies on the other side
            // and stays as it is.
            return blend != removed.end() && blend->second->convex != cell.is_material;
        };
        if (std::ranges::any_of(cell.walls, is_wedge_side)) remodel.flip(cell);
    }
    engine::Result result = remodel.finish();
    require_only_blends_gone(terrain.shape(), removed, result);
    return result;
}

/// Makes one edge of each that was extended, where the engine can, so that no vertex of the old blends is in
/// the way of what is done next.
engine::Result with_edges_joined(const engine::Result& result) {
    // Assigned again only as the last step of the attempt, so a failure on the way leaves the
    // unjoined result to be returned.
    engine::Result joined = result;
    engine::attempt([&] {
        const engine::Result copy = engine::working_copy(result.shape, /*share_geometry=*/true);
        ShapeUpgrade_UnifySameDomain joiner(copy.shape, /*UnifyEdges=*/true, /*UnifyFaces=*/false,
                                            /*ConcatBSplines=*/false);
        for (const TopoDS_Vertex& vertex : engine::vertices_in(result.shape)) {
            // Pinned vertices keep their edges apart, so edges can merge only across hidden ones.
            if (!result.provenance.is_hidden(vertex))
                joiner.KeepShape(copy.provenance.images(vertex).front());
        }
        for (const TopoDS_Face& face : engine::faces_in(copy.shape)) {
            for (const TopoDS_Edge& edge : engine::edges_in(face)) {
                // An edge closed on its face is a seam. Its vertices are pinned even if they are
                // hidden.
                if (!BRep_Tool::IsClosed(edge, face)) continue;
                for (const TopoDS_Vertex& on_seam : engine::vertices_in(edge)) joiner.KeepShape(on_seam);
            }
        }
        joiner.Build();
        engine::check(joiner.Shape(), error::kBlendNotRemovable, {.input = copy.shape});
        // The order follows the shapes: from the old shape to the result, on to the working copy,
        // then to the joined shape.
        joined = {joiner.Shape(), result.provenance.then(copy.provenance)
                                      .then(engine::Provenance::of(*joiner.History(), copy.shape))};
    });
    return joined;
}

Blends index_of(std::span<const OldBlendFace> blends) {
    Blends index;
    // Points into the span, so the blends must outlive the index.
    for (const OldBlendFace& blend : blends) index[blend.face] = &blend;
    return index;
}

}  // namespace

engine::Result unblend_by_wedges(const TopoDS_Shape& shape, std::span<const OldBlendFace> blends) {
    const Terrain terrain(shape);
    const Blends removed = index_of(blends);
    for (const double extension : kExtensions) {
        engine::Result result;
        if (engine::attempt([&] {
                result = fill_wedges(terrain, caps_round(terrain, blends, removed, extension), removed);
            })) {
            // Joining stands outside the attempt because it falls back by itself and gives no
            // reason for a longer extension.
            return with_edges_joined(result);
        }
    }
    fail(error::kBlendNotRemovable);
}

engine::Result unblend_by_engine(const TopoDS_Shape& shape, std::span<const OldBlendFace> blends) {
    const engine::Result copy = engine::working_copy(shape);
    BRepAlgoAPI_Defeaturing remover;
    remover.SetShape(copy.shape);
    double most_volume = 0.0;
    for (const OldBlendFace& blend : blends) {
        // The remover knows the copy only, so each face is translated first.
        remover.AddFaceToRemove(copy.provenance.images(blend.face).front());
        // Area times size is the most that a blend may change the volume: an area of 10 and a size
        // of 2 allow 20.
        most_volume += engine::area_of(blend.face) * blend.size;
    }
    // Must precede the build, since the provenance below is read from this history.
    remover.SetToFillHistory(true);
    remover.Build(engine::progress());
    // Defeaturing can finish with a warning when it could not remove a feature, so being done is
    // not enough.
    require(remover.IsDone() && !remover.HasWarnings(), error::kBlendNotRemovable);
    engine::check(remover.Shape(), error::kBlendNotRemovable, {.input = shape});

    // The engine may also fill a groove, or drop a boss, next to the blends.
    const engine::Result result{remover.Shape(),
                                copy.provenance.then(engine::Provenance::of(*remover.History(), copy.shape))};
    require_only_blends_gone(shape, index_of(blends), result);
    require(std::abs(engine::volume_of(result.shape) - engine::volume_of(shape)) < most_volume,
            error::kBlendNotRemovable);
    return result;
}

}  // namespace VEK::ops::blend
