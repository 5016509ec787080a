/*
 * Fills or drains the regions enclosed by limiting sheets and solids, with or without a blank
 * body, and checks volumes and face counts. Limits are registered with a side first, then compute
 * does the work at once or the stages do it in order, with room for a preview or a change of side
 * in between. With a blank set, that body is changed in place; otherwise get_body returns a new
 * one.
 */
#include <numbers>

#include "platform/gqge/plane.h"
#include "qrx/Shape/fillDrain.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

using FillDrain = ModelTest;
using std::numbers::pi;
using enum QRxFillDrain::EDirection;

QRxBODY Level(double z) { return Parallelogram({-50, -50, z}, {100, 0, 0}, {0, 100, 0}); }

TEST_F(FillDrain, FillsTheRegionsOnTheChosenSides) {
    // The plane z = 4 cuts a cap of height 6 off the ball of radius 10: pi * 36 * (30 - 6) / 3 =
    // 288 pi. With either side allowed the plane leaves no face behind, so the ball has just one.
    const double cap = pi * 36 * (30 - 6) / 3, ball = 4000 * pi / 3;
    const QRxBODY sphere = Sphere({0, 0, 0}, 10), plane = Level(4);
    for (const auto& [side, expected, faces] :
         {std::tuple(kInFront, cap, 2), std::tuple(kBehind, ball - cap, 2),
          std::tuple(kEitherSide, ball, 1)}) {
        QRxFillDrain fill;
        ASSERT_OK(fill.set_limiting_entity(sphere, kBehind, true));
        ASSERT_OK(fill.set_limiting_entity(plane, side, true));
        ASSERT_OK(fill.compute());
        EXPECT_TRUE(is_solid_of(fill.get_body(), expected)) << side;
        EXPECT_EQ(counts(fill.get_body()).faces, faces);
    }
    EXPECT_NEAR(area(plane), 10000, 1e-6);
}

TEST_F(FillDrain, FillsBetweenPlanesInOneStepOrInStages) {
    std::vector<GqGePlane> planes;
    for (const GqGeVector3d& size :
         {GqGeVector3d(10, 0, 0), GqGeVector3d(0, 20, 0), GqGeVector3d(0, 0, 30)}) {
        // Each pair faces outwards, one plane through the origin and one through the far end, so
        // the box lies behind all six.
        planes.emplace_back(GqGePoint3d(), -size);
        planes.emplace_back(GqGePoint3d() + size, size);
    }
    BBox box;
    QRxFillDrain::get_bounding_box_from_planes(planes, partition, box);
    EXPECT_EQ(box.maximum, GqGePoint3d(10, 20, 30));

    QRxFillDrain fill;
    for (const GqGePlane& plane : planes) {
        QRxFACE face;
        QRxBODY sheet;
        ASSERT_OK(qrx::make_face_from_plane(partition, box, plane, face, sheet));
        ASSERT_OK(fill.set_limiting_entity(sheet, kBehind, true));
    }
    ASSERT_OK(fill.compute());
    const QRxBODY first = fill.get_body();
    EXPECT_TRUE(is_solid_of(first, 6000));

    ObeVector<QRxFACE> preview;
    ASSERT_OK(fill.compute_stage1());
    ASSERT_OK(fill.compute_stage2_for_preview());
    ASSERT_OK(fill.get_faces_for_preview(preview));
    EXPECT_EQ(preview.size(), 6u);
    ASSERT_OK(fill.compute_stage3());
    // Running the stages again must produce a new body rather than return the first.
    EXPECT_NE(fill.get_body(), first);
    EXPECT_TRUE(is_solid_of(fill.get_body(), 6000));

    // Replaces the plane x = 10 by x = 6000 + 400 y, which meets y = 20 at x = 14000. The box is
    // held to 9999 there.
    planes[1] = GqGePlane(GqGePoint3d(6000, 0, 0), GqGeVector3d(1, -400, 0));
    QRxFillDrain::get_bounding_box_from_planes(planes, partition, box);
    EXPECT_EQ(box.maximum.x, 9999);
}

TEST_F(FillDrain, DrainsABlankAndFillsItAgain) {
    const QRxBODY block = Block(40, 30, 20);
    const QRxFACE top = FaceAt(block, {1, 1, 20});
    QRxFillDrain drain;
    drain.set_operation_fill(false);
    ASSERT_OK(drain.set_limiting_entity(Tube({20, 15, -5}, {20, 15, 25}, 5), kBehind, true));
    // Draining needs a blank to take material from, so compute fails until one is set.
    EXPECT_TRUE(FailedWith(drain.compute(), 0xE0120191));
    ASSERT_OK(drain.set_blank_body(block));
    ASSERT_OK(drain.compute_for_pattern());
    EXPECT_TRUE(is_solid_of(block, 24000 - 500 * pi));
    EXPECT_EQ(counts(block), (Counts{7, 14, 10}));
    EXPECT_EQ(FaceAt(block, {1, 1, 20}), top);
    ObeVector<QRxBODY> volumes, sheets;
    ASSERT_OK(drain.get_all_pattern_bodies(volumes, sheets));
    EXPECT_TRUE(is_solid_of(volumes.at(0), 500 * pi));
    // The removed volume is 25 pi * 20 and the sheet is the hole's wall, 10 pi * 20; the tube's
    // ends beyond the block do not count.
    EXPECT_NEAR(area(sheets.at(0)), 200 * pi, 1e-6);

    QRxFillDrain fill;
    ASSERT_OK(fill.set_blank_body(block));
    ASSERT_OK(fill.set_limiting_entity(Level(20), kBehind, true));
    EXPECT_EQ(fill.compute().Code(), 0xA0120178);
    // The hole is now bounded below at z = 5 and above at z = 20. Filling leaves a pocket 5 deep,
    // so 125 pi stays open, and the pocket's floor is the eighth face.
    ASSERT_OK(fill.set_limiting_entity(Level(5), kInFront, true));
    const QRxBODY stray = Level(40);
    // The sheet at z = 40 lies clear of the block and makes the whole fill fail. The block must
    // stay as it was, and removing that limit is enough to succeed.
    ASSERT_OK(fill.set_limiting_entity(stray, kBehind, true));
    EXPECT_TRUE(FailedWith(fill.compute(), 0xE0120192));
    EXPECT_TRUE(is_solid_of(block, 24000 - 500 * pi));
    ASSERT_OK(fill.remove_limiting_entity(stray));
    ASSERT_OK(fill.compute());
    EXPECT_TRUE(is_solid_of(block, 24000 - 125 * pi));
    EXPECT_EQ(counts(block).faces, 8);
}

TEST_F(FillDrain, ASideCanChangeBetweenTheStagesAndAVoidStays) {
    const QRxBODY body = HollowCube(), plane = Level(1);
    QRxFillDrain drain;
    drain.set_operation_fill(false);
    ASSERT_OK(drain.set_blank_body(body));
    ASSERT_OK(drain.set_limiting_entity(plane, kInFront, true));
    ASSERT_OK(drain.compute_stage1());
    // Stage 3 must follow the new side: the slab below z = 1 goes, 100 in volume, instead of
    // everything above it. The void of 36 pi lies higher and stays closed.
    ASSERT_OK(drain.reset_direction(plane, kBehind));
    ASSERT_OK(drain.compute_stage3());
    EXPECT_TRUE(is_solid_of(body, 900 - 36 * pi));
    // Stage 3 cannot simply be repeated once it has finished.
    EXPECT_TRUE(FailedWith(drain.compute_stage3(), 0xE0120192));
}

}  // namespace
}  // namespace test
