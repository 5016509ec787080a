#pragma once

#include <span>

#include "platform/vek/model/fwd.h"

namespace VEK::ops {

struct StitchOptions {
    /// How far apart two edges can be and still join, beyond their own tolerances.
    double tolerance = 0;
    /// Split an edge where another runs along a part of it. Otherwise that is a failure.
    bool split_edges = true;
};

/// Joins the faces and wires of `body` and of `others`, which end, at the edges and vertices that coincide.
/// Faces are not intersected, and none is turned round: single-sided faces that would clash are a failure.
/// Two faces that coincide become one, which is inside material where both were single-sided and opposed.
void stitch(BODY* body, std::span<BODY* const> others = {}, const StitchOptions& options = {});

}  // namespace VEK::ops
