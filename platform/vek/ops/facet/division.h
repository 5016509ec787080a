#pragma once

#include <functional>
#include <vector>

#include "platform/vek/math/interval.h"

namespace VEK::ops::facet {

/// Faceting fails rather than give one edge or one face more nodes than this.
inline constexpr int kMostNodes = 1 << 22;

/// What a straight side may do. All are positive, and may be infinite.
struct SideLimits {
    double deviation;
    /// Between the normals, or the tangents, at its ends; in radians.
    double angle;
    double length;

    /// Into how many sides one with these measures must be divided; it is good if that is at most one.
    double steps(double side_deviation, double side_angle, double side_length) const;
    /// The stricter of each.
    SideLimits& operator&=(const SideLimits& other);
};

/// Whether a side that needs `steps` is good, but for rounding.
inline bool is_one_step(double steps) { return steps <= 1 + 1e-6; }

/// Divides `range` into about the fewest parts of one step each, and returns their ends. `probes` equal parts
/// must be enough to show how the steps are spread.
/// Fails with `error::kUnsupported`.
std::vector<double> divide(const interval& range, int probes,
                           const std::function<double(double from, double to)>& steps);

}  // namespace VEK::ops::facet
