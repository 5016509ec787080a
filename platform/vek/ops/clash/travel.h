#pragma once

#include "platform/vek/ops/clash/placedModel.h"

namespace VEK::ops::clash {

/// A slide along a direction, measured as a length, or a right-handed turn about an axis, in radians.
struct Travel {
    unit_vector direction;
    /// A point of the axis of a turn.
    std::optional<position> pivot;

    transf after(double amount) const;
    /// A box that holds `bounds` all the way to `amount`.
    box swept(const box& bounds, double amount) const;
};

/// How far `mover` gets before it touches `obstacle`, and `most` if it does not. Their elements must be apart
/// at the start. Use it inside the guard.
/// Fails with `error::kUnsupported`.
double free_travel(const PlacedModel& mover, const PlacedModel& obstacle, const Travel& travel, double most);

}  // namespace VEK::ops::clash
