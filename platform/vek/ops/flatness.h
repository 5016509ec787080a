#pragma once

#include <optional>
#include <span>

#include "platform/vek/model/classification.h"

namespace VEK::ops {

struct Flatness {
    planarity kind = planarity::kTwisted;
    position root;
    /// For points on a line, any direction square to it; zero for twisted ones.
    unit_vector normal;
};

/// Whether `points` lie on one line or in one plane. The polygon through them runs anticlockwise about the
/// normal, where it encloses an area.
Flatness flatness_of(std::span<const position> points, double tolerance = resabs);

/// Along the normal about which the closed polygon runs anticlockwise, and as long as its area.
vector area_vector(std::span<const position> polygon);

struct Circle {
    position centre;
    double radius;
};

/// The circle on which the projection of a curve, along `direction` into the plane through `point`, lies.
std::optional<Circle> circular_projection(const curve& path, const position& point,
                                          const unit_vector& direction);

}  // namespace VEK::ops
