#pragma once

#include <cstdint>

#include "platform/tspline/flat.h"

/// The flat interface's faces from points.

/// Adds one face with a corner at each homogeneous point, in order, as a piece of its own whose border
/// tangents are derived: four points give their bilinear patch. The face's id, or 0xFFFFFFFF with nothing
/// changed for fewer than three points, a weight that is not positive, coincident neighbours or an operation
/// that edits nothing. `tolerance` and `flag` are kept for callers.
std::uint32_t tsplines_FnBuild_buildFace_points(tsplines_SurfManip op, const tsplines_Point* points,
                                                std::uint32_t count, double tolerance, bool flag);
