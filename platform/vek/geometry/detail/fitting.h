#pragma once

#include <optional>
#include <span>

#include "platform/vek/geometry/curves.h"

/// Each fit gives none unless all the points lie on the result within the tolerance. The points are in order
/// along a curve, and the result runs their way.
namespace VEK::detail {

/// None, too, for points that all coincide.
std::optional<straight> fit_line(std::span<const position> points, double tolerance);
/// None, too, for points on a line. The points may be in any order; the normal's sign is then arbitrary.
std::optional<plane_frame> fit_plane(std::span<const position> points, double tolerance);
/// The major axis points to the first point.
std::optional<ellipse> fit_circle(std::span<const position> points, double tolerance);
/// A circle where one fits.
std::optional<ellipse> fit_ellipse(std::span<const position> points, double tolerance);

}  // namespace VEK::detail
