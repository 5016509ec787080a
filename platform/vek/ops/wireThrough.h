#pragma once

#include <span>

#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

namespace VEK::ops {

/// A wire from each point to the next, and from the last to the first where it is `closed`. It becomes a new
/// body, or a new lump of `into`. An open wire that ends where it starts is closed too.
///
/// Each segment runs along its curve, which must pass through both points; on a periodic curve it runs
/// forwards. A segment whose curve is null or missing is straight.
/// Fails with `error::kBadArgument`, `error::kInvalidResult`, `error::kNullInput`, `error::kUnsupported` or
/// `error::kWrongEntityType`.
BODY* wire_through(std::span<const position> points, bool closed, std::span<const curve* const> curves,
                   BODY* into = nullptr);

}  // namespace VEK::ops
