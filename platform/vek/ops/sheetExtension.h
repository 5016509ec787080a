#pragma once

#include <span>

#include "platform/vek/model/fwd.h"

namespace VEK::ops {

/// Moves open edges of one body outwards by `distance`, measured along their faces' surfaces, which are
/// continued where they end. The faces and the edges keep their identity. A neighbouring edge follows along
/// its own curve; where it cannot, a new edge closes the side. Fails where a face would cross itself or pass
/// a pole.
/// Fails with `error::kBadArgument`, `error::kEdgeWithoutCurve`, `error::kFaceWithoutSurface`,
/// `error::kFailed`, `error::kInvalidResult`, `error::kNullInput`, `error::kUnsupported` or
/// `error::kWrongEntityType`.
void extend_edges(std::span<EDGE* const> edges, double distance);

}  // namespace VEK::ops
