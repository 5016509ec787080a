/*
 * Checks the triangles that preview a fillet weld between two sets of faces: one section at the
 * start, middle and end of the shared corner, each given by its centre on the corner and the tips
 * of its two legs.
 */
#include "qrx/Shape/weldPreview.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

using WeldPreview = ModelTest;

TEST_F(WeldPreview, SpansTheSectionAtTheStartMiddleAndEndOfTheCorner) {
    const QRxBODY plate = Block({0, 0, 0}, {100, 60, 10});
    const QRxBODY web = Block({0, 25, 10}, {100, 35, 50});
    const ObeVector<QRxFACE> top{FaceAt(plate, {50, 50, 10})};
    const ObeVector<QRxFACE> wall{FaceAt(web, {50, 35, 30})};
    std::vector<qrx::Triangle> triangles;
    ASSERT_TRUE(qrx::GenerateFilletWeldPreviewTriangles(partition, false, top, wall, 6, 8, false, false, {},
                                                        triangles));
    ASSERT_EQ(triangles.size(), 3u);
    std::vector<double> stations;
    // No order of the triangles is assumed: each is checked against its own x, and the stations
    // are sorted afterwards. The corner lies at y = 35, z = 10, so leg 6 ends at y = 41 on the
    // plate and leg 8 at z = 18 on the wall.
    for (const qrx::Triangle& triangle : triangles) {
        const double x = triangle.GetCenter().x;
        stations.push_back(x);
        EXPECT_TRUE(triangle.GetCenter().isEqualTo({x, 35, 10}));
        EXPECT_TRUE(triangle.GetLeg1().isEqualTo({x, 41, 10}));
        EXPECT_TRUE(triangle.GetLeg2().isEqualTo({x, 35, 18}));
    }
    std::ranges::sort(stations);
    EXPECT_NEAR(stations[0], 0, 1e-9);
    EXPECT_NEAR(stations[1], 50, 1e-9);
    EXPECT_NEAR(stations[2], 100, 1e-9);

    // A throat gives both legs; a zero leg or no faces gives nothing.
    triangles.clear();
    ASSERT_TRUE(qrx::GenerateFilletWeldPreviewTriangles(partition, false, top, wall, 5, 1, false, true, {},
                                                        triangles));
    ASSERT_FALSE(triangles.empty());
    // Read as a throat, 5 gives a leg of 5 * sqrt(2); the 1 passed as second size has no effect on
    // this leg.
    EXPECT_NEAR(triangles[0].GetLeg1().distanceTo(triangles[0].GetCenter()), 7.0710678118654755, 1e-9);
    EXPECT_FALSE(qrx::GenerateFilletWeldPreviewTriangles(partition, false, top, wall, 0, 8, false, false, {},
                                                         triangles));
    EXPECT_FALSE(qrx::GenerateFilletWeldPreviewTriangles(partition, false, {}, wall, 6, 8, false, false, {},
                                                         triangles));
}

}  // namespace
}  // namespace test
