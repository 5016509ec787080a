#pragma once

#include <functional>
#include <span>
#include <vector>

#include "platform/vek/model/fwd.h"
#include "platform/vek/ops/sweep/motion.h"
#include "platform/vek/ops/sweep/profile.h"

// Places on a path.
namespace VEK::ops::sweep {

/// The one chain of an edge, a wire or a wire body, where its body's transform puts it.
/// Fails with `error::kBadSweepPath`, `error::kDeletedEntity` or `error::kNullInput`.
EdgeChain path_of(const ENTITY* path);

/// Whether the path ends where it starts, with one vertex or with two.
bool returns_to_start(const EdgeChain& path);

/// Where on `link` the function of the place is zero, within `resabs` at the two ends.
std::vector<double> zeros_along(const ChainLink& link, const std::function<double(double)>& function);

Station nearest_station(const EdgeChain& path, const gp_Pnt& point);
Station nearest_end(const EdgeChain& path, const gp_Pnt& point);

/// Where the path passes through the profile's plane, or square through a straight profile. Without such a
/// place, the nearer end.
Station home_of(const Profile& profile, const EdgeChain& path);

/// `path` with its links cut where they come nearest to `points`.
EdgeChain cut_near(EdgeChain path, std::span<const gp_Pnt> points);

}  // namespace VEK::ops::sweep
