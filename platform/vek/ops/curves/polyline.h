#pragma once

#include <vector>

#include "platform/vek/geometry/curve.h"

namespace VEK::ops {

/// The parameters, from `from` to `to` in either order, of a polyline within `tolerance` of `path`; where
/// `max_points` do not allow that, of the best that they do.
/// Fails with `error::kBadArgument`.
std::vector<double> polyline_params(const curve& path, double from, double to, double tolerance,
                                    int max_points);

}  // namespace VEK::ops
