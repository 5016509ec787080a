#pragma once

#include "platform/vek/model/curvesOnFaces.h"

namespace VEK::ops {

/// A new wire body, with gaps where the wire has no foot. Fails where it has none at all.
/// Fails with `error::kBadArgument`, `error::kFaceWithoutSurface`, `error::kFailed`, `error::kNotFound`,
/// `error::kNullInput`, `error::kUnsupported` or `error::kWrongEntityType`.
ProjectedWire project_normally(const NormalProjection& request);

}  // namespace VEK::ops
