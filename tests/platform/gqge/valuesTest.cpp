#include <numbers>

#include <gtest/gtest.h>

#include "platform/gqge/array.h"
#include "platform/gqge/interval.h"
#include "platform/gqge/matrix3d.h"

namespace {

using std::numbers::pi;

TEST(Vector, AngleAboutAReferenceCoversTheWholeTurn) {
    const GqGeVector3d axis(1, 2, 3);
    const GqGeVector3d start = axis.perpVector();
    for (const double angle : {0.0, 1e-8, 1.0, pi, 4.0, 6.28}) {
        EXPECT_NEAR(start.angleTo(GqGeVector3d(start).rotateBy(angle, axis), axis), angle, 1e-12);
    }
}

TEST(Vector, ZeroHasNoDirection) {
    EXPECT_FALSE(GqGeVector3d().isParallelTo(GqGeVector3d::kXAxis));
    EXPECT_FALSE(GqGeVector3d().isPerpendicularTo(GqGeVector3d::kXAxis));
    EXPECT_TRUE(GqGeVector3d().normal().isZeroLength());
}

TEST(Matrix, ComposesRightToLeftAndInverts) {
    const GqGeMatrix3d map =
        GqGeMatrix3d::rotation(pi / 2, GqGeVector3d::kZAxis, {1, 0, 0}) * GqGeMatrix3d::scaling(2, {0, 0, 1});
    EXPECT_EQ(map * GqGePoint3d(1, 0, 0), GqGePoint3d(1, 1, -1));
    EXPECT_EQ(map * GqGeVector3d(1, 0, 0), GqGeVector3d(0, 2, 0));
    EXPECT_EQ(map * map.inverse(), GqGeMatrix3d::kIdentity);
    EXPECT_TRUE(map.isUniScaledOrtho());
}

TEST(Interval, NegationKeepsAnOpenEndOpen) {
    EXPECT_EQ(-GqGeInterval::boundedBelow(2), GqGeInterval::boundedAbove(-2));
    EXPECT_NE(GqGeInterval::boundedBelow(2), GqGeInterval());
    EXPECT_TRUE(GqGeInterval::boundedBelow(2).isUnBounded());
}

TEST(Array, InsertsItsOwnElementWhileItGrows) {
    GqArray<GqArray<int>> rows{{1, 2}, {3}};
    rows.insertAt(0, rows[1]);
    EXPECT_EQ(rows.physicalLength(), 10);
    EXPECT_EQ(rows[0][0], 3);
    EXPECT_EQ(rows[1].last(), 2);
    EXPECT_EQ(rows.setPhysicalLength(1).length(), 1);
}

}  // namespace
