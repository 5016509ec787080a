#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>
#include <gtest/gtest.h>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/shapeMaps.h"
#include "platform/vek/engine/split.h"
#include "tests/platform/vek/engine/bodies.h"

namespace VEK::test {
namespace {

using Splits = KernelTest;
constexpr int kCallersNumber = 18001;

int count(const TopoDS_Shape& shape, TopAbs_ShapeEnum type) {
    int found = 0;
    for (TopExp_Explorer it(shape, type); it.More(); it.Next()) ++found;
    return found;
}

TEST_F(Splits, CutTheObjectsAndLeaveThemAsTheyWere) {
    const TopoDS_Shape drum = BRepPrimAPI_MakeCylinder(gp_Ax2({0, 0, 0}, {0, 0, 1}), 3, 10).Shape();
    const TopoDS_Face level = BRepBuilderAPI_MakeFace(gp_Pln({0, 0, 4}, {0, 0, 1}), -5, 5, -5, 5);
    const std::vector<double> tolerances = [&] {
        std::vector<double> all;
        for (TopExp_Explorer it(drum, TopAbs_VERTEX); it.More(); it.Next())
            all.push_back(BRep_Tool::Tolerance(TopoDS::Vertex(it.Current())));
        return all;
    }();

    engine::guarded([&] {
        const engine::Split split(std::array{drum}, std::array<TopoDS_Shape, 1>{level}, kCallersNumber);
        EXPECT_EQ(count(split.shape(), TopAbs_SOLID), 2);
        EXPECT_NEAR(engine::volume_of(split.shape()), 90 * kPi, 1e-6);
        // Each half has a piece of the side, its old cap and the disk that the level leaves inside.
        EXPECT_EQ(count(split.shape(), TopAbs_FACE), 2 * 3);

        // The side is cut in two, each piece modified from it; the new circle comes from the side and the
        // level.
        const TopoDS_Face side = engine::faces_in(drum).front();
        const engine::Provenance provenance = split.provenance(Role::Intersection);
        EXPECT_EQ(provenance.images(side).size(), 2u);
        for (const TopoDS_Shape& piece : provenance.images(side))
            EXPECT_FALSE(split.runs_against(piece, side));
        EXPECT_FALSE(provenance.generated(side).empty());
        // The tool is cut too, into the disk and the ring round it, but only the disk is in the result.
        EXPECT_EQ(split.images(level).size(), 2u);
        EXPECT_FALSE(split.left_edges_unused());
    });
    // Non-destructive: the drum's own vertices keep their tolerances.
    std::size_t i = 0;
    for (TopExp_Explorer it(drum, TopAbs_VERTEX); it.More(); it.Next(), ++i)
        EXPECT_EQ(BRep_Tool::Tolerance(TopoDS::Vertex(it.Current())), tolerances[i]);

    // Without history the pieces are still known.
    engine::guarded([&] {
        const engine::Split split(std::array{drum}, std::array<TopoDS_Shape, 1>{level}, std::nullopt,
                                  {.history = false});
        const TopoDS_Face side = engine::faces_in(drum).front();
        EXPECT_EQ(split.provenance().images(side).size(), 1u);
        EXPECT_EQ(split.images(side).size(), 2u);
    });
}

TEST_F(Splits, FailWithTheCallersNumberOrElseTheGuards) {
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    // The engine refuses to split nothing.
    const auto run = [&](std::optional<int> failure) {
        return api_call([&] {
            engine::guarded([&] { engine::Split(std::span<const TopoDS_Shape>(), std::array{box}, failure); },
                            error::kInvalidResult);
        });
    };
    EXPECT_EQ(run(kCallersNumber).error_number(), kCallersNumber);
    EXPECT_EQ(run(std::nullopt).error_number(), error::kInvalidResult);
}

TEST_F(Splits, SectionsGiveTheCurvesThatShapesHaveInCommon) {
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    const struct {
        const char* name;
        TopoDS_Shape other;
        int edges;
    } cases[] = {
        {"level", BRepBuilderAPI_MakeFace(gp_Pln({0, 0, 4}, {0, 0, 1}), -20, 20, -20, 20).Face(), 4},
        {"drum", BRepPrimAPI_MakeCylinder(gp_Ax2({5, 5, -1}, {0, 0, 1}), 2, 12).Shape(), 2},
        {"apart", BRepPrimAPI_MakeBox(gp_Pnt(20, 20, 20), 1, 1, 1).Shape(), 0},
    };
    for (const auto& [name, other, edges] : cases) {
        SCOPED_TRACE(name);
        engine::guarded([&] {
            const TopoDS_Shape common = engine::section(box, other, kCallersNumber, {.approximate = true});
            EXPECT_EQ(count(common, TopAbs_EDGE), edges);
        });
    }
}

}  // namespace
}  // namespace VEK::test
