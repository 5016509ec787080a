/*
 * Builds solids from loose faces and shapes with the engine's volume maker, and separately
 * subtracts one solid from another, then compares volumes, solid counts and closedness with values
 * worked out by hand. In the first test, a helper runs the maker inside the engine's guard and
 * condenses its output into plain numbers, which a table of cases is checked against. The second
 * test works on the subtraction's result directly. Both take a 10 by 10 by 10 box as their main
 * body, so expected volumes are mostly 1000 less what is bored, enclosed or cut away.
 */
#include <numbers>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Iterator.hxx>
#include <gtest/gtest.h>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/shapeMaps.h"
#include "platform/vek/engine/volumes.h"

namespace VEK::test {
namespace {

using engine::faces_in;
constexpr double kPi = std::numbers::pi;

// What the volume maker left, reduced to values that can be compared once the engine's shapes are
// gone. The flags start at the good outcome and are folded over the solids, so one bad solid is
// enough to flip them.
struct Division {
    /// Of the solids, ascending.
    std::vector<double> volumes;
    bool holds_face_twice = false;
    bool is_closed = true;
};

// When the maker reports errors the division comes back empty, with both flags still at their good
// values. The callers therefore have to check the number of volumes as well as the flags.
Division divided(const std::vector<TopoDS_Shape>& arguments) {
    Division division;
    engine::guarded([&] {
        engine::Volumes volumes;
        for (const TopoDS_Shape& argument : arguments) volumes.AddArgument(argument);
        // The cases pass the same box again and again, so a run must not change its arguments for
        // the next one.
        volumes.SetNonDestructive(true);
        volumes.Perform(engine::progress());
        if (volumes.HasErrors()) return;
        for (TopExp_Explorer solid(volumes.Shape(), TopAbs_SOLID); solid.More(); solid.Next()) {
            division.volumes.push_back(engine::volume_of(solid.Current()));
            const std::vector<TopoDS_Face> faces = faces_in(solid.Current());
            // A set keeps one of equal shapes, so it comes out smaller than the list when a solid
            // holds a face twice, as it would if a wall that divides nothing were left in with
            // both its sides.
            division.holds_face_twice |= engine::ShapeSet(faces.begin(), faces.end()).size() != faces.size();
            division.is_closed &= engine::is_closed(solid.Current());
        }
        std::ranges::sort(division.volumes);
    });
    return division;
}

TopoDS_Face rectangle(const gp_Pnt& a, const gp_Pnt& b, const gp_Pnt& c, const gp_Pnt& d) {
    return BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakePolygon(a, b, c, d, /*Close=*/true).Wire()).Face();
}

TEST(Volumes, MakeASolidOfEachRegionButTheOutside) {
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(10, 10, 10)).Shape();
    // A lone face, open at both ends. Its rims lie in the planes z = 0 and z = 10 of the box, so
    // the box has to close the column.
    const TopoDS_Shape bore =
        faces_in(BRepPrimAPI_MakeCylinder(gp_Ax2({5, 5, 0}, {0, 0, 1}), 2, 10).Shape())[0];
    // Across the ring between the box and the bore, which it does not divide.
    const TopoDS_Face wall = rectangle({7, 5, 0}, {10, 5, 0}, {10, 5, 10}, {7, 5, 10});
    const TopoDS_Shape ball = BRepPrimAPI_MakeSphere(gp_Pnt(5, 5, 5), 1).Shape();
    // Within the bore's box, and beside the bore.
    const TopoDS_Shape beside = BRepPrimAPI_MakeSphere(gp_Pnt(7.8, 7.8, 5), 1).Shape();
    const TopoDS_Shape around = BRepPrimAPI_MakeSphere(gp_Pnt(5, 5, 5), 3).Shape();
    // The bore has radius 2 and height 10, so its column is about 125.7. The balls of radius 1 and
    // 3 come to about 4.19 and 113.1.
    const double column = kPi * 4 * 10;
    const double pellet = 4 * kPi / 3, globe = 36 * kPi;

    // The expected volumes must be written in ascending order to match the sorted ones. The ball
    // beside the bore is centred 2.8 * sqrt(2), about 3.96, from the bore's axis, so it keeps
    // clear of the radius 2 although their bounding boxes overlap between 6.8 and 7.
    const struct {
        const char* name;
        std::vector<TopoDS_Shape> arguments;
        std::vector<double> volumes;
    } cases[] = {
        {"one closed argument", {box}, {1000}},
        {"a bored box", {box, bore}, {column, 1000 - column}},
        {"a wall across the ring", {box, bore, wall}, {column, 1000 - column}},
        {"a ball in the bore", {box, bore, ball}, {pellet, column - pellet, 1000 - column}},
        {"a ball beside the bore", {box, bore, beside}, {pellet, column, 1000 - column - pellet}},
        {"a ball in a ball", {box, around, ball}, {pellet, globe - pellet, 1000 - globe}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const Division division = divided(each.arguments);
        // Has to stop the test, since the loop below indexes both lists by the expected length.
        ASSERT_EQ(division.volumes.size(), each.volumes.size());
        for (std::size_t i = 0; i < each.volumes.size(); ++i)
            EXPECT_NEAR(division.volumes[i], each.volumes[i], 1e-6 * 1000);
        EXPECT_FALSE(division.holds_face_twice);
        EXPECT_TRUE(division.is_closed);
    }
}

TEST(Volumes, SubtractLikeTheEnginesCut) {
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(10, 10, 10)).Shape();
    const double column = kPi * 4 * 10, pellet = 4 * kPi / 3;
    // The slab, for example, takes 10 * 2 * 10 = 200 out of the middle and leaves two blocks of
    // 400. The block beside shares just the plane x = 10 with the box and so takes nothing.
    const struct {
        const char* name;
        TopoDS_Shape tool;
        double volume;
        int solids;
    } cases[] = {
        {"a bore right through", BRepPrimAPI_MakeCylinder(gp_Ax2({5, 5, -1}, {0, 0, 1}), 2, 12).Shape(),
         1000 - column, 1},
        // No face of the tool meets one of the box: the cavity's region tells where it lies by a point.
        {"a cavity", BRepPrimAPI_MakeSphere(gp_Pnt(5, 5, 5), 1).Shape(), 1000 - pellet, 1},
        {"a block on a face", BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 5), gp_Pnt(10, 10, 10)).Shape(), 500, 1},
        {"a slab across", BRepPrimAPI_MakeBox(gp_Pnt(-1, 4, -1), gp_Pnt(11, 6, 11)).Shape(), 800, 2},
        {"a block beside", BRepPrimAPI_MakeBox(gp_Pnt(10, 0, 0), gp_Pnt(20, 10, 10)).Shape(), 1000, 1},
        {"a block round it", BRepPrimAPI_MakeBox(gp_Pnt(-1, -1, -1), gp_Pnt(11, 11, 11)).Shape(), 0, 0},
    };
    for (const auto& [name, tool, volume, solids] : cases) {
        SCOPED_TRACE(name);
        engine::guarded([&] {
            const engine::Result cut = engine::subtracted(box, tool, error::kFailed);
            int found = 0;
            for (TopExp_Explorer solid(cut.shape, TopAbs_SOLID); solid.More(); solid.Next()) {
                ++found;
                EXPECT_TRUE(engine::is_closed(solid.Current()));
            }
            EXPECT_EQ(found, solids);
            EXPECT_NEAR(engine::volume_of(cut.shape), volume, 1e-6 * 1000);
            // The block round the box leaves no solid, and soundness is not asked of that empty
            // result.
            EXPECT_TRUE(found == 0 || engine::is_sound(cut.shape));
        });
    }
}

}  // namespace
}  // namespace VEK::test
