#pragma once

#include <span>

#include "platform/vek/geometry/curve.h"
#include "platform/vek/model/fwd.h"

namespace VEK::ops {

struct Planarity {
    enum Kind { kTwisted = 0, kStraight = 1, kPlanar = 2 };

    Kind kind = kTwisted;
    /// Through the middle of the edges; for straight ones, one of the planes that hold them.
    plane_frame plane;
};

/// Of edges, where their bodies' transforms put them. Fails without any.
Planarity planarity_of(std::span<EDGE* const> edges);
/// Of a wire or a loop, which runs anticlockwise about the normal.
Planarity planarity_of(const ENTITY* chain);

}  // namespace VEK::ops
