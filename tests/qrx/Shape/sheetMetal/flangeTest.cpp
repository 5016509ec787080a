/*
 * Tests that sweep a 60 x 2 profile into a plate with QRxFlange, then check cuts, an outer bound
 * and bends by comparing the solid's volume with one worked out by hand. `compute()` changes the
 * profile body in place, so each case builds a fresh one and measures it afterwards. SixthTurn
 * supplies the bend used in most cases.
 */
#include <numbers>

#include "qrx/Shape/flange.h"
#include "qrx/queries/collection.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

using std::numbers::pi;
using Flanges = ModelTest;

/// Bent up a sixth of a turn at x = 20 about the layer of radius 4 on the top face.
BK::Bend SixthTurn(std::vector<VEK::position> points = {}) {
    return {VEK::x_axis, VEK::z_axis, VEK::position(20, 0, 2), 4, pi / 3, points};
}

// The bend uses up 4 * pi / 3 of flat length at section 2 x 10, and gives back a ring sector
// between radii 4 and 6: (36 - 16) / 2 * pi / 3 = 20 * pi / 6, times the width 10. The hole of
// radius 2 takes 4 * pi * 2.
constexpr double kBentVolume = 20 * (60 - 4 * pi / 3) + 10 * (pi / 6) * 20 - 8 * pi;

TEST_F(Flanges, ExtrudedCutAndBent) {
    for (const bool nullCutFirst : {false, true}) {
        QRxBODY profile = Parallelogram({0, 0, 0}, {60, 0, 0}, {0, 0, 2}, Sided::kSingle);
        // Placed on the flat plate: once bent, the plate no longer reaches x = 50, so the volume
        // holds only if cutting comes before bending.
        std::vector<QRxBODY> cuts{Cylinder({50, 5, -1}, {50, 5, 3}, 2)};
        // The null cut turns the result into an error, but the cut after it and the bend are still
        // made.
        if (nullCutFirst) cuts.insert(cuts.begin(), QRxBODY());
        QRxFlange flange(partition, profile, cuts, {0, 10, 0}, {SixthTurn()}, {}, {}, {}, false, nullptr);
        const HuxResult result = flange.compute();
        EXPECT_EQ(result.IsOk(), !nullCutFirst) << nullCutFirst;
        EXPECT_TRUE(is_solid_of(profile, kBentVolume)) << nullCutFirst;
        EXPECT_NEAR(kBentVolume, 1195.811210, 1e-6);
    }
}

TEST_F(Flanges, BoundsTrimAndBendPointsPickSections) {
    // Two tabs, of which the points pick one.
    QRxBODY profile = Parallelogram({0, 0, 0}, {60, 0, 0}, {0, 0, 2}, Sided::kSingle);
    // Trims the width from 10 to 8, leaving tabs at y 0..3 and 5..8 beside the slot.
    const QRxBODY bound = Block({-1, -1, -1}, {61, 8, 3});
    const QRxBODY slot = Block({15, 3, -1}, {61, 5, 3});
    // Both points lie at y < 3, so the tab at y 5..8 stays flat.
    QRxFlange flange(partition, profile, {slot}, {0, 10, 0},
                     {SixthTurn({VEK::position(20, 1, 2), VEK::position(20, 2, 2)})}, {}, bound, {}, false,
                     nullptr);
    ASSERT_OK(flange.compute());
    // 60 x 8 x 2 less the slot's 45 x 2 x 2, then one tab of 3 bent.
    const double tab = 3 * 2 * (4 * pi / 3);
    const double bentTab = 3 * (pi / 6) * 20;
    EXPECT_TRUE(is_solid_of(profile, 960 - 180 - tab + bentTab));
    EXPECT_NEAR(bounds(profile).high().y(), 8, 1e-9);

    QRxBODY only = Parallelogram({0, 0, 0}, {60, 0, 0}, {0, 0, 2}, Sided::kSingle);
    const QRxBODY untouched = Block({0, 0, 0}, {1, 1, 1});
    // With the flag true neither the cut, which overlaps the plate, nor the bend is made: 60 x 10
    // x 2 remains.
    ASSERT_OK(QRxFlange(partition, only, {untouched}, {0, 10, 0}, {SixthTurn()}, {}, {}, {}, true, nullptr)
                  .compute());
    EXPECT_TRUE(is_solid_of(only, 1200));
    EXPECT_TRUE(is_solid_of(untouched, 1));
}

TEST_F(Flanges, ABendOffTheFlangeFailsAndBendsNothing) {
    QRxBODY profile = Parallelogram({0, 0, 0}, {60, 0, 0}, {0, 0, 2}, Sided::kSingle);
    // The plate ends at x = 60, short of this bend; the swept plate is still left in the profile.
    BK::Bend away(VEK::x_axis, VEK::z_axis, VEK::position(120, 0, 2), 4, pi / 3);
    EXPECT_TRUE(QRxFlange(partition, profile, {}, {0, 10, 0}, {away}, {}, {}, {}, false, nullptr)
                    .compute()
                    .IsError());
    EXPECT_TRUE(is_solid_of(profile, 1200));

    const BK::Bend copied = SixthTurn({VEK::position(20, 1, 2)});
    BK::Bend assigned;
    assigned = copied;
    ASSERT_EQ(assigned.point_count, 1u);
    // Assignment must give the bend its own point array, not share the source's.
    EXPECT_NE(assigned.points, copied.points);
    EXPECT_EQ(assigned.points[0][1], 1);
}

}  // namespace
}  // namespace test
