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

}  // namespace
}  // namespace VEK::test
