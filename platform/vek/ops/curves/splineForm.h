#pragma once

#include "platform/vek/math/constants.h"
#include "platform/vek/model/fwd.h"

namespace VEK::ops {

struct SplineForm {
    /// How far the B-spline of a swept or offset surface may lie from it. All other conversions are exact.
    double separation = resfit;
    bool analytic_surfaces = false;
    bool lines = false;
    bool ellipses = false;
};

/// Gives the swept and offset faces of `body`, and whatever else `form` names, B-splines for their equations.
/// The topology and the engine shapes stay, since the points do.
/// Fails with `error::kBadArgument` or `error::kUnsupported`.
void convert_to_splines(BODY* body, const SplineForm& form);

}  // namespace VEK::ops
