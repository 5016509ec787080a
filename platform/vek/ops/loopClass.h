#pragma once

#include "platform/vek/model/classification.h"

namespace VEK::ops {

/// What `loop` is to its face. The one boundary of a dome is its outer loop, although it runs round the
/// surface. Fails for a loop without a face or a surface.
/// Fails with `error::kFaceWithoutSurface`.
loop_class classify(const LOOP* loop);

}  // namespace VEK::ops
