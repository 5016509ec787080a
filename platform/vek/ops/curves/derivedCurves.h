#pragma once

#include <memory>

#include "platform/vek/geometry/bspline.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/fwd.h"

// Each result is a new equation, limited to its part, and a line or an ellipse wherever it can be.
namespace VEK::ops {

/// The part of its curve that `edge` covers; with `as_edge` it runs as the edge does, and has its parameter.
/// Fails with `error::kEdgeWithoutCurve` or `error::kNullInput`.
std::unique_ptr<curve> curve_of_edge(const EDGE* edge, bool as_edge);

/// The shadow of `path` on a plane. Fails where that is a point.
/// Fails with `error::kBadArgument` or `error::kFailed`.
std::unique_ptr<curve> projected_to_plane(const curve& path, const plane_frame& target);

/// The curve that `trace` draws on `support`.
/// Fails with `error::kBadArgument` or `error::kFailed`.
std::unique_ptr<curve> curve_on_surface(const surface& support, const bs2_curve& trace);

}  // namespace VEK::ops
