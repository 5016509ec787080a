#pragma once

#include <span>

#include "platform/vek/math/box.h"

namespace qrx {

/// The box with every side moved outwards by `margin`; empty if its x range is.
VEK::box bbox_to_box(const VEK::box& box, double margin);
/// The same for a box given as x minimum, x maximum, y minimum, y maximum, z minimum, z maximum.
VEK::box bbox_to_box(std::span<const double, 6> ranges, double margin);

}  // namespace qrx
