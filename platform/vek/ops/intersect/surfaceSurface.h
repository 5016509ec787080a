#pragma once

#include <memory>
#include <vector>

#include "platform/vek/geometry/surface.h"

namespace VEK::ops {

struct SurfaceIntersection {
    /// Lines and ellipses are exact, and whole where the surfaces hold them whole.
    std::vector<std::unique_ptr<curve>> curves;
    /// Where the surfaces only touch.
    std::vector<position> points;
};

/// Where two surfaces meet, within their limits; nothing when they coincide. An endless curve other than a
/// line is followed to well beyond `region` and the surfaces' own sizes. `tolerance` is that of fitted
/// curves.
/// Fails with `error::kBadArgument` or `error::kFailed`.
SurfaceIntersection intersect_surfaces(const surface& first, const surface& second, const box& region = {},
                                       double tolerance = resabs);

/// The isolated points at which a curve meets a surface, in order along the curve.
/// Fails with `error::kFailed`.
std::vector<position> intersect_curve_surface(const curve& path, const surface& support);

}  // namespace VEK::ops
