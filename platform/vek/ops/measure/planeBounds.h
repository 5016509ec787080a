#pragma once

#include <vector>

#include "platform/vek/math/param.h"

// The smallest figures round some points of a plane, of which there is at least one.
namespace VEK::ops {

struct BoundingRectangle {
    par_dir side;
    double length = 0;
    double width = 0;
};

struct BoundingCircle {
    par_pos centre;
    double radius = 0;
};

BoundingRectangle smallest_rectangle(std::vector<par_pos> points);
BoundingCircle smallest_circle(const std::vector<par_pos>& points);

}  // namespace VEK::ops
