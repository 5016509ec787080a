#pragma once

#include <memory>

#include "platform/vek/geometry/curve.h"
#include "platform/vek/geometry/unrolling.h"
#include "platform/vek/math/outcome.h"

namespace VEK {

/// Wraps curves from a plane onto a flat surface, a cylinder or a cone, without stretching. The side of the
/// plane to which its normal points goes to the same side of the surface.
class KAPI_WRAP {
public:
    /// Both surfaces are copied. The anchors, in their parameters, come to lie on each other.
    outcome set(const plane& flat, const surface& support, const par_pos& flat_point,
                const par_dir& flat_direction, const par_pos& surface_point,
                const par_dir& surface_direction);

    /// Of a bounded curve in the plane. The result is limited to its part, and is analytic where it can be.
    outcome compute_curve(const curve& flat_curve, std::unique_ptr<curve>& wrapped) const;

private:
    std::optional<plane> flat_;
    std::unique_ptr<surface> support_;
    std::optional<unrolling> map_;
};

}  // namespace VEK

using VEK::KAPI_WRAP;
