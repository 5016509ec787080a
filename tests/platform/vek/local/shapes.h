#pragma once

#include <functional>
#include <vector>

#include <gp_Ax2.hxx>

#include "platform/vek/ops/local/offset.h"

namespace local_test {

inline constexpr double kPi = std::numbers::pi;
/// What a unit round takes off a square corner.
inline constexpr double kCorner = 1 - kPi / 4;

/// [0,40] x [0,30] x [0,20].
TopoDS_Shape block();
TopoDS_Shape box(const gp_Pnt& low, const gp_Pnt& high);
TopoDS_Shape rod(const gp_Pnt& base, const gp_Dir& axis, double radius, double height);
/// The polygon in the plane y = 0, given as (x, z), extruded along y.
TopoDS_Shape prism(const std::vector<std::pair<double, double>>& polygon, double depth);
/// A prism of height 20 over the ellipse with half-axes 20 and 12 about the origin.
TopoDS_Shape oval();
/// The square [-10,10]^2 with its apex at height 10.
TopoDS_Shape pyramid();
/// A sheet over [0,40] x [0,30] that rises and falls about z = 25.
TopoDS_Shape wave();
TopoDS_Shape cut(const TopoDS_Shape& blank, const TopoDS_Shape& tool);
TopoDS_Shape fuse(const TopoDS_Shape& blank, const TopoDS_Shape& tool);
/// The block with an upright hole of radius 5 through its middle.
TopoDS_Shape holed_block();
/// The block with a groove of radius 2 along the middle of its top, from x = 4 to its end.
TopoDS_Shape grooved_block();
/// Rounds the edges whose middle `chosen` accepts.
TopoDS_Shape rounded(const TopoDS_Shape& shape, double radius,
                     const std::function<bool(const gp_Pnt&)>& chosen);
bool is_upright(const gp_Pnt& middle);

/// The faces nearest to the points.
std::vector<TopoDS_Face> faces_at(const TopoDS_Shape& shape, const std::vector<gp_Pnt>& points);

struct Case {
    const char* name;
    std::function<VEK::engine::Result()> run;
    /// The volume of solids, the area of sheets.
    double size;
    /// 0 where it does not matter.
    int faces = 0;
    double tolerance = 1e-7;
};

/// Each result must be valid, tight, and of the stated size.
void expect_results(const std::vector<Case>& cases);
/// The error number with which `run` fails, or 0.
int error_of(const std::function<void()>& run);

}  // namespace local_test
