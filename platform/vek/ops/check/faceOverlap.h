#pragma once

#include <utility>
#include <vector>

#include "platform/vek/model/fwd.h"

namespace VEK::ops {

using FacePair = std::pair<FACE*, FACE*>;

/// The pairs of faces in `entity` that lie on one surface within `tolerance` and have some area in common.
/// Fails with `error::kNullInput` or `error::kWrongEntityType`.
std::vector<FacePair> overlapping_faces(const ENTITY* entity, double tolerance, bool stop_at_first = false);

}  // namespace VEK::ops
