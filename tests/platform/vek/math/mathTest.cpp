/*
 * Checks transforms, periodic intervals and boxes on small inputs whose results can be worked out
 * by hand, with the edge cases of singular scales, unreachable numbers and empty boxes.
 */
#include <numbers>

#include <gtest/gtest.h>

#include "platform/vek/math/transf.h"

namespace VEK {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(Transf, MapsPointsAndKnowsWhatItKeeps) {
    const struct {
        const char* name;
        transf transform;
        position image;
        bool euclidean, similarity, reflects;
    } cases[] = {
        {"left operand first",
         translate_transf({1, 2, 3}) * rotate_transf(kPi / 2, z_axis),
         {-3, 2, 4},
         true,
         true,
         false},
        {"turn off the origin", rotate_transf(kPi, z_axis, {2, 0, 0}), {3, -1, 1}, true, true, false},
        {"mirror", reflect_transf({0, 0, 5}, {0, 0, 3}), {1, 1, 5}, true, true, true},
        {"frame", coordinate_transf({1, 2, 3}, y_axis, unit_vector(-1, 1, 0)), {0, 3, 4}, true, true, false},
        {"uniform scale", scale_transf(2) * translate_transf({1, 0, 0}), {3, 2, 2}, false, true, false},
        {"uneven scale", scale_transf(1, 2, -3), {1, 2, -3}, false, false, true},
    };
    // Points multiply from the left, so the left factor acts first: (1, 1, 1) moves to (2, 3, 4),
    // and the quarter turn takes that to (-3, 2, 4).
    const position start(1, 1, 1);
    for (const auto& [name, transform, image, euclidean, similarity, reflects] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(is_equal(start * transform, image));
        EXPECT_TRUE((transform * transform.inverse()).is_identity());
        EXPECT_TRUE((box({0, 0, 0}, start) * transform).contains(image, resabs));
        EXPECT_EQ(transform.is_euclidean(), euclidean);
        EXPECT_EQ(transform.is_similarity(), similarity);
        EXPECT_EQ(transform.reflects(), reflects);
    }
    EXPECT_FALSE(scale_transf(1, 0, 1).is_regular());
    EXPECT_FALSE(scale_transf(0).is_regular());
    // A normal scales by the inverse, or it would leave its surface: doubling x turns (1, 1, 0)
    // into (0.5, 1, 0).
    EXPECT_TRUE(parallel(transform_normal(unit_vector(1, 1, 0), scale_transf(2, 1, 1)), {1, 2, 0}));
}

TEST(Interval, MapsByWholePeriodsOrLeavesTheNumberAlone) {
    const struct {
        double t, mapped;
        bool fits;
    } cases[] = {{2, 2, true}, {-18, 2, true}, {33, 3, true}, {11, 1, true}, {15, 15, false}};
    // Copies each row, because the mapping writes to t. From 15 whole steps of 10 reach 5 and -5,
    // both outside [1, 3], so t must stay 15.
    for (auto [t, mapped, fits] : cases) {
        EXPECT_EQ(interval(1, 3).map_into_interval(t, 10), fits);
        EXPECT_DOUBLE_EQ(t, mapped);
    }
}

TEST(Box, AnEmptyBoxMeetsNothingAndAddsNothing) {
    const box unit({0, 0, 0}, {1, 1, 1});
    const box none = unit & box({2, 0, 0}, {3, 1, 1});
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(none.overlap(unit, 100));
    EXPECT_EQ(unit | none, unit);
    // Each side moves in by 0.6, so the low end 0.6 passes the high end 0.4.
    EXPECT_TRUE(unit.widened(-0.6).empty());
}

}  // namespace
}  // namespace VEK
