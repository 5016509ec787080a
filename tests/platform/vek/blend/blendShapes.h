#pragma once

#include <numbers>
#include <vector>

#include <gp_Pnt.hxx>

#include "platform/vek/ops/blend/edgeBlend.h"

namespace blend_test {

inline constexpr double kPi = std::numbers::pi;
/// The area that a round of radius 1 takes from a right angle, and how far its centroid lies from the edge.
inline constexpr double kSpandrel = 1 - kPi / 4;
inline constexpr double kSpandrelCentre = (10 - 3 * kPi) / (12 - 3 * kPi);

TopoDS_Shape block(const gp_Pnt& low = {0, 0, 0}, const gp_Pnt& high = {40, 30, 20});
TopoDS_Shape rod(const gp_Pnt& base, double radius, double height, const gp_Dir& axis = {0, 0, 1});
TopoDS_Shape operator+(const TopoDS_Shape& a, const TopoDS_Shape& b);
TopoDS_Shape operator-(const TopoDS_Shape& a, const TopoDS_Shape& b);
/// A 40 x 30 x 10 base with a 10 thick wall up to z = 20 at x = 0.
TopoDS_Shape bracket();

TopoDS_Face face_at(const TopoDS_Shape& shape, const gp_Pnt& point);
/// The whole tangent chain through each point, blended as `model` says.
std::vector<VEK::ops::EdgeBlend> blends_at(const TopoDS_Shape& shape, const std::vector<gp_Pnt>& points,
                                           const VEK::ops::EdgeBlend& model);
std::vector<gp_Pnt> middles_of_edges(const TopoDS_Shape& shape);
TopoDS_Shape rounded(const TopoDS_Shape& shape, const std::vector<gp_Pnt>& points, double radius);

double volume(const TopoDS_Shape& shape);

}  // namespace blend_test
