#pragma once

#include "platform/vek/model/fwd.h"

namespace VEK::ops {

/// Limits the surface of each spline face of a body to the parameter range that the face uses. No point of
/// the body moves.
/// Fails with `error::kUnsupported`.
void trim_surfaces(BODY* body);

}  // namespace VEK::ops
