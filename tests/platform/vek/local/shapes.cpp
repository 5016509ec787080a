/*
 * Builds the sample solids and sheets, picks faces on them and judges what an operation makes of
 * them. The shapes stand at fixed coordinates, so a test can name a face by a point and work out
 * the expected size by hand. A list of cases runs through expect_results, which calls each
 * operation by way of error_of, turns the resulting shape into a body and measures that. The
 * bodies share the current history stream, which is cleared after the whole list.
 */
#include "tests/platform/vek/local/shapes.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeWedge.hxx>
#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TopExp_Explorer.hxx>
#include <gp_Elips.hxx>
#include <gtest/gtest.h>

#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "tests/support/kernel/checker.h"

namespace local_test {

using namespace VEK;

TopoDS_Shape block() { return box({0, 0, 0}, {40, 30, 20}); }
TopoDS_Shape box(const gp_Pnt& low, const gp_Pnt& high) { return BRepPrimAPI_MakeBox(low, high); }

TopoDS_Shape rod(const gp_Pnt& base, const gp_Dir& axis, double radius, double height) {
    return BRepPrimAPI_MakeCylinder(gp_Ax2(base, axis), radius, height);
}

TopoDS_Shape prism(const std::vector<std::pair<double, double>>& polygon, double depth) {
    BRepBuilderAPI_MakePolygon outline;
    for (const auto& [x, z] : polygon) outline.Add(gp_Pnt(x, 0, z));
    // Adds the side from the last point back to the first, so callers do not repeat the first
    // point.
    outline.Close();
    return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(outline.Wire()), gp_Vec(0, depth, 0));
}

TopoDS_Shape oval() {
    const TopoDS_Wire outline = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Elips(gp::XOY(), 20, 12)));
    return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(outline), gp_Vec(0, 0, 20));
}

TopoDS_Shape pyramid() {
    // The local axes start at (-10, 10, 0) with x along x, y upwards and z along -y. The last four
    // numbers shrink the upper face to the local point (10, 10, 10), which is (0, 0, 10) in the
    // world.
    return BRepPrimAPI_MakeWedge(gp_Ax2({-10, 10, 0}, -gp::DY(), gp::DX()), 20, 10, 20, 10, 10, 10, 10);
}

TopoDS_Shape wave() {
    TColgp_Array2OfPnt points(1, 5, 1, 4);
    // The rows i = 1 and i = 3 leave z = 25, down to 24.5 or 24 and up to 25.5 or 26. The two
    // swings mirror each other about x = 20, so the mean height stays 25.
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 3; ++j)
            points(i + 1, j + 1) =
                gp_Pnt(10 * i, 10 * j, 25 + (i - 2) * (i % 2) * (1 + (j == 1 || j == 2)) / 2.0);
    GeomAPI_PointsToBSplineSurface fit;
    fit.Interpolate(points, Approx_IsoParametric);
    return BRepBuilderAPI_MakeFace(fit.Surface(), 1e-7);
}

TopoDS_Shape cut(const TopoDS_Shape& blank, const TopoDS_Shape& tool) { return BRepAlgoAPI_Cut(blank, tool); }
TopoDS_Shape fuse(const TopoDS_Shape& blank, const TopoDS_Shape& tool) {
    return BRepAlgoAPI_Fuse(blank, tool);
}
// The tool runs from z = -1 to 21, past both faces, so its ends do not coincide with them.
TopoDS_Shape holed_block() { return cut(block(), rod({20, 15, -1}, gp::DZ(), 5, 22)); }
TopoDS_Shape grooved_block() { return cut(block(), rod({4, 15, 20}, gp::DX(), 2, 40)); }

TopoDS_Shape rounded(const TopoDS_Shape& shape, double radius,
                     const std::function<bool(const gp_Pnt&)>& chosen) {
    BRepFilletAPI_MakeFillet fillet(shape);
    for (const TopoDS_Edge& edge : engine::edges_in(shape))
        if (chosen(engine::point_along(edge, 0.5).point)) fillet.Add(radius, edge);
    return fillet.Shape();
}

bool is_upright(const gp_Pnt& middle) { return std::abs(middle.Z() - 10) < 1e-6; }

std::vector<TopoDS_Face> faces_at(const TopoDS_Shape& shape, const std::vector<gp_Pnt>& points) {
    std::vector<TopoDS_Face> faces;
    for (const gp_Pnt& point : points) {
        // Where a point is equally near to several faces the first of them wins, so points should
        // lie inside a face, off its edges.
        faces.push_back(std::ranges::min(engine::faces_in(shape), {}, [&](const TopoDS_Face& face) {
            return BRepExtrema_DistShapeShape(BRepBuilderAPI_MakeVertex(point), face).Value();
        }));
    }
    return faces;
}

int error_of(const std::function<void()>& run) {
    try {
        engine::guarded(run);
        return 0;
    } catch (const Failure& failure) {
        return failure.error_number();
    }
}

void expect_results(const std::vector<Case>& cases) {
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        engine::Result result;
        EXPECT_EQ(error_of([&] { result = each.run(); }), 0);
        // A failed run leaves the shape null; the failure is already recorded, and the other cases
        // still run.
        if (result.shape.IsNull()) continue;
        BODY* body = engine::make_body(result.shape, result.provenance);
        EXPECT_TRUE(test::is_sound(body, {.tolerance = 100 * each.tolerance}));
        const bool solid = TopExp_Explorer(result.shape, TopAbs_SOLID).More();
        // The tolerance is relative to the size: 1e-7 of 24000 allows 0.0024.
        EXPECT_NEAR(solid ? test::volume(body) : test::area(body), each.size, each.tolerance * each.size);
        if (each.faces != 0) {
            EXPECT_EQ(test::counts(body).faces, each.faces);
        }
    }
    HISTORY_STREAM::current().clear();
}

}  // namespace local_test
