#pragma once

#include "platform/vek/model/sheetDefinitions.h"

namespace VEK::ops::loft {

struct BoundaryPatch {
    BODY* body = nullptr;
    /// The largest angle between the patch and a face that it is to continue.
    double normal_deviation = 0;
    /// Continuity of curvature was asked for, and the faces round the patch do not allow it.
    bool curvature_missed = false;
};

/// A new double-sided sheet inside the borders. It is flat where all that it must meet is. Fails where it
/// misses a border or a constraint, or is to be tangent and is not.
/// Fails with `error::kBadArgument`, `error::kBadLoftBoundary`, `error::kFailed`, `error::kInvalidResult`,
/// `error::kLoftCrossesItself`, `error::kNullInput`, `error::kUnsupported` or `error::kWrongEntityType`.
BoundaryPatch boundary_patch(const PatchDefinition& definition);

}  // namespace VEK::ops::loft
