#pragma once

#include <functional>

#include "platform/vek/ops/sweep.h"
#include "platform/vek/ops/sweep/path.h"

namespace VEK::ops::sweep {

/// Finds the place of a path at which the moving thing is in its own place.
using HomeFinder = std::function<Station(const EdgeChain&)>;

/// The motion along `path`, which is run backwards if the home is at its end. `draft_slope` is the offset for
/// each unit of the way from the home.
/// Fails with `error::kBadArgument`, `error::kBadSweepPath`, `error::kDeletedEntity`, `error::kNullInput`,
/// `error::kSweepDoesNotClose` or `error::kSweepGuideLost`.
Motion path_motion(const EdgeChain& path, const HomeFinder& home, const Attitude& attitude,
                   double draft_slope);

}  // namespace VEK::ops::sweep
