#pragma once

#include "platform/vek/model/curvesOnFaces.h"

namespace VEK::ops {

/// A new wire body, with gaps where the wire has no foot. Fails where it has none at all.
ProjectedWire project_normally(const NormalProjection& request);

}  // namespace VEK::ops
