/*
 * Rolls a ball between two sets of faces, or fits one against three for a full round, and checks
 * the volume of the result against a figure worked out by hand. Supports are faces looked up by a
 * point on the very shape that is blended. The expected change is mostly radius squared times
 * kSpandrel times the length of the blend.
 */
#include <gtest/gtest.h>

#include "platform/vek/math/outcome.h"
#include "platform/vek/ops/blend/faceBlend.h"
#include "tests/platform/vek/blend/blendShapes.h"

namespace blend_test {
namespace {

using namespace VEK::ops;

BallSupport at(const TopoDS_Shape& shape, const gp_Pnt& point) { return {{face_at(shape, point)}, point}; }

TEST(BlendFaces, ConsumesWhatLiesBetweenTheFaces) {
    const TopoDS_Shape box = block();
    const TopoDS_Shape chamfered =
        blend_edges(box, blends_at(box, {{20, 0, 20}}, {.profile = BlendProfile::Chamfer, .size = 1})).shape;
    const BlendResult result =
        blend_faces(chamfered, at(chamfered, {30, 15, 20}), at(chamfered, {5, 0, 10}), 4);
    // The chamfer of size 1 lies wholly within what a ball of radius 4 takes off, so the box has
    // one plain rounding: 4 * 4 * 40 = 640, and 6 + 1 faces.
    EXPECT_NEAR(volume(result.shape), 24000 - 640 * kSpandrel, 1e-5);
    EXPECT_EQ(VEK::engine::faces_in(result.shape).size(), 7u);
}

TEST(BlendFaces, RollsOutsideTheMaterialAndRoundABoss) {
    const TopoDS_Shape step = bracket();
    EXPECT_NEAR(
        volume(blend_faces(step, at(step, {30, 5, 10}), at(step, {10, 20, 15}), 4).shape) - volume(step),
        480 * kSpandrel, 1e-5);
    const TopoDS_Shape boss = block() + rod({20, 15, 20}, 5, 8);
    EXPECT_NEAR(
        volume(blend_faces(boss, at(boss, {2, 2, 20}), at(boss, {20, 20, 25}), 2).shape) - volume(boss),
        8 * kPi * kSpandrel * (5 + 2 * kSpandrelCentre), 1e-4);
}

TEST(BlendFaces, RollsOnToTangentFaces) {
    const TopoDS_Shape shape = rounded(block(), {{0, 0, 10}}, 8);
    const BlendResult result = blend_faces(shape, at(shape, {20, 15, 20}), at(shape, {30, 0, 10}), 2);
    // The straight parts are 40 - 8 and 30 - 8 long, 54 together; round the corner the centroid of
    // the section runs on a radius of 8 - 2 * kSpandrelCentre.
    EXPECT_NEAR(volume(shape) - volume(result.shape),
                4 * kSpandrel * (54 + kPi / 2 * (8 - 2 * kSpandrelCentre)), 1e-5);
}

TEST(BlendFaces, MitresRoundTheCornersOfASupport) {
    const TopoDS_Shape pad = block() + block({10, 10, 20}, {30, 20, 30});
    BallSupport walls = at(pad, {20, 10, 25});
    for (const gp_Pnt& point : {gp_Pnt(20, 20, 25), gp_Pnt(10, 15, 25), gp_Pnt(30, 15, 25)})
        walls.faces.push_back(face_at(pad, point));
    // At a mitred corner the two fillets meet in r^3 * (5 / 3 - kPi / 2); four corners with r = 2
    // give the factor 32. A fill round the pad gains this, while a rounding of its top would count
    // it twice and so loses it.
    const double corners = 32 * (5.0 / 3 - kPi / 2);
    EXPECT_NEAR(volume(blend_faces(pad, at(pad, {2, 2, 20}), walls, 2).shape) - volume(pad),
                240 * kSpandrel + corners, 1e-4);
    EXPECT_NEAR(volume(pad) - volume(blend_faces(pad, walls, at(pad, {20, 15, 30}), 2).shape),
                240 * kSpandrel - corners, 1e-4);
}

TEST(BlendFaces, StaysOnTheGivenFacesWhenAsked) {
    const TopoDS_Shape shape = rounded(block(), {{0, 0, 10}}, 8);
    const BlendResult result = blend_faces(shape, at(shape, {20, 15, 20}), at(shape, {30, 0, 10}), 2,
                                           {.roll_on_tangent_faces = false});
    EXPECT_NEAR(volume(shape) - volume(result.shape), 4 * kSpandrel * 33, 1.5);
}

TEST(BlendFaces, RefusesABallThatTouchesNothing) {
    const TopoDS_Shape box = block();
    EXPECT_THROW(blend_faces(box, at(box, {20, 15, 20}), at(box, {20, 0, 10}), 50), VEK::Failure);
    // Top and bottom are 20 apart, so a ball 4 across cannot touch both.
    EXPECT_THROW(blend_faces(box, at(box, {20, 15, 20}), at(box, {20, 15, 0}), 2), VEK::Failure);
}

TEST(FullRound, ReplacesTheMiddleFace) {
    const TopoDS_Shape bar = block({0, 0, 0}, {40, 10, 20});
    const BlendResult straight =
        full_round(bar, at(bar, {5, 0, 5}), at(bar, {20, 5, 20}), at(bar, {30, 10, 5}));
    EXPECT_NEAR(volume(straight.shape), 40 * (150 + 12.5 * kPi), 1e-5);
    EXPECT_EQ(VEK::engine::faces_in(straight.shape).size(), 6u);

    const TopoDS_Shape tube = rod({0, 0, 0}, 12, 20) - rod({0, 0, -1}, 8, 22);
    const BlendResult ring =
        full_round(tube, at(tube, {12, 0, 5}), at(tube, {0, 10, 20}), at(tube, {-8, 0, 5}));
    // The wall is 4 thick, so the ball has radius 2 and takes a corner of 4 * kSpandrel on each
    // side, at a mean radius of 10.
    EXPECT_NEAR(volume(tube) - volume(ring.shape), 8 * kSpandrel * 20 * kPi, 1e-5);

    const TopoDS_Shape uneven = rod({0, 0, 0}, 12, 20) - rod({1, 0, -1}, 8, 22);
    const BlendResult fitted =
        full_round(uneven, at(uneven, {12, 0, 5}), at(uneven, {0, 10, 20}), at(uneven, {-7, 0, 5}));
    // The wall runs from 12 - 9 = 3 to 12 - 7 = 5 in thickness, so the ball's radius varies and
    // the figure is only approximate.
    EXPECT_NEAR(volume(uneven) - volume(fitted.shape), 112, 3);
}

}  // namespace
}  // namespace blend_test
