/*
 * Checks the curve that a rip draws across a face, from a start point to an end point or along a
 * direction. On a tube that curve is a helix, on a plate a straight segment, and the expected
 * lengths come from unrolling the tube by hand. A second test covers input that must give a null
 * edge, and for the sphere no curve either.
 */
#include <cmath>
#include <numbers>

#include "platform/gqge/extension/external.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "qrx/sheetmetal/rip.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace {

using xqrx::GetPointer;
constexpr double kPi = std::numbers::pi;

class Rips : public test::ModelTest {};

double Distance(const GqGePoint3d& a, const GqGePoint3d& b) { return (a - b).length(); }

// Measures the distance from the z axis alone, so the tube under test must stand on that axis.
void ExpectOnCylinder(const QRxEDGE& edge, double radius) {
    for (const VEK::position& point : VEK::sample(GetPointer(edge))) {
        EXPECT_NEAR(std::hypot(point.x(), point.y()), radius, 1e-4);
    }
}

TEST_F(Rips, RunStraightAcrossTheFaceLaidFlat) {
    const QRxBODY tube = test::Tube({0, 0, 0}, {0, 0, 10}, 5);
    const QRxFACE side = test::FaceAt(tube, {5, 0, 5});
    // Unrolled, the quarter turn at radius 5 is 2.5 pi wide and the climb from z = 2 to 8 is 6,
    // which gives the hypotenuse.
    const double helix = std::sqrt(6.25 * kPi * kPi + 36);

    QRxRip between(side, {5, 0, 2}, GqGePoint3d(0, 5, 8));
    const QRxEDGE edge = between.GetEdge();
    ASSERT_TRUE(edge.IsNotNULL());
    EXPECT_NEAR(test::length(edge), helix, 1e-4 * helix);
    ExpectOnCylinder(edge, 5);
    const std::unique_ptr<GqGeCurve3d> native = between.GetCurve(true);
    const std::unique_ptr<GqGeCurve3d> external = between.GetCurve(false);
    ASSERT_TRUE(native && external);
    EXPECT_LT(Distance(native->closestPointTo({0, 5, 8}), {0, 5, 8}), 1e-4);
    EXPECT_EQ(external->type(), GqGe::kExternalCurve3d);

    // Along the helix's tangent at its start, up to the top of the face.
    const GqGeVector3d tangent = GqGeVector3d(0, 2.5 * kPi, 6).normal();
    QRxRip along(side, {5, 0, 2}, tangent);
    const QRxEDGE onward = along.GetEdge();
    ASSERT_TRUE(onward.IsNotNULL());
    ExpectOnCylinder(onward, 5);
    // The same slope now climbs 8, from z = 2 to the top at 10, so the length grows by 8 / 6.
    EXPECT_NEAR(test::length(onward), helix * 8 / 6, 1e-4 * helix);
    EXPECT_NEAR(test::bounds(onward).high().z(), 10, 1e-6);
    const std::unique_ptr<GqGeCurve3d> curve = along.GetCurve(true);
    ASSERT_TRUE(curve);
    EXPECT_LT(Distance(curve->closestPointTo({0, 5, 8}), {0, 5, 8}), 1e-4);

    // Across a plane it is a segment, cut where it leaves the face.
    const QRxBODY plate = test::Rectangle(10, 10);
    const QRxFACE face = test::FaceAt(plate, {5, 5, 0});
    QRxRip flat(face, {2, 2, 0}, GqGeVector3d(1, 1, 0));
    // From (2, 2) the diagonal leaves the plate at (10, 10), 8 further in x and in y.
    EXPECT_NEAR(test::length(flat.GetEdge()), 8 * std::sqrt(2.0), 1e-6);
}

TEST_F(Rips, GiveNothingOffAFlatLayout) {
    // A sphere cannot be unrolled without stretching, so it has no flat layout to draw a straight
    // line in.
    const QRxBODY sphere = test::Sphere({0, 0, 0}, 5);
    QRxRip rip(test::FaceAt(sphere, {5, 0, 0}), {5, 0, 0}, GqGePoint3d(0, 5, 0));
    EXPECT_TRUE(rip.GetEdge().IsNULL());
    EXPECT_FALSE(rip.GetCurve(true));
    QRxRip none(QRxFACE(), {5, 0, 0}, GqGePoint3d(0, 5, 0));
    EXPECT_TRUE(none.GetEdge().IsNULL());
    const QRxBODY tube = test::Tube({0, 0, 0}, {0, 0, 10}, 5);
    // Start and end coincide, which leaves no line to draw.
    QRxRip same(test::FaceAt(tube, {5, 0, 5}), {5, 0, 2}, GqGePoint3d(5, 0, 2));
    EXPECT_TRUE(same.GetEdge().IsNULL());
}

}  // namespace
