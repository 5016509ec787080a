/*
 * Rounds between support faces with QRxFaceFillet, and over a middle face with QRxFullRoundFillet.
 * The supports are given as picked points through SetData or AddHelpPoint; the same object can
 * then be previewed, computed and, after a failure, given another radius.
 */
#include "qrx/Shape/faceFillet.h"
#include "qrx/diagnostics/blendDiagnoses.h"
#include "tests/qrx/Shape/blends/blendFixture.h"
#include "tests/support/model/recordingTagManager.h"

namespace test {
namespace {

using FaceFillet = BlendTest;

// Wraps one pick as the list SetData takes: the face found at the point, and the point itself.
ObeVector<QRxFaceHelpPoint> Pick(const QRxBODY& body, const GqGePoint3d& point) {
    return {{FaceAt(body, point), point, {}, false}};
}

TEST_F(FaceFillet, RoundsOverAChamfer) {
    QRxEdgeFillet chamfer(box, partition, nullptr);
    chamfer.SetChamfers({front}, 1, 0, 0, 0);
    ASSERT_OK(chamfer.Compute());
    const QRxFACE top = FaceAt(box, {20, 15, 20});

    QRxFaceFillet fillet(box, partition);
    // Only one side has a support yet, so Compute has to fail until the front wall is added as the
    // other.
    fillet.SetData(Pick(box, {20, 15, 20}), {}, kBlendAutomatic, kBlendAutomatic, 4);
    EXPECT_TRUE(FailedWith(fillet.Compute(nullptr), 0xE01201C8));
    ASSERT_TRUE(fillet.AddHelpPoint(Pick(box, {20, 0, 10})[0], kRightSupport));
    QRxBODY sheet;
    QRxBODY whole;
    ASSERT_OK(fillet.Preview(sheet));
    ASSERT_OK(fillet.PreviewFull(whole));
    EXPECT_NEAR(area(qrx::faces_of(sheet).at(0)), 80 * kPi, 1e-6);
    // The round of radius 4 swallows the chamfer, so the loss counts from the sharp box: 40 * 16 *
    // k. The box itself still has just the chamfer's loss of 20.
    EXPECT_TRUE(is_solid_of(whole, 24000 - 640 * kSpandrel));
    EXPECT_TRUE(is_solid_of(box, 23980));

    RecordingTagManager tags(QRxTagManager::kAnnotationAgent);
    ASSERT_OK(fillet.Compute(&tags));
    EXPECT_TRUE(is_solid_of(box, 24000 - 640 * kSpandrel));
    EXPECT_EQ(counts(box), (Counts{7, 15, 10}));
    EXPECT_EQ(tags.FacesFrom(top).size(), 2u);
}

TEST_F(FaceFillet, AFailureShowsTheSupports) {
    QRxFaceFillet fillet(box, partition);
    fillet.SetData(Pick(box, {20, 15, 20}), Pick(box, {20, 0, 10}), kBlendAutomatic, kBlendAutomatic, 50);
    const HuxResult result = fillet.Compute(nullptr);
    EXPECT_TRUE(FailedWith(result, 0xE01201C4));
    const auto* diagnosis = DiagnosisOf<QRxDiagBlendEdgesFailed>(result);
    ASSERT_TRUE(diagnosis);
    QRxBODY shown;
    diagnosis->MakeTransientBody(shown);
    EXPECT_EQ(counts(shown).faces, 2);
    EXPECT_TRUE(is_solid_of(box, 24000));

    // The supports survive the failure, so a radius that fits is all that is needed.
    fillet.UpdateRadius(5);
    EXPECT_OK(fillet.Compute(nullptr));
}

TEST_F(FaceFillet, AFullRoundFindsItsMiddle) {
    for (int first = 0; first < 3; ++first) {
        QRxBODY bar = Block(40, 10, 20);
        const std::array supports{Pick(bar, {20, 0, 10}), Pick(bar, {20, 5, 20}), Pick(bar, {20, 10, 10})};
        QRxFullRoundFillet round(bar, partition);
        // The three passes put the top second, first and third. The result must be the same: a
        // half cylinder of radius 5 on a section of 10 x 15, which is 150 + 12.5 * pi.
        round.SetData(supports[first], supports[(first + 1) % 3], supports[(first + 2) % 3], {}, {}, {});
        ASSERT_OK(round.Compute(nullptr));
        EXPECT_TRUE(is_solid_of(bar, 40 * (150 + 12.5 * kPi)));
        EXPECT_EQ(counts(bar), (Counts{6, 12, 8}));
    }
}

}  // namespace
}  // namespace test
