#pragma once

#include <optional>
#include <vector>

#include "platform/vek/geometry/bspline.h"

namespace VEK::ops {

struct PointFit {
    std::vector<position> points;
    double tolerance = resfit;
    int degree = 3;
    /// The last point may repeat the first. A periodic curve has no ends to direct.
    bool periodic = false;
    std::optional<unit_vector> start_direction;
    std::optional<unit_vector> end_direction;
};

/// A least-squares B-spline, of few control points, that passes the points in order within the tolerance. An
/// open one starts and ends on them exactly. Needs two distinct points, and three when periodic.
/// Fails with `error::kBadArgument` or `error::kFailed`.
bs3_curve fit_points(const PointFit& request);

}  // namespace VEK::ops
