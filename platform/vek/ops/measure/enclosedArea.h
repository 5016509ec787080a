#pragma once

#include "platform/vek/model/fwd.h"

namespace VEK::ops {

/// The area that a closed, flat wire encloses, with its body's pending transform. Fails for any other wire.
/// Fails with `error::kBadArgument`.
double enclosed_area(const WIRE* wire);

}  // namespace VEK::ops
