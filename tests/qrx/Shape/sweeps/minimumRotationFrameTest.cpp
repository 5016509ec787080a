/*
 * Checks the frames that carry a profile along a path with the least twist, and the paths offset
 * from it. Initialising the shared singleton sets its current path, and At then asks for the
 * motion from the path's start to a given distance. The fixture owns the path curves and passes
 * their addresses, while curves that come back from an offset are taken over by the caller.
 */
#include <limits>
#include <numbers>

#include "platform/gqge/arc3d.h"
#include "platform/gqge/line3d.h"
#include "qrx/Shape/minimumRotationFrame.h"
#include "qrx/session/scratchPartitions.h"
#include "tests/support/model/modelTest.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr GqGeTol kClose(1e-6, 1e-6);
const GqGeVector3d kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

class MinimumRotationFrames : public test::ModelTest {
protected:
    GqGeMatrix3d At(double distance) {
        GqGeMatrix3d motion;
        frames.EvaluateMinimumRotationFrame(distance, motion);
        return motion;
    }

    std::vector<std::unique_ptr<GqGeCurve3d>> Offset(const ObeVector<GqGeCurve3d*>& path,
                                                     const GqGePoint3d& point) {
        ObeVector<GqGeCurve3d*> curves;
        // EXPECT_TRUE is used because ASSERT_TRUE cannot stand in a function that returns a value.
        EXPECT_TRUE(
            frames.GetOffsetPath(path, point, false, QRxScratchPartition::GetScratchPartition(), curves));
        return {curves.begin(), curves.end()};
    }

    // Members are built in the order declared, so this controller exists before the singleton is
    // fetched.
    QRxMinimumRotationFrameStackController record;
    QRxMinimumRotationFrameSingleton& frames =
        *QRxMinimumRotationFrameSingleton::GetMinimumRotationFrameSingleton();
    GqGeCircArc3d circle{{}, kZ, kX, 10};
    GqGeLineSeg3d east{GqGePoint3d(0, 0, 0), GqGePoint3d(10, 0, 0)};
    GqGeLineSeg3d north{GqGePoint3d(10, 0, 0), GqGePoint3d(10, 10, 0)};
    GqGeLineSeg3d up{GqGePoint3d(10, 10, 0), GqGePoint3d(10, 10, 10)};
};

TEST_F(MinimumRotationFrames, AClosedPathWrapsRound) {
    frames.InitializeMinimumRotationFrame({&circle}, false, 0, 2300);
    // The circle is 20 * pi round, so 25 * pi and -15 * pi both fall on the quarter turn at 5 *
    // pi.
    for (double distance : {5 * kPi, 25 * kPi, -15 * kPi})
        EXPECT_TRUE(At(distance).isEqualTo(GqGeMatrix3d::rotation(kPi / 2, kZ), kClose));
    EXPECT_EQ(At(std::numeric_limits<double>::infinity()), GqGeMatrix3d::kIdentity);
    frames.SetFlip(true);
    EXPECT_TRUE(At(5 * kPi).isEqualTo(GqGeMatrix3d::rotation(-kPi / 2, kZ), kClose));
}

TEST_F(MinimumRotationFrames, AnOpenPathTurnsAtCornersAndGoesOnStraight) {
    frames.InitializeMinimumRotationFrame({&circle}, false, 0, 2300);
    // This replaces the circle as the current path.
    frames.InitializeMinimumRotationFrame({&east, &north, &up}, false, 0, 2299);
    // Distance 15 is (10, 5, 0) on the second segment. The left turn takes the profile's y offset
    // 1 to -x, giving (9, 5, 2).
    EXPECT_TRUE((At(15) * GqGePoint3d(0, 1, 2)).isEqualTo({9, 5, 2}, kClose));
    // The path is 30 long, so 32 runs 2 past its end to (10, 10, 12). The upward turn takes the z
    // offset 2 to -y, giving (9, 8, 12).
    EXPECT_TRUE((At(32) * GqGePoint3d(0, 1, 2)).isEqualTo({9, 8, 12}, kClose));
    EXPECT_TRUE(At(-1).isEqualTo(GqGeMatrix3d::translation(-kX), kClose));

    // The segments leave a gap from (10, 0, 0) to (10, 10, 0). The attempt fails and the previous
    // path is not kept.
    frames.InitializeMinimumRotationFrame({&east, &up}, false, 0, 2300);
    EXPECT_FALSE(frames.IsMinimumRotationFrameInitialized());
}

TEST_F(MinimumRotationFrames, OrientingAProfileLeavesTheRecordsPathAlone) {
    frames.InitializeMinimumRotationFrame({&east}, false, 0, 2300);
    // The circle's parameter is an angle, and 9 is beyond 2 * pi, so the call returns false with
    // just the first direction found.
    double params[] = {kPi / 2, 9};
    ObeVector<GqGeVector3d> found;
    EXPECT_FALSE(frames.GetProfileOrientationAtParam(&circle, kX, kZ, 2, params, false,
                                                     QRxScratchPartition::GetScratchPartition(), found));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].isEqualTo(kY, kClose));
    // The query worked on the circle, yet the singleton must still follow the straight path set
    // before it.
    EXPECT_TRUE(At(4).isEqualTo(GqGeMatrix3d::translation(kX * 4), kClose));
}

TEST_F(MinimumRotationFrames, OffsetsAPathThroughAPoint) {
    const auto whole = Offset({&east, &north}, {0, 0, 0});
    ASSERT_EQ(whole.size(), 2u);
    // The result must be a new curve, since the returned pointers delete what they hold and `east`
    // belongs to the fixture.
    EXPECT_NE(whole[0].get(), &east);

    const auto rest = Offset({&east, &north}, {4, 0, 0});
    ASSERT_EQ(rest.size(), 2u);
    // A point on the path trims it: 10 - 4 = 6 is left of the first segment.
    EXPECT_NEAR(rest[0]->length(), 6, 1e-9);

    const auto beside = Offset({&east, &north}, {0, -2, 0});
    ASSERT_EQ(beside.size(), 2u);
    // Moved 2 outwards, the first segment must grow from 10 to 12 to meet the second, now at x =
    // 12.
    EXPECT_TRUE(beside[0]->endPoint().isEqualTo({12, -2, 0}, kClose));
    EXPECT_TRUE(beside[1]->endPoint().isEqualTo({12, 10, 0}, kClose));

    const auto round = Offset({&circle}, {12, 0, 1});
    ASSERT_EQ(round.size(), 1u);
    // The point is 12 from the axis, so the circle grows to 2 * pi * 12; its height of 1 does not
    // change the length.
    EXPECT_NEAR(round[0]->length(), 24 * kPi, 1e-6);
}

}  // namespace
