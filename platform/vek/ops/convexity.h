#pragma once

#include "platform/vek/model/classification.h"

namespace VEK::ops {

/// At the edge parameter `t`. `kUnknown` unless the edge has a curve and just two faces.
point_convexity convexity_at(const EDGE* edge, double t);

/// Points where the faces only touch, as at the run-out of a blend, do not make an edge mixed.
edge_convexity convexity_of(const EDGE* edge);

enum class EdgeJoint { kCorner, kSmooth, kCusp };

/// How two edges meet at the given ends, which are at one place.
EdgeJoint joint_of(const EDGE* first, bool at_first_start, const EDGE* second, bool at_second_start);

}  // namespace VEK::ops
