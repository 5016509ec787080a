#pragma once

#include <optional>

#include "platform/vek/ops/sweep.h"

namespace VEK::ops {

/// A turn of the tool about an axis that moves with it, spread evenly over the path.
struct ToolTwist {
    double angle;
    position point;
    vector axis;
};

/// A new body of all that the solid `tool` passes through as it moves along `path`, from the nearer end. Both
/// stay.
///
/// The result is exact for a ball, and wherever the tool keeps touching its envelope along the same curves,
/// as it does under a translation or a turn about a fixed axis. Where those curves wander over the tool, the
/// sides are skinned through samples of them to within `resfit`; where they join or part, the sweep fails.
/// Fails with `error::kBadArgument`, `error::kBadSweepPath`, `error::kBadSweepProfile`,
/// `error::kDeletedEntity`, `error::kDraftNeedsPlanarProfile`, `error::kGrazingCurvesChange`,
/// `error::kInvalidResult`, `error::kNullInput`, `error::kProfileAlongPath`, `error::kSelfIntersectingSweep`,
/// `error::kSweepDoesNotClose`, `error::kSweepGuideLost`, `error::kUnsupported`, `error::kWrongEntityType`,
/// 18001 or 18008.
BODY* sweep_solid(const BODY* tool, const ENTITY* path, const Attitude& attitude,
                  std::optional<ToolTwist> twist);

}  // namespace VEK::ops
