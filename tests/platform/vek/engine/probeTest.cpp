#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepTopAdaptor_TopolTool.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <IntPatch_Intersection.hxx>
#include <gtest/gtest.h>

#include "platform/vek/engine/probe.h"

namespace VEK::test {
namespace {

/// A face over the surface, bounded where the surface is not.
TopoDS_Face face_on(const Handle(Geom_Surface) & surface) {
    constexpr double kReach = 20;
    double u0, u1, v0, v1;
    surface->Bounds(u0, u1, v0, v1);
    return BRepBuilderAPI_MakeFace(surface, std::max(u0, -kReach), std::min(u1, kReach),
                                   std::max(v0, -kReach), std::min(v1, kReach), Precision::Confusion());
}

/// Whether the engine's intersection of two faces found lines and circles, or other curves of an equation,
/// and walked none of them.
bool found_in_closed_form(const TopoDS_Face& a, const TopoDS_Face& b) {
    const Handle(BRepAdaptor_Surface) first = new BRepAdaptor_Surface(a), second = new BRepAdaptor_Surface(b);
    const IntPatch_Intersection section(first, new BRepTopAdaptor_TopolTool(first), second,
                                        new BRepTopAdaptor_TopolTool(second), Precision::Confusion(),
                                        Precision::Confusion());
    if (!section.IsDone() || section.NbLines() == 0) return false;
    for (int line = 1; line <= section.NbLines(); ++line)
        if (section.Line(line)->ArcType() >= IntPatch_Walking) return false;
    return true;
}

// Where two faces touch along a curve, the engine finds the contact in closed form or by walking as the probe
// says: between planes and quadrics, and between a torus and what revolves about its axis, it is a line or a
// circle; the contact of a spline it walks, or misses.
TEST(MeetByWalking, SaysHowTheEngineFindsWhereTwoFacesTouch) {
    const gp_Ax3 up(gp::Origin(), gp::DZ());
    const Handle(Geom_Surface) torus = new Geom_ToroidalSurface(up, 5, 1);
    const Handle(Geom_Surface) spline = GeomConvert::SurfaceToBSplineSurface(
        new Geom_RectangularTrimmedSurface(new Geom_CylindricalSurface(up, 4), 0.0, 2 * M_PI, -20.0, 20.0));
    struct Pair {
        const char* name;
        Handle(Geom_Surface) first, second;
        bool walked;
    };
    const Pair pairs[] = {
        {"a plane on a cylinder", new Geom_CylindricalSurface(up, 4),
         new Geom_Plane(gp_Ax3({4, 0, 0}, gp::DX())), false},
        {"cylinders side by side", new Geom_CylindricalSurface(up, 4),
         new Geom_CylindricalSurface(gp_Ax3({6, 0, 0}, gp::DZ()), 2), false},
        {"a ball in a bore", new Geom_CylindricalSurface(up, 4),
         new Geom_SphericalSurface(gp_Ax3({0, 0, 3}, gp::DX()), 4), false},
        {"a ring on a plane across its axis", torus, new Geom_Plane(gp_Ax3({0, 0, 1}, gp::DZ())), false},
        {"a ring in a bore along its axis, the other way", torus,
         new Geom_CylindricalSurface(gp_Ax3({0, 0, 2}, -gp::DZ()), 6), false},
        {"a ball in a ring", new Geom_SphericalSurface(gp_Ax3({0, 0, 0}, gp::DX()), 4), torus, false},
        {"a spline on a plane", spline, new Geom_Plane(gp_Ax3({4, 0, 0}, gp::DX())), true},
        {"a spline round a cylinder", new Geom_CylindricalSurface(gp_Ax3({6, 0, 0}, gp::DZ()), 2), spline,
         true},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        const TopoDS_Face first = face_on(pair.first), second = face_on(pair.second);
        EXPECT_EQ(engine::meet_by_walking(first, second), pair.walked);
        EXPECT_EQ(engine::meet_by_walking(second, first), pair.walked);
        EXPECT_EQ(found_in_closed_form(first, second), !pair.walked);
    }
}

}  // namespace
}  // namespace VEK::test
