#pragma once

#include <optional>
#include <span>
#include <vector>

#include <Geom_BSplineCurve.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <gp_Lin.hxx>

// Curves through points. The analytic ones exist only where every point lies within `tolerance` of them.
namespace VEK::ops::local {

std::optional<gp_Lin> line_through(std::span<const gp_Pnt> points, double tolerance);
std::optional<gp_Circ> circle_through(std::span<const gp_Pnt> points, double tolerance);
std::optional<gp_Elips> ellipse_through(std::span<const gp_Pnt> points, double tolerance);

/// The length of the polyline up to each point.
std::vector<double> chord_parameters(std::span<const gp_Pnt> points);
/// The clamped spline that passes each point at its parameter. Splines over the same parameters share knots.
Handle(Geom_BSplineCurve) spline_through(std::span<const gp_Pnt> points, std::span<const double> parameters);

}  // namespace VEK::ops::local
