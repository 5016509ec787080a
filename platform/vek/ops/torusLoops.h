#pragma once

#include "platform/vek/model/fwd.h"

namespace VEK::ops {

/// Turns round each loop of a toroidal face that runs the same way as the faces across all its edges that are
/// longer than `tolerance`. Changes nothing if there is no such loop.
void orient_torus_loops(BODY* body, double tolerance);

}  // namespace VEK::ops
