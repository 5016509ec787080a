#pragma once

#include <utility>
#include <vector>

#include "platform/vek/model/fwd.h"

// Entities of two bodies that are the same set of points within a tolerance, whichever way they run or face.
// With `placed` the bodies' transforms count. The first of a pair is of the first body, and they come in its
// order.
namespace VEK::ops {

/// Fails with `error::kEdgeWithoutCurve`, `error::kFaceWithoutSurface` or `error::kNullInput`.
std::vector<std::pair<FACE*, FACE*>> matching_faces(const BODY* first, const BODY* second, double tolerance,
                                                    bool placed);
/// Fails with `error::kEdgeWithoutCurve`, `error::kFaceWithoutSurface` or `error::kNullInput`.
std::vector<std::pair<EDGE*, EDGE*>> matching_edges(const BODY* first, const BODY* second, double tolerance,
                                                    bool placed);

}  // namespace VEK::ops
