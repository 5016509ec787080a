#pragma once

#include <memory>

#include "platform/vek/geometry/pcurve.h"
#include "platform/vek/model/fwd.h"

namespace VEK::ops {

/// The curve that `coedge` draws in the parameter plane of its face, with the coedge's parameter. It is
/// continuous across periods, and has its middle in the surface's principal turn. Fails without a curve or a
/// surface.
std::unique_ptr<pcurve> trace_of(const COEDGE* coedge);

}  // namespace VEK::ops
