#pragma once

#include <span>
#include <vector>

#include "platform/vek/model/fwd.h"

namespace VEK::ops {

struct StitchOptions {
    /// How far apart two edges can be and still join, beyond their own tolerances.
    double tolerance = 0;
    /// Split an edge where another runs along a part of it. Otherwise that is a failure.
    bool split_edges = true;
    /// Turn single-sided faces round until they agree. Otherwise a clash is a failure.
    bool orient = false;
};

/// Joins the faces and wires of `body` and of `others`, which end, at the edges and vertices that coincide.
/// Faces are not intersected. Two faces that coincide become one, which is inside material where both were
/// single-sided and opposed.
/// Fails with `error::kBadArgument`, `error::kFailed`, `error::kInvalidResult`, `error::kNullInput`,
/// `error::kUnsupported` or `error::kWrongEntityType`.
void stitch(BODY* body, std::span<BODY* const> others = {}, const StitchOptions& options = {});

/// Splits some faces of `body` where they cross each other, and joins them there. Returns the edges in which
/// faces meet that did not meet there before.
/// Fails with `error::kBadArgument`, `error::kInvalidResult`, `error::kNullInput`, `error::kUnsupported` or
/// `error::kWrongEntityType`.
std::vector<EDGE*> imprint_on_itself(BODY* body, std::span<FACE* const> faces, double tolerance);

}  // namespace VEK::ops
