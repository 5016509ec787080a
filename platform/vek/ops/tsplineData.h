#pragma once

#include "platform/tspline/handle.h"
#include "platform/vek/model/fwd.h"

// The T-spline surface that a face was made from, carried by the face as a counted instance. It goes with
// copies (the same instance), transforms (a transformed copy of it), rolls and the kernel's files (the
// library's text), and no later edit of the face or of the surface changes it.
namespace VEK::ops {

/// Fails with `error::kBadArgument` for an instance that does not exist.
void attach_t_spline_data(FACE* face, const tspline::InstanceRef& instance);
/// Null for a face without T-spline data.
tspline::InstanceRef t_spline_data_of(const FACE* face);

}  // namespace VEK::ops
