#pragma once

#include <memory>

#include "platform/vek/math/outcome.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

// A right-handed spiral turns counter-clockwise about its axis. A pitch is the advance in one turn.
namespace VEK {
namespace KAPI_MAKE_CURVE {

/// A place that a variable helix passes through. Its height counts from the axis point.
struct var_helix_pos {
    explicit var_helix_pos(double revolutions) : revolution(revolutions) {}

    double revolution;
    double pitch = 0;
    double radius = 0;
    double height = 0;
};

/// Passes smoothly through two or more places, of which the first lies towards `radial` from the axis.
outcome variable_helix(const position& axis_point, const unit_vector& axis, const unit_vector& radial,
                       int count, const var_helix_pos* places, bool right_handed,
                       std::unique_ptr<curve>& helix);

}  // namespace KAPI_MAKE_CURVE

namespace KAPI_LEGACY {

/// A flat spiral from `start` through `angle`, whose radius grows by `pitch` in each turn.
outcome make_spiral_edge(const position& axis_point, const vector& axis, const position& start, double pitch,
                         double angle, EDGE*& edge, bool right_handed);

/// A helix from `start`, of sections with a pitch and an angle each, on a cone that widens by `taper_angle`.
/// After each section it may rise by a transition height over a transition angle, changing smoothly to the
/// next pitch; those two arrays may be null.
outcome make_sectioned_spiral_edge(const position& axis_point, const vector& axis, const position& start,
                                   double taper_angle, bool right_handed, int count, const double* pitches,
                                   const double* angles, const double* transition_heights,
                                   const double* transition_angles, EDGE*& edge);

}  // namespace KAPI_LEGACY
}  // namespace VEK

namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
namespace KAPI_MAKE_CURVE = VEK::KAPI_MAKE_CURVE;
