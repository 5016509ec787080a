/*
 * Recognises existing rounds from their faces alone and changes their radius with QRxReblendFace.
 * The object needs its faces and a value, then prepare, compute and commit in that order; the body
 * changes only at commit. Resize runs the whole sequence, and Restored sends a body through a file
 * first, so that a round has to be recognised from what was saved.
 */
#include <unistd.h>

#include <cstdio>

#include "qrx/ObeZodu/kernelFiles.h"
#include "qrx/Shape/reblendFace.h"
#include "qrx/queries/predicates.h"
#include "tests/qrx/Shape/blends/blendFixture.h"
#include "tests/support/model/recordingTagManager.h"

namespace test {
namespace {

class ReblendFace : public BlendTest {
protected:
    // The body must have at least one face that IsReblendFace accepts, as the search result is
    // dereferenced directly.
    static QRxFACE FirstCurved(const QRxBODY& body) {
        const ObeVector<QRxFACE> faces = qrx::faces_of(body);
        return *std::ranges::find_if(faces, qrx::IsReblendFace);
    }

    // Returns a new body, so faces and edges have to be looked up in it again. The process id in
    // the file name keeps test processes that run side by side apart.
    QRxBODY Restored(const QRxBODY& body) const {
        const std::string path = testing::TempDir() + "reblend" + std::to_string(getpid());
        QRxBODY restored;
        EXPECT_OK(qrx::save(body, path.c_str(), false, 1.0));
        EXPECT_OK(qrx::load(restored, partition, path.c_str(), false, false));
        std::remove(path.c_str());
        return restored;
    }

    static HuxResult Resize(const QRxFACE& face, double radius) {
        QRxReblendFace reblend;
        reblend.set_faces({face});
        reblend.set_value(radius, QRxReblendFace::kNewRadius);
        // A failed step returns at once, so commit isn't reached with an unfinished result.
        HUX_RETURN_UNLESS_OK(reblend.prepare());
        HUX_RETURN_UNLESS_OK(reblend.compute());
        return reblend.commit();
    }
};

TEST_F(ReblendFace, RecognisesARoundFromAFileAndWidensIt) {
    ASSERT_OK(Round(box, {front}, 5));
    const QRxBODY body = Restored(box);
    const ObeVector<QRxFACE> before = qrx::faces_of(body);
    // The middle of the round's arc at x = 12, 5 / sqrt(2) = sqrt(12.5) from its axis at y = 5, z
    // = 15.
    const GqGePoint3d crest(12, 5 - std::sqrt(12.5), 15 + std::sqrt(12.5));
    const QRxFACE round = FaceAt(body, crest);
    double radius = 0;
    qrx::EReblend_Convexity convexity{};
    EXPECT_FALSE(qrx::IsReblendFace(FaceAt(body, {20, 15, 20})) ||
                 qrx::IsReblendFaceForVariableRadius(round));
    ASSERT_TRUE(qrx::IsReblendFaceForRadius(round, radius, convexity));
    EXPECT_NEAR(radius, 5, 1e-9);
    EXPECT_EQ(convexity, qrx::kReblendConvex);
    GqGePoint3d first;
    GqGePoint3d second;
    ASSERT_TRUE(qrx::CalculateReblendFaceCuttingIntersectionPoints(round, crest, first, second));
    // The section through the picked point meets the border of the round at (12, 5, 20) and (12,
    // 0, 15), which are 5 * sqrt(2) apart.
    EXPECT_NEAR(first.distanceTo(second), 5 * std::sqrt(2), 1e-6);
    EXPECT_NEAR(first.x, 12, 1e-6);

    RecordingTagManager tags(QRxTagManager::kAnnotationAgent);
    QRxReblendFace reblend(&tags);
    reblend.set_faces({round});
    // Faces alone aren't enough: compute before prepare is refused with a code of its own.
    EXPECT_TRUE(FailedWith(reblend.compute(), 0xE0120186));
    ASSERT_OK(reblend.prepare());
    reblend.set_value(0, QRxReblendFace::kNewRadius);
    EXPECT_TRUE(FailedWith(reblend.compute(), 0xE0120187));
    // Added to the present radius, 5 + 1.5 = 6.5, and not taken as the new one.
    reblend.set_value(1.5, QRxReblendFace::kRadiusChange);
    ASSERT_OK(reblend.compute());
    // The result of compute is held back: the body still has the loss for radius 5. After commit
    // it is 40 * 6.5 * 6.5 * k = 1690 * k.
    EXPECT_TRUE(is_solid_of(body, 24000 - 1000 * kSpandrel));
    ASSERT_OK(reblend.commit());
    EXPECT_TRUE(is_solid_of(body, 24000 - 1690 * kSpandrel));
    EXPECT_THAT(qrx::faces_of(body), testing::UnorderedElementsAreArray(before));
    EXPECT_NEAR(area(round), 40 * 6.5 * kPi / 2, 1e-6);
    EXPECT_TRUE(tags.faces.contains(round));
}

TEST_F(ReblendFace, ResizesAWholeNetworkAndRings) {
    ASSERT_OK(Round(box, qrx::edges_of(box), 2));
    const ObeVector<QRxFACE> before = qrx::faces_of(box);
    // One face is given, but all twelve rounds and eight corners have to follow. The volume is
    // that of a box with every edge rounded at 3, on the same faces as before.
    ASSERT_OK(Resize(FirstCurved(box), 3));
    EXPECT_TRUE(is_solid_of(box, 34 * 24 * 14 + 6 * 1628 + 684 * kPi));
    EXPECT_THAT(qrx::faces_of(box), testing::UnorderedElementsAreArray(before));

    const QRxBODY boss = United(Block(40, 30, 20), Cylinder({20, 15, 20}, {20, 15, 28}, 5));
    ASSERT_OK(Round(boss, {EdgeAt(boss, {25, 15, 20})}, 3));
    GqGePoint3d first;
    GqGePoint3d second;
    ASSERT_TRUE(
        qrx::CalculateReblendFaceCuttingIntersectionPoints(FirstCurved(boss), {20, 21, 21}, first, second));
    EXPECT_NEAR(first.distanceTo(second), 3 * std::sqrt(2), 1e-6);
    ASSERT_OK(Resize(FirstCurved(boss), 2));
    // The round at the foot of the boss adds material outside radius 5, so the centroid's distance
    // is added: 2 * pi * 4 * k * (5 + 2 * kSpandrelCentre).
    EXPECT_TRUE(is_solid_of(boss, 24000 + 200 * kPi + 8 * kPi * kSpandrel * (5 + 2 * kSpandrelCentre)));
}

TEST_F(ReblendFace, KeepsARoundThatRollsOverTheResizedOne) {
    const auto make = [&](double radius) {
        const QRxBODY body = Subtracted(Block(40, 30, 20), Cylinder({20, 1, -1}, {20, 1, 21}, 3));
        // The upright round comes first, because the second call needs the arc that it leaves in
        // the top's border.
        EXPECT_OK(Round(body, {EdgeAt(body, {40, 30, 10})}, radius));
        // How far the middle of that arc lies inside the old corner in x and in y; for radius 5
        // about 1.46.
        const double inset = radius * (1 - std::sqrt(0.5));
        EXPECT_OK(Round(body,
                        {EdgeAt(body, {20, 30, 20}), EdgeAt(body, {40 - inset, 30 - inset, 20}),
                         EdgeAt(body, {40, 10, 20})},
                        2));
        return body;
    };
    const QRxBODY body = Restored(make(5));
    ASSERT_OK(Resize(FaceAt(body, {35 + std::sqrt(12.5), 25 + std::sqrt(12.5), 10}), 8));
    // The same part built with radius 8 from the start serves as the measure, so no formula for
    // the volume is needed.
    const QRxBODY expected = make(8);
    EXPECT_TRUE(is_solid_of(body, volume(expected)));
    EXPECT_EQ(counts(body), counts(expected));
}

TEST_F(ReblendFace, RefusesAVaryingRadiusAndOneThatDoesNotFit) {
    QRxEdgeFillet fillet(box, partition, nullptr);
    fillet.SetVarBlends({front}, 2, {0, 1}, {front, front}, {2, 4}, false, false);
    fillet.SetConstBlends({EdgeAt(box, {20, 30, 0})}, 2, false, false);
    ASSERT_OK(fillet.Compute());
    const double before = volume(box);
    for (const QRxFACE& face : qrx::faces_of(box)) {
        EXPECT_EQ(qrx::IsReblendFaceForVariableRadius(face), qrx::is_SplineFace(face));
        // A radius of 3 lies between the 2 and 4 of the varying round, so it is refused for
        // varying and not for its size. The other faces, flat ones included, are tried with 50.
        // All share one box, so a refusal must not alter it for the next pass.
        EXPECT_TRUE(FailedWith(Resize(face, qrx::is_SplineFace(face) ? 3 : 50), 0xE0120187));
    }
    EXPECT_TRUE(is_solid_of(box, before));
}

}  // namespace
}  // namespace test
