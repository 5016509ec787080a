#pragma once

#include <optional>

#include "platform/vek/geometry/curve.h"

namespace VEK::ops {

struct Circle {
    position centre;
    double radius;
};

/// The circle on which the projection of a curve, along `direction` into the plane through `point`, lies.
std::optional<Circle> circular_projection(const curve& path, const position& point,
                                          const unit_vector& direction);

}  // namespace VEK::ops
