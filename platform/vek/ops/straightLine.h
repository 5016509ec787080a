#pragma once

#include <functional>
#include <memory>

#include "platform/vek/geometry/curve.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/math/param.h"

// The straight lines of surfaces that lay out flat without stretching: planes, circular cylinders and cones.
// Such a line is straight in the layout and as long there as on the surface. It is a line or a circle where
// it is one, and else a fitted curve.
namespace VEK::ops {

/// Between two points of the surface, the short way round.
/// Fails with `error::kBadArgument` (points that coincide) or `error::kUnsupported` (another surface).
std::unique_ptr<curve> straight_line_between(const surface& support, const par_pos& from, const par_pos& to);

/// From a point along `direction`, which is brought into the tangent plane, while `holds` answers true of
/// its points, but for at most `reach` and one turn round a cylinder.
/// Fails with `error::kBadArgument` (a direction along the normal, or a line that leaves at once) or
/// `error::kUnsupported` (another surface, or no end to the line).
std::unique_ptr<curve> straight_line_from(const surface& support, const par_pos& from,
                                          const vector& direction,
                                          const std::function<bool(const position&)>& holds, double reach);

}  // namespace VEK::ops
