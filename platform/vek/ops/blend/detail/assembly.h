#pragma once

#include <span>
#include <vector>

#include <TopoDS_Face.hxx>

#include "platform/vek/engine/shapeMaps.h"

namespace VEK::ops::blend {

/// A compound of the solids, with their voids, that the oriented faces bound. Fails unless each face is in
/// one.
TopoDS_Shape solids_of(std::span<const TopoDS_Face> faces);

/// Pieces on one engine surface, all oriented alike, without the edges between and inside them. An edge
/// inside them that is in `bounding` stays in the face: other faces meet it there.
std::vector<TopoDS_Face> joined(std::span<const TopoDS_Face> pieces, const engine::ShapeSet& bounding = {});

}  // namespace VEK::ops::blend
