#include <optional>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>

#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/locator.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/engine/shapeMaps.h"
#include "tests/platform/vek/engine/bodies.h"

namespace VEK::test {
namespace {

using Locate = KernelTest;

// A point lies in the material or not whichever ray tells it: one aimed where the caller asks, through a
// vertex, across a hole or not at all, or the locator's own. A reversed solid's material is all the rest.
TEST_F(Locate, TellsTheSameWhereverItsFirstRayIsAimed) {
    // A 10 x 10 x 10 block with a hole of radius 2 through it along z.
    const TopoDS_Shape drilled =
        BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(10, 10, 10).Shape(),
                        BRepPrimAPI_MakeCylinder(gp_Ax2({5, 5, -1}, gp::DZ()), 2, 12).Shape())
            .Shape();
    struct Place {
        const char* name;
        gp_Pnt point;
        bool inside;
    };
    const Place places[] = {
        {"in the material", {1, 1, 5}, true},
        {"beside the hole", {7.5, 5, 5}, true},
        {"in the hole", {5, 5, 5}, false},
        {"outside", {12, 5, 5}, false},
    };
    const std::optional<gp_Pnt> aims[] = {
        std::nullopt, gp_Pnt(5, 5, 5), gp_Pnt(10, 10, 10), gp_Pnt(50, 40, 30), gp_Pnt(1, 1, 5),
    };
    for (const TopoDS_Shape& solid : {drilled, drilled.Reversed()}) {
        engine::Locator locator;
        for (const TopoDS_Face& face : engine::faces_in(solid)) locator.add(face, engine::loose_bounds(face));
        const bool reversed = solid.Orientation() == TopAbs_REVERSED;
        for (const Place& place : places) {
            SCOPED_TRACE(place.name);
            for (const std::optional<gp_Pnt>& aim : aims) {
                EXPECT_EQ(engine::guarded([&] { return locator.is_inside(place.point, aim); }),
                          place.inside != reversed);
            }
        }
    }
}

/// A 10 x 10 x 1 plate with a hole of radius 0.3 at each point of a grid of pitch 1: planes of more loops
/// than a ray is met with all at once.
BODY* drilled_plate() {
    TopTools_ListOfShape plate, holes;
    plate.Append(BRepPrimAPI_MakeBox(10, 10, 1).Shape());
    for (int i = 0; i < 100; ++i) {
        holes.Append(
            BRepPrimAPI_MakeCylinder(gp_Ax2({i % 10 + 0.5, i / 10 + 0.5, -1}, gp::DZ()), 0.3, 3).Shape());
    }
    BRepAlgoAPI_Cut cut;
    cut.SetArguments(plate);
    cut.SetTools(holes);
    cut.Build();
    return engine::make_body(cut.Shape());
}

/// A ray that leaves a hole through its opening passes the plane there; one from the material meets the plane
/// from behind.
TEST_F(Locate, PassesThroughTheOpeningsOfAPlaneOfManyLoops) {
    BODY* plate = drilled_plate();
    const std::vector<FACE*> faces = faces_of(plate);
    engine::Locator locator;
    locator.add_walls(faces);
    const struct {
        const char* name;
        gp_Pnt point;
        std::optional<gp_Pnt> aim;
        bool inside;
    } cases[] = {
        {"in a hole, out at its top", {3.5, 4.5, 0.5}, gp_Pnt(3.5, 4.5, 3), false},
        {"in a hole, out at its bottom aslant", {3.4, 4.5, 0.5}, gp_Pnt(3.6, 4.6, -2), false},
        {"in a hole", {3.5 + 0.29, 4.5, 0.5}, std::nullopt, false},
        {"in the material, up through the top", {3, 4, 0.5}, gp_Pnt(3, 4, 3), true},
        {"in the material beside a hole", {3.5 + 0.31, 4.5, 0.5}, std::nullopt, true},
        {"above a hole, down through it", {3.5, 4.5, 1.5}, gp_Pnt(3.5, 4.5, -3), false},
        {"above the material", {3, 4, 1.5}, gp_Pnt(3, 4, -3), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::guarded([&] { return locator.is_inside(c.point, c.aim); }), c.inside) << c.name;
    }
    EXPECT_TRUE(engine::guarded([&] { return locator.is_on({3, 4, 1}, 1e-7); }));
    EXPECT_FALSE(engine::guarded([&] { return locator.is_on({3.5, 4.5, 1}, 1e-7); }));
}

}  // namespace
}  // namespace VEK::test
