#pragma once

#include <optional>
#include <span>

#include "platform/vek/math/outcome.h"
#include "platform/vek/model/fwd.h"

// How far the open edges of a sheet can move out along their faces before they meet something.
namespace VEK::ops {

/// An extension that is not straight on its face: along a plane, or along the lines of a cylinder or cone.
inline constexpr error_code kExtensionNotStraight = error::kUnsupported;

/// The distance at which every edge, moved out along its face, first meets one of `targets`, where all its
/// points meet them alike; none where some point misses them, or where they lie at different distances.
/// `unbounded_planes` takes planar targets as their whole planes.
/// Fails with `kExtensionNotStraight`, `error::kBadArgument` or `error::kEdgeWithoutCurve`.
std::optional<double> reach_to(std::span<EDGE* const> edges, std::span<FACE* const> targets,
                               bool unbounded_planes);

/// The distance, up to `distance`, that the edges can move out along their faces before any point of them
/// meets another face of their own body.
/// Fails as `reach_to`.
double reach_within(std::span<EDGE* const> edges, double distance);

}  // namespace VEK::ops
