#pragma once

#include "platform/vek/geometry/bspline.h"
#include "platform/vek/model/fwd.h"

namespace VEK::ops {

/// Where a coedge lies in the parameter plane of its face's surface, with the coedge's own parameter. On a
/// periodic surface its middle lies in the turn that is nearest to the middle of `face_range`.
/// Fails with `error::kEdgeWithoutCurve`.
bs2_curve parameter_trace(const COEDGE* coedge, const par_box& face_range);

}  // namespace VEK::ops
