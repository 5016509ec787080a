#pragma once

#include <functional>
#include <memory>

#include "platform/vek/geometry/curve.h"
#include "platform/vek/ops/functionFit.h"

namespace VEK::ops {

/// The limited curve through the points that `function` gives from 0 to 1. It is a line or an ellipse where
/// it can be.
std::unique_ptr<curve> curve_of(const std::function<position(double)>& function, const Breaks& breaks = {});

/// The image of a finite part of a curve under a smooth map of points, limited to that part and running the
/// same way. It is a line or an ellipse where it can be.
/// Fails with `error::kBadArgument` for a range that is unbounded or of no length.
std::unique_ptr<curve> mapped_curve(const curve& original, const interval& range,
                                    const std::function<position(const position&)>& map);

/// The same for a map that is also told the fraction of the range.
std::unique_ptr<curve> mapped_curve(const curve& original, const interval& range,
                                    const std::function<position(const position&, double fraction)>& map);

}  // namespace VEK::ops
