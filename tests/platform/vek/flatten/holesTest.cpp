#include <gtest/gtest.h>

#include "platform/vek/ops/flatten/holes.h"

namespace VEK::ops::flatten {
namespace {

/// Twice the area of the triangle about `normal`, which is negative where it runs the other way.
double twice_area(std::span<const position> polygon, const std::array<int, 3>& triangle,
                  const vector& normal) {
    return dot(
        cross(polygon[triangle[1]] - polygon[triangle[0]], polygon[triangle[2]] - polygon[triangle[0]]),
        normal);
}

TEST(HoleFilling, CoversPolygonsThatAreNotConvexOnceAndTheRightWayRound) {
    // Seen along z: an L, and a comb that only round ears can take apart; then the comb on a slope, reversed.
    std::vector<position> comb{{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {8, 4, 0}, {8, 1, 0}, {6, 1, 0},
                               {6, 4, 0}, {4, 4, 0},  {4, 1, 0},  {2, 1, 0}, {2, 4, 0}, {0, 4, 0}};
    std::vector<position> sloped;
    for (auto point = comb.rbegin(); point != comb.rend(); ++point)
        sloped.emplace_back(point->x(), point->y(), point->x() + point->y() / 2);
    const struct {
        std::vector<position> polygon;
        vector normal;
        double area;
    } cases[] = {
        {{{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}}, {0, 0, 1}, 6},
        {comb, {0, 0, 1}, 28},
        {sloped, normalise(vector(1, 0.5, -1)), 28 * 1.5},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(&each - cases);
        const std::vector<std::array<int, 3>> triangles = triangles_across(each.polygon);
        ASSERT_EQ(triangles.size(), each.polygon.size() - 2);
        double area = 0;
        for (const auto& triangle : triangles) {
            const double twice = twice_area(each.polygon, triangle, each.normal);
            EXPECT_GT(twice, 0);
            area += twice / 2;
        }
        EXPECT_NEAR(area, each.area, 1e-9);
    }
}

TEST(HoleFilling, LeavesPolygonsThatCrossThemselves) {
    const std::vector<position> bow{{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}};
    EXPECT_TRUE(triangles_across(bow).empty());
    const std::vector<position> line{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    EXPECT_TRUE(triangles_across(line).empty());
}

}  // namespace
}  // namespace VEK::ops::flatten
