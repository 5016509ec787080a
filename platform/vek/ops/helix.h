#pragma once

#include <memory>
#include <span>

#include "platform/vek/geometry/curve.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

// Spline curves that wind about an axis. Their parameter runs from 0 to 1, evenly with the angle.
namespace VEK::ops {

struct HelixFrame {
    position origin;
    vector axis;
    /// From the axis towards the start. Its part along the axis does not count.
    vector radial;
    bool right_handed = true;
};

/// Where a helix is at one angle, and how fast it rises there for each radian.
struct HelixStation {
    double angle;
    double radius;
    double height;
    double rise;
};

/// Passes smoothly through two or more stations, whose angles rise. Between two the height is the cubic that
/// they fix. With `taper`, the radius grows by that much more for each unit of height.
std::unique_ptr<curve> helix_through(const HelixFrame& frame, std::span<const HelixStation> stations,
                                     double taper = 0);

/// The same as a free edge.
/// Fails with `error::kInvalidResult`.
EDGE* helical_edge(const HelixFrame& frame, std::span<const HelixStation> stations, double taper = 0);

}  // namespace VEK::ops
