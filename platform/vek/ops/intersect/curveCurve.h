#pragma once

#include <vector>

#include "platform/vek/geometry/curve.h"

namespace VEK::ops {

/// A finite part of a curve.
struct CurvePart {
    const curve& path;
    interval range;
};

/// A place where two curves meet, with its parameter on each.
struct CurveContact {
    position point;
    double first = 0;
    double second = 0;
    /// Whether it is an end of a stretch that the curves share, and not a crossing or a touch.
    bool bounds_overlap = false;
};

/// Where the parts come within `tolerance` of each other, in order along the first. Each crossing or touch is
/// one contact, at its closest point on the first curve; a shared stretch gives its two ends.
/// Fails with `error::kBadArgument`.
std::vector<CurveContact> intersect_curves(const CurvePart& first, const CurvePart& second,
                                           double tolerance = resabs);

/// Where a curve meets itself, other than by closing; `first` is the smaller parameter.
/// Fails with `error::kBadArgument`.
std::vector<CurveContact> self_intersections(const CurvePart& part, double tolerance = resabs);

}  // namespace VEK::ops
