#pragma once

#include <array>
#include <optional>

#include "platform/vek/math/vector.h"

namespace VEK::ops::clash {

/// It may have no area.
using Triangle = std::array<position, 3>;

/// The nearest points of two things.
struct Gap {
    position first;
    position second;

    double length() const { return distance(first, second); }
    bool is_closed() const { return length() <= resabs; }
};

/// Zero without an area.
unit_vector normal_of(const Triangle& triangle);
position nearest_in(const Triangle& triangle, const position& point);
double distance_to_sides(const Triangle& triangle, const position& point);
Gap gap_between(const Triangle& first, const Triangle& second);
/// Where the segment from `a` to `b` passes through the triangle or its sides.
std::optional<position> piercing(const Triangle& triangle, const position& a, const position& b);

}  // namespace VEK::ops::clash
