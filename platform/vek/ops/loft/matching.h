#pragma once

#include <span>
#include <vector>

#include <gp_Trsf.hxx>

#include "platform/vek/ops/loft/strand.h"

namespace VEK::ops::loft {

/// For each section, the stretches that the loft's faces join. All have as many.
using Matching = std::vector<std::vector<Stretch>>;

/// Breaks the sections up so that each of the `ties`, which have a point on every section, and each corner
/// starts a stretch, with the least twist that the ties allow. `upright` takes each section to where it is
/// to be compared with its neighbours. Closed sections must run the same way; open ones are turned round as
/// needed.
/// Fails with `error::kBadMapping`.
Matching match(std::span<Strand> sections, std::span<const gp_Trsf> upright,
               const std::vector<std::vector<gp_Pnt>>& ties, bool merge_curves);

}  // namespace VEK::ops::loft
