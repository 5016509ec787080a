#include <cmath>
#include <numbers>

#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/profiles/embossFinders.h"
#include "qrx/profiles/embossPreviews.h"
#include "qrx/queries/collection.h"
#include "qrx/session/deletion.h"
#include "qrx/session/scratchPartitions.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace {

using xqrx::GetPointer;
constexpr double kPi = std::numbers::pi;

class Emboss : public test::ModelTest {
protected:
    /// The block of the previews, 20 x 20 x 5.
    QRxBODY Block() { return test::Block(20, 20, 5); }
    /// Its top z = 5 for x < 10 and z = 3 beyond.
    QRxBODY Stepped() {
        return test::Subtracted(test::Block(20, 20, 5), test::Block({10, -1, 3}, {21, 21, 6}));
    }

    static void ExpectSlab(const QRxBODY& preview, double volume) {
        ASSERT_TRUE(preview.IsNotNULL());
        EXPECT_TRUE(test::is_solid_of(preview, volume));
        const VEK::box box = test::bounds(preview);
        EXPECT_NEAR(box.low().z(), 5, 1e-6);
        EXPECT_NEAR(box.high().z(), 6, 1e-6);
    }
};

TEST_F(Emboss, PreviewsADiscProfileAsAShellOnTheFacesUnderIt) {
    const QRxBODY block = Block();
    const QRxBODY disc = test::Disk({10, 10, 8}, {0, 0, 1}, 3);
    EXPECT_NEAR(qrx::EvaluateExtrudeDist({disc}, block), std::sqrt(864.0), 1e-9);
    bool inside = false;
    EXPECT_NEAR(qrx::EvaluateExtrudeDist({disc}, block, 3103, inside), std::sqrt(864.0), 1e-9);
    EXPECT_FALSE(inside);
    const QRxBODY sunk = test::Disk({10, 10, 4}, {0, 0, 1}, 3);
    for (long version : {3102, 3103}) {
        inside = false;
        qrx::EvaluateExtrudeDist({sunk}, block, version, inside);
        EXPECT_TRUE(inside) << version;
    }

    QRxBODY preview;
    qrx::emboss_preview_util1(block, disc, {0, 0, -1}, 1, true, partition, preview);
    ExpectSlab(preview, 9 * kPi);
    EXPECT_TRUE(test::is_solid_of(block, 2000));

    // Nothing to reach: the preview is null.
    preview = disc;
    qrx::emboss_preview_util1(QRxBODY(), QRxBODY(), {0, 0, -1}, 1, true, partition, preview);
    EXPECT_TRUE(preview.IsNULL());
}

TEST_F(Emboss, PreviewsWireProfilesUnitedAndSubtracted) {
    const QRxBODY block = Block();
    const QRxBODY square = test::Polyline({{6, 6, 8}, {14, 6, 8}, {14, 14, 8}, {6, 14, 8}, {6, 6, 8}});
    const QRxBODY circle = test::Circle({10, 10, 8}, {0, 0, 1}, 2);
    QRxBODY rectangle;
    ASSERT_OK(qrx::make_wires_box_rectangular_body({circle}, partition, rectangle));
    const VEK::box box = test::bounds(rectangle);
    EXPECT_TRUE(VEK::is_equal(box.low(), {8, 8, 8}));
    EXPECT_TRUE(VEK::is_equal(box.high(), {12, 12, 8}));

    QRxBODY preview;
    qrx::emboss_preview_util(block, {square, circle}, {true, false}, {0, 0, -1}, 1, true, partition, preview);
    ExpectSlab(preview, 64 - 4 * kPi);
    EXPECT_EQ(preview, square);
    EXPECT_EQ(test::counts(preview).lumps, 1);
    EXPECT_TRUE(test::is_solid_of(block, 2000));

    // A missing flag unites.
    const QRxBODY left = test::Polyline({{2, 2, 8}, {6, 2, 8}, {6, 6, 8}, {2, 6, 8}, {2, 2, 8}});
    const QRxBODY right = test::Polyline({{12, 2, 8}, {16, 2, 8}, {16, 6, 8}, {12, 6, 8}, {12, 2, 8}});
    preview = QRxBODY();
    qrx::emboss_preview_util(block, {left, right}, {}, {0, 0, -1}, 1, true, partition, preview);
    ExpectSlab(preview, 32);

    preview = block;
    qrx::emboss_preview_util(block, {}, {}, {0, 0, -1}, 1, true, partition, preview);
    EXPECT_EQ(preview, block);
}

/// The shell under a profile over a drilled block follows the bore that the profile reaches; holes far from
/// the profile, which the preview passes over, take nothing from it: those beside it, and the one off the
/// corner of its box, which only a slanting side of its outline keeps apart from it.
TEST_F(Emboss, PreviewsAProfileOverADrilledBlock) {
    QRxBODY part = test::Subtracted(Block(), test::Cylinder({10, 10, -1}, {10, 10, 6}, 2));
    for (const auto& [x, y] :
         {std::pair{3.0, 3.0}, {17.0, 3.0}, {3.0, 17.0}, {10.0, 15.5}, {10.0, 14.2}, {14.3, 14.3}})
        part = test::Subtracted(part, test::Cylinder({x, y, -1}, {x, y, 6}, 0.4));
    const QRxBODY circle = test::Circle({10, 10, 8}, {0, 0, 1}, 3);
    const QRxBODY disc = test::Disk({10, 10, 8}, {0, 0, 1}, 3);
    // Top and bottom 1 thick out of the block between radii 1 and 3, and the bore 1 thick inwards, closed up
    // to the top and the bottom slab where the offsets meet.
    const double volume = 8 * kPi + 15 * kPi + 8 * kPi;
    QRxBODY preview;
    qrx::emboss_preview_util(part, {circle}, {}, {0, 0, -1}, 1, true, partition, preview);
    EXPECT_TRUE(test::is_solid_of(preview, volume));
    preview = QRxBODY();
    qrx::emboss_preview_util1(part, disc, {0, 0, -1}, 1, true, partition, preview);
    EXPECT_TRUE(test::is_solid_of(preview, volume));
    EXPECT_TRUE(test::is_solid_of(part, 2000 - 20 * kPi - 6 * 0.8 * kPi));
}

/// A face that lies at the front cells whole is reached, though it has no edge for an intersection to find.
TEST_F(Emboss, PreviewsAProfileOverAWholeBall) {
    const QRxBODY ball = test::Sphere({10, 10, 0}, 2);
    // The ball's surface, 1 thick outwards, all of it under the circle.
    const double volume = 4 * kPi / 3 * (27 - 8);
    QRxBODY preview;
    qrx::emboss_preview_util(ball, {test::Circle({10, 10, 8}, {0, 0, 1}, 4)}, {}, {0, 0, -1}, 1, true,
                             partition, preview);
    EXPECT_TRUE(test::is_solid_of(preview, volume));
    preview = QRxBODY();
    qrx::emboss_preview_util1(ball, test::Disk({10, 10, 8}, {0, 0, 1}, 4), {0, 0, -1}, 1, true, partition,
                              preview);
    EXPECT_TRUE(test::is_solid_of(preview, volume));
}

TEST_F(Emboss, CapsTheFacesUnderTheProfileWithItsPlane) {
    const QRxBODY block = Block();
    const QRxBODY square = test::Polyline({{6, 6, 8}, {14, 6, 8}, {14, 14, 8}, {6, 14, 8}, {6, 6, 8}});
    QRxBODY preview;
    qrx::emboss_preview_util_cap_with_plane(block, {square}, {}, {0, 0, -1}, 1, 0, true, partition, preview);
    ASSERT_TRUE(preview.IsNotNULL());
    EXPECT_NE(preview, block);
    EXPECT_TRUE(test::is_solid_of(block, 2000));
    // The top gives way to the square at the sketch plane, 3 above it.
    EXPECT_TRUE(test::is_solid_of(preview, 2000 + 64 * 3));
    EXPECT_EQ(test::counts(preview).faces, 11);

    QRxBODY sheet;
    EXPECT_TRUE(test::FailedWith(qrx::make_sheet_body_from_wires({square}, {}, {0, 0, -1}, 2, sheet),
                                 0xE0120101, 1685));
    EXPECT_TRUE(sheet.IsNULL());
}

TEST_F(Emboss, PreviewsAProfileOverARoundFace) {
    // A lying cylinder of radius 10 along y, and a circle of radius 2 above its top.
    const QRxBODY part = test::Cylinder({0, 0, 0}, {0, 20, 0}, 10);
    const QRxBODY circle = test::Circle({0, 10, 15}, {0, 0, 1}, 2);
    QRxBODY preview;
    qrx::emboss_preview_util(part, {circle}, {}, {0, 0, -1}, 1, true, partition, preview);
    ASSERT_TRUE(preview.IsNotNULL());
    // The shell on the whole round face, 1 thick outwards, under the circle: where it crosses the top and the
    // bottom of the cylinder.
    double volume = 0;
    const int steps = 2000;
    for (int i = 0; i < steps; ++i) {
        const double x = -2 + 4 * (i + 0.5) / steps;
        volume += 2 * std::sqrt(4 - x * x) * (std::sqrt(121 - x * x) - std::sqrt(100 - x * x)) * 4 / steps;
    }
    EXPECT_TRUE(test::is_solid_of(preview, 2 * volume, 1e-4));
    EXPECT_EQ(test::counts(preview).lumps, 2);
    EXPECT_TRUE(test::is_solid_of(part, kPi * 100 * 20));
}

TEST_F(Emboss, LaysTheRectangleOfATiltedSketchInItsPlane) {
    const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
    // A square of 4 in the plane through (10, 10, 8) tilted by 30 degrees about x.
    const auto at = [&](double u, double v) { return GqGePoint3d(10 + u, 10 + v * c, 8 + v * s); };
    const QRxBODY square = test::Polyline({at(-2, -2), at(2, -2), at(2, 2), at(-2, 2), at(-2, -2)});
    QRxBODY rectangle;
    ASSERT_OK(qrx::make_wires_box_rectangular_body({square}, partition, rectangle));
    EXPECT_NEAR(test::length(rectangle), 16, 1e-9);
    for (const VEK::VERTEX* vertex : VEK::vertices_of(GetPointer(rectangle))) {
        const VEK::position p = vertex->coords();
        EXPECT_NEAR((p.y() - 10) * s - (p.z() - 8) * c, 0, 1e-9);
    }
}

TEST_F(Emboss, FindTheFacesThatAProfileMeets) {
    const QRxBODY part = Stepped();
    const QRxBODY circle = test::Circle({12, 10, 8}, {0, 0, 1}, 3);
    const QRxFACE upper = test::FaceAt(part, {5, 10, 5}), wall = test::FaceAt(part, {10, 10, 4}),
                  lower = test::FaceAt(part, {15, 10, 3});
    ASSERT_TRUE(upper.IsNotNULL() && wall.IsNotNULL() && lower.IsNotNULL());
    const double length = qrx::EvaluateExtrudeDist({circle}, part);
    const auto scratch = QRxScratchPartition::GetScratchPartition();

    qrx::QRxFaceSet raycast, selbool;
    ASSERT_OK(qrx::find_intersecting_faces_raycast(part, {circle}, {0, 0, -1}, 1, scratch, raycast, 0, {}));
    ASSERT_OK(qrx::find_intersecting_faces_selbool(part, {circle}, {0, 0, -1}, 1, length, scratch, selbool));
    EXPECT_EQ(raycast.size(), 3u);
    for (const QRxFACE& face : {upper, wall, lower}) EXPECT_TRUE(raycast.find(face) != raycast.end());
    // The selective finder gives faces of its own copy of the part: they lie where the part's do.
    ASSERT_EQ(selbool.size(), 3u);
    for (const QRxFACE& face : selbool) {
        const VEK::box box = test::bounds(face);
        const bool known = VEK::is_equal(box.low(), {0, 0, 5}) || VEK::is_equal(box.low(), {10, 0, 3});
        EXPECT_TRUE(known) << box.low().x() << " " << box.low().z();
    }
    EXPECT_TRUE(test::is_solid_of(part, 2000 - 400));
    EXPECT_NEAR(test::length(circle), 6 * kPi, 1e-9);

    qrx::QRxFaceSet none{upper};
    EXPECT_OK(qrx::find_intersecting_faces_raycast(part, {}, {0, 0, -1}, 1, scratch, none, 0, {}));
    EXPECT_OK(qrx::find_intersecting_faces_selbool(part, {}, {0, 0, -1}, 1, length, scratch, none));
    EXPECT_EQ(none.size(), 1u);
}

TEST_F(Emboss, FindOnlyTheFirstPlanarFaceWhereTheHostsBodyLiesWithinIt) {
    const QRxBODY part = Stepped();
    const QRxBODY circle = test::Circle({12, 10, 8}, {0, 0, 1}, 3);
    const QRxFACE lower = test::FaceAt(part, {15, 10, 3});
    const auto scratch = QRxScratchPartition::GetScratchPartition();
    struct Case {
        const char* name;
        QRxBODY extra;
        std::size_t found;
    };
    for (const Case& c : {Case{"none", QRxBODY(), 1}, Case{"within", test::Block({11, 9, 7}, {13, 11, 9}), 1},
                          Case{"beyond", test::Block({0, 0, 7}, {20, 20, 9}), 3}}) {
        SCOPED_TRACE(c.name);
        qrx::QRxFaceSet faces;
        ASSERT_OK(qrx::find_intersecting_faces_raycast(part, {circle}, {0, 0, -1}, 1, scratch, faces, 2802,
                                                       c.extra));
        EXPECT_EQ(faces.size(), c.found);
        ASSERT_FALSE(faces.empty());
        EXPECT_EQ(faces.front(), lower);
    }
}

TEST_F(Emboss, StopAddingFacesOnceTheyCoverTheProfile) {
    // The profile reaches the block's side x = 20 but lies within its top.
    const QRxBODY block = Block();
    const QRxBODY circle = test::Circle({17, 10, 8}, {0, 0, 1}, 3);
    qrx::QRxFaceSet faces;
    ASSERT_OK(qrx::find_intersecting_faces_raycast(block, {circle}, {0, 0, -1}, 1,
                                                   QRxScratchPartition::GetScratchPartition(), faces, 0, {}));
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces.front(), test::FaceAt(block, {10, 10, 5}));
}

TEST_F(Emboss, ComparesBoxesWithATolerance) {
    const BBox unit{{0, 0, 0}, {1, 1, 1}}, near{{1.0005, 0, 0}, {2, 1, 1}},
        point{{0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}};
    EXPECT_TRUE(qrx::box_intersects_box_with_tol(unit, near, 1e-3));
    EXPECT_FALSE(qrx::box_intersects_box_with_tol(unit, near, 1e-4));
    EXPECT_FALSE(qrx::box_intersects_box_with_tol(point, unit, 1e-3));
    EXPECT_FALSE(qrx::box_intersects_box_with_tol(BBox(), unit, 1e-3));

    const QRxBODY block = Block();
    const BBox box = qrx::get_body_bounding_box(block, GqGePlane({10, 10, 0}, {1, 1, 0}, {-1, 1, 0}));
    EXPECT_NEAR(box.maximum.x - box.minimum.x, 20 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(box.minimum.y, -10 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(box.maximum.z - box.minimum.z, 5, 1e-9);
}

}  // namespace
