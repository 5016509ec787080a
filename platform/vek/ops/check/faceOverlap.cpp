/*
 * Finds pairs of faces that cover common area, testing each pair once. Cheap tests on bounding
 * boxes and surfaces come first, so that the general fuse runs only for pairs that could overlap.
 * A pair counts once the fuse yields a piece that belongs to both faces.
 */
#include "platform/vek/ops/check/faceOverlap.h"

#include "platform/vek/engine/fuse.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/geometry/coincidence.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"

namespace VEK::ops {
namespace {

/// The general fuse makes one piece of the part that two faces share.
bool share_area(const FACE* first, const FACE* second, double tolerance) {
    const TopoDS_Shape operands[] = {engine::shape_of(first), engine::shape_of(second)};
    return engine::guarded([&] {
        const engine::Fuse fuse(operands, tolerance);
        engine::ShapeSet of_first;
        // The pieces of the first face are gathered in a set, and any piece of the second found
        // there is shared area. Faces that merely touch along an edge have no such piece.
        for (const TopoDS_Face& face : engine::faces_in(operands[0])) {
            for (const TopoDS_Face& piece : fuse.pieces(face)) of_first.insert(piece);
        }
        return std::ranges::any_of(engine::faces_in(operands[1]), [&](const TopoDS_Face& face) {
            return std::ranges::any_of(fuse.pieces(face),
                                       [&](const TopoDS_Face& piece) { return of_first.contains(piece); });
        });
    });
}

}  // namespace

std::vector<FacePair> overlapping_faces(const ENTITY* entity, double tolerance, bool stop_at_first) {
    require_alive(entity);
    std::vector<FACE*> faces = faces_of(entity);
    // The surface comparison dereferences both equations. Removal must precede the boxes, which
    // are matched to the faces by index.
    std::erase_if(faces, [](const FACE* face) { return !face->equation(); });
    std::vector<Bnd_Box> bounds;
    for (const FACE* face : faces) bounds.emplace_back(engine::bounds_of(face)).Enlarge(tolerance);

    std::vector<FacePair> pairs;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        for (std::size_t j = i + 1; j < faces.size(); ++j) {
            if (bounds[i].IsOut(bounds[j]) ||
                compare_surfaces(*faces[i]->equation(), *faces[j]->equation(), tolerance) ==
                    coincidence::none ||
                !share_area(faces[i], faces[j], tolerance)) {
                continue;
            }
            pairs.emplace_back(faces[i], faces[j]);
            if (stop_at_first) return pairs;
        }
    }
    return pairs;
}

}  // namespace VEK::ops
