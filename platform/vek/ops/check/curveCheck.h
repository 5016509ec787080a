#pragma once

#include "platform/vek/ops/intersect/curveCurve.h"

namespace VEK::ops {

/// The parameters inside a part of a curve at which it stands still, as it does in a cusp.
std::vector<double> irregular_params(const CurvePart& part);

}  // namespace VEK::ops
