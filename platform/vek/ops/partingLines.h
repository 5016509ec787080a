#pragma once

#include "platform/vek/math/vector.h"
#include "platform/vek/model/curvesOnFaces.h"

namespace VEK::ops {

/// The lines between what of `body` faces a viewer who looks along `direction` and the rest of it, whether
/// they are hidden or not. The free edges of a sheet part nothing.
/// Fails with `error::kBadArgument`, `error::kFaceWithoutSurface`, `error::kFailed`, `error::kNullInput`,
/// `error::kUnsupported` or `error::kWrongEntityType`.
PartingLines parting_lines(const BODY* body, const unit_vector& direction);

}  // namespace VEK::ops
