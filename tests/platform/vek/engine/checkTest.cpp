#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepLib.hxx>
#include <BRep_Tool.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/excerpt.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/shapeMaps.h"
#include "platform/vek/ops/boolean.h"
#include "tests/platform/vek/engine/bodies.h"

namespace VEK::test {
namespace {

using Check = KernelTest;

/// The square [0, 10] x [0, 10] of the plane z = 0 as a spline, and a face on it whose left side lies
/// `overhang` beyond the spline's bounds, where the engine extends the surface.
TopoDS_Face overhanging_square(double overhang) {
    const Handle(Geom_Surface) square = GeomConvert::SurfaceToBSplineSurface(
        new Geom_RectangularTrimmedSurface(new Geom_Plane(gp::XOY()), 0.0, 10.0, 0.0, 10.0));
    double u0, u1, v0, v1;
    square->Bounds(u0, u1, v0, v1);
    const double left = u0 - overhang * (u1 - u0) / 10;
    const gp_Pnt2d corners[] = {{left, v0}, {u1, v0}, {u1, v1}, {left, v1}};
    BRepBuilderAPI_MakeWire wire;
    for (int i = 0; i < 4; ++i) {
        const Handle(Geom2d_TrimmedCurve) side = GCE2d_MakeSegment(corners[i], corners[(i + 1) % 4]).Value();
        wire.Add(BRepBuilderAPI_MakeEdge(side, square).Edge());
    }
    BRepLib::BuildCurves3d(wire.Wire());
    return BRepBuilderAPI_MakeFace(square, wire.Wire()).Face();
}

double largest_edge_tolerance(const TopoDS_Shape& shape) {
    double largest = 0;
    for (const TopoDS_Edge& edge : engine::edges_in(shape))
        largest = std::max(largest, BRep_Tool::Tolerance(edge));
    return largest;
}

TEST_F(Check, GivesAnEdgeThatOverhangsItsSurfaceTheToleranceOfTheGap) {
    struct Case {
        double overhang;
        bool sound;
    };
    for (const Case& c : {Case{0, true}, Case{2e-5, true}, Case{6e-5, true}, Case{1e-2, false}}) {
        SCOPED_TRACE(c.overhang);
        const TopoDS_Face face = overhanging_square(c.overhang);
        ASSERT_TRUE(BRepCheck_Analyzer(face).IsValid());  // The engine's own checker sees no fault.
        ASSERT_EQ(engine::is_sound(face), c.sound);
        if (!c.sound) continue;
        EXPECT_GE(largest_edge_tolerance(face), c.overhang);
        EXPECT_LE(largest_edge_tolerance(face), std::max(2 * c.overhang, 1e-7));
        EXPECT_TRUE(is_sound(engine::make_body(face)));
    }
}

// A boolean that the engine cannot do on faces that go round their surfaces halves them and tries again.
TEST_F(Check, HalvedFacesAreValidAndCheckedAsNew) {
    struct Case {
        const char* name;
        BODY* body;
        std::size_t kept;  ///< The faces that halving leaves as they were.
    };
    const auto cut = [](BODY* blank, BODY* tool) {
        ops::boolean(blank, tool, ops::BooleanKind::Subtract);
        return blank;
    };
    const Case cases[] = {
        {"sphere", sphere({1, 2, 3}, 2.5), 0},
        {"torus", torus(10, 2), 0},
        {"drilled", cut(cube(), cylinder({5, 5, -1}, 2, 12)), 4},
        {"spherical pocket", cut(cube(), sphere({5, 3, 0}, 2.5)), 5},
        {"spherical pocket touching a side", cut(cube(), sphere({5, 2.5, 0}, 2.5)), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Excerpt whole(c.body);
        ASSERT_TRUE(engine::attempt([&] { whole.halve_closed_faces(); }));
        EXPECT_EQ(engine::faces_in(whole.known()).size(), c.kept);
        EXPECT_GT(whole.faces().size(), c.kept);
        EXPECT_TRUE(engine::is_sound(whole.shape(), {.input = whole.known(), .outward = false}));
    }
}

}  // namespace
}  // namespace VEK::test
