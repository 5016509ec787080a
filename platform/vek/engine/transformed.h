#pragma once

#include "platform/vek/engine/provenance.h"
#include "platform/vek/math/transf.h"

namespace VEK::engine {

/// A copy of `shape` under any regular affine map, with the same topology in the same order. Faces keep the
/// side of their normals, under a mirror too. An uneven scale keeps planes, and the lines between them; all
/// else becomes B-splines. Call it inside a guard.
Result transformed(const TopoDS_Shape& shape, const transf& map);

}  // namespace VEK::engine
