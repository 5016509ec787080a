#pragma once

#include "platform/vek/math/interval.h"
#include "platform/vek/model/fwd.h"

namespace VEK::ops {

/// A new double-sided sheet, ruled along the normals of the surface of `face` at the points nearest to
/// `coedge`, between two heights above the coedge. The two need not be of one body. Fails where the strip has
/// no area.
/// Fails with `error::kBadArgument`, `error::kEdgeWithoutCurve`, `error::kFaceWithoutSurface` or
/// `error::kInvalidResult`.
BODY* normal_strip(const COEDGE* coedge, const FACE* face, const interval& heights);

}  // namespace VEK::ops
