#pragma once

#include "platform/vek/geometry/curve.h"
#include "platform/vek/model/fwd.h"

namespace VEK::ops {

/// A new wire body, in `plane`, round the shadow that the faces of `body` cast along its normal. The shadow
/// lies on the left of each wire. Curves within `tolerance` of each other count as one. Fails where the
/// shadow has no area and, unless `may_touch`, where its outline touches itself.
/// Fails with `error::kBadArgument`, `error::kFailed`, `error::kInvalidResult`, `error::kNullInput`,
/// `error::kTouching`, `error::kUnsupported` or `error::kWrongEntityType`.
BODY* shadow_outline(const BODY* body, const plane_frame& plane, double tolerance, bool may_touch);

}  // namespace VEK::ops
