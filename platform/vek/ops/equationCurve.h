#pragma once

#include <array>

#include "platform/vek/geometry/bspline.h"
#include "platform/vek/geometry/equation.h"

namespace VEK::ops {

/// A B-spline with continuous curvature that has the formulas' parameter, and stays within `kFitTarget` of
/// them. They must have passed their `check`. Fails where they swing too wildly to be fitted.
/// Fails with `error::kUnsupported`.
bs3_curve fit_equations(const std::array<equation, 3>& coordinates, const interval& range);

}  // namespace VEK::ops
