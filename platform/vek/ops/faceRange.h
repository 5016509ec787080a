#pragma once

#include "platform/vek/math/param.h"
#include "platform/vek/model/fwd.h"

namespace VEK::ops {

/// The part of its surface's parameter plane that holds `face`. In a periodic direction it is the principal
/// turn when the face goes all round, and otherwise has its middle in that turn.
/// Fails with `error::kFaceWithoutSurface` or `error::kUnsupported`.
par_box param_range_of(const FACE* face);

}  // namespace VEK::ops
