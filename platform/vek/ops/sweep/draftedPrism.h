#pragma once

#include "platform/vek/engine/provenance.h"
#include "platform/vek/ops/sweep/profile.h"

namespace VEK::ops::sweep {

/// What a plane profile sweeps along `by` while its offset grows evenly to `draft`; positive widens it.
///
/// Walls meet along their own extensions. One that narrows to nothing ends there, and a loop that closes to a
/// point or a ridge ends in it. Fails with `error::kSelfIntersectingSweep` where walls that were no
/// neighbours run into each other.
engine::Result drafted_prism(Profile profile, const gp_Vec& by, double draft);

}  // namespace VEK::ops::sweep
