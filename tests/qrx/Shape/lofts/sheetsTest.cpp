/*
 * Checks sheets grown from edges: ruled surfaces, run-off surfaces that reach the walls of a box,
 * boundary patches, and the search for open edges that bound them. Each test takes coedges from
 * simple bodies, so that areas, heights and normals follow from plain geometry. Patches are given
 * their segments and constraints first and are then computed, after which the body can be fetched;
 * the same patch may be changed and computed again. Patches fitted to curved surroundings are held
 * to looser tolerances than flat ones.
 */
#include "platform/vek/api/boundaryPatch.h"
#include "platform/vek/api/transform.h"
#include "platform/vek/geometry/surface.h"
#include "qrx/Shape/boundaryPatch.h"
#include "qrx/Shape/ruledSurface.h"
#include "qrx/Shape/runOff.h"
#include "qrx/construction/rayTests.h"
#include "tests/qrx/Shape/lofts/outlines.h"
#include "tests/support/model/recordingTagManager.h"

namespace test {
namespace {

class Sheets : public ModelTest {
protected:
    QRxBODY sheet;
};

TEST_F(Sheets, RuledSurfaceLeavesItsCoedgesAsItsTypeSays) {
    using enum QRxRuledSurface::ERuledSurfaceType;
    const auto rim = CoedgesAt(Tube({}, {0, 0, 20}, 10), {10, 0, 20});
    const auto outline = All<QRxCOEDGE>(Rectangle(20, 30));
    // All widths are 5. On the rim of radius 10, continuing the tube gives 2π · 10 · 5 = 100π,
    // going outwards π(15² - 10²) = 125π, and inwards π(10² - 5²) = 75π. With a sine of 0.6 the
    // cone widens by 3 and rises by 4, so it has π(10 + 13) · 5 = 115π. Round the rectangle the
    // corners are filled: 30 · 40 - 600 = 600 when flat, and (28 · 38 - 600)/0.8 = 580 when
    // tilted, with the edge 3 higher.
    const struct {
        QRxRuledSurface::ERuledSurfaceType type;
        ObeVector<QRxCOEDGE> coedges;
        double angle;
        bool reverse;
        double area;
        double top;
    } cases[] = {
        {kTangent, rim, 0, false, 100 * kPi, 25},
        {kNormal, rim, 0, false, 125 * kPi, 20},
        {kNormal, rim, 0, true, 75 * kPi, 20},
        {kAlongVector, rim, std::asin(0.6), false, 115 * kPi, 24},
        {kAcrossVector, rim, 0, false, 125 * kPi, 20},
        {kTangent, outline, 0, false, 600, 0},
        {kTangent, outline, std::asin(0.6), false, 580, 3},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(&each - cases);
        RecordingTagManager tags(QRxTagManager::kSDKTracking);
        QRxRuledSurface ruled(each.type, partition, &tags);
        ruled.SetCoedges(each.coedges);
        ruled.SetDistance(5);
        ruled.SetAngle(each.angle);
        ruled.SetVector(kUp);
        ruled.SetIsReverse(each.reverse);
        ASSERT_OK(ruled.Compute(sheet));
        EXPECT_TRUE(IsSheetOf(sheet, each.area));
        EXPECT_NEAR(bounds(sheet).high().z(), each.top, 1e-6);
        // One face is tagged for each coedge: one on the rim and four round the rectangle.
        EXPECT_EQ(tags.faces.size(), each.coedges.size());
    }
    // A value that is no known type must end in an error and not in some default surface.
    QRxRuledSurface unknown(static_cast<QRxRuledSurface::ERuledSurfaceType>(4), partition, nullptr);
    unknown.SetCoedges(rim);
    EXPECT_TRUE(FailedWith(unknown.Compute(sheet), 0xE0120155));
}

TEST_F(Sheets, RunOffPiecesReachTheWallsAndJoin) {
    const QRxBODY part = Rectangle(10, 20);
    // Both edges border just the one face of the part, so at(0) is the sole coedge.
    const QRxCOEDGE east = CoedgesAt(part, {10, 5, 0}).at(0), north = CoedgesAt(part, {5, 20, 0}).at(0);
    qrx::QRxRUNOFF runoff({{-50, -50, -50}, {50, 50, 50}}, partition);
    int piece = -1;
    // The list opens with an empty handle, which must not stop the east edge from being extended.
    // That edge is 20 long and 40 away from the wall at x = 50, which gives 800.
    ASSERT_OK(runoff.add_extrusion({{}, east}, {1, 0, 0}, piece));
    ASSERT_OK(runoff.build_sheet(piece, sheet));
    EXPECT_TRUE(IsSheetOf(sheet, 800));

    ASSERT_OK(runoff.add_surface_extension({north}, piece));
    ASSERT_OK(
        runoff.add_corner(xqrx::MakeCurrency(xqrx::GetPointer(east)->end()), {1, 0, 0}, {0, 1, 0}, piece));
    // Without a piece number the pieces are joined into one sheet. The extrusion, the extension
    // and the corner have 800 + 300 + 1200 = 2300, which is the quadrant of 50 · 50 less the part.
    ASSERT_OK(runoff.build_sheet(sheet));
    EXPECT_TRUE(IsSheetOf(sheet, 50 * 50 - 200));
    EXPECT_EQ(counts(sheet).lumps, 1);
    std::vector<QRxCOEDGE> outer;
    // The number is still that of the corner, which ends on two walls, x = 50 and y = 50.
    ASSERT_OK(runoff.get_outer_coedges(piece, outer));
    EXPECT_EQ(outer.size(), 2u);
    qrx::QRxRULING ruling({}, {});
    // A quarter of the way along the east edge, 5 of its 20.
    ASSERT_OK(runoff.get_ruling(0, 0.25, ruling));
    EXPECT_EQ(ruling.Point(), GqGePoint3d(10, 5, 0));

    // The direction turns along the edge. It leads to (50, 0) from one end and to (50, 40) from
    // the other, so the piece is a trapezium of (20 + 40)/2 · 40 = 1200.
    ASSERT_OK(runoff.add_radiate({east}, {{{10, 0, 0}, {1, 0, 0}}, {{10, 20, 0}, {2, 1, 0}}}, piece));
    ASSERT_OK(runoff.build_sheet(piece, sheet));
    EXPECT_TRUE(IsSheetOf(sheet, 1200));
    ASSERT_OK(runoff.add_tangent_extension({All<QRxCOEDGE>(Disk({}, kUp, 10)).at(0)}, piece));
    ASSERT_OK(runoff.build_sheet(piece, sheet));
    EXPECT_TRUE(IsSheetOf(sheet, 10000 - 100 * kPi));

    EXPECT_FALSE(runoff.add_extrusion({east}, {}, piece).IsOk());
    EXPECT_FALSE(runoff.build_sheet(5, sheet).IsOk());
    // Five pieces were added, numbered from 0, so 5 is out of range above. The extrusion refused
    // for its null direction has not been counted.
    EXPECT_EQ(runoff.number_of_pieces(), 5);
}

TEST_F(Sheets, PatchIsFlatWhereItCanBeAndMeetsItsConstraints) {
    QRxBoundaryPatch flat;
    ASSERT_OK(flat.set_point_constraint({1, 1, 0}));
    // A point alone gives no boundary to fill.
    EXPECT_TRUE(FailedWith(flat.compute(), 0xE01201B3));
    ASSERT_OK(flat.set_wire_segment(Circle({}, kUp, 10), 1));
    ASSERT_OK(flat.compute());
    EXPECT_TRUE(IsSheetOf(flat.get_patch_body(), 100 * kPi));
    const QRxBODY hole = Frame(2, 2, 0);
    // The point is also a corner of the hole that is about to be cut, so it has to go before the
    // hole is added.
    ASSERT_OK(flat.remove_point_constraint({1, 1, 0}));
    for (const QRxEDGE& edge : All<QRxEDGE>(hole)) ASSERT_OK(flat.set_edge_segment(edge, 1));
    ASSERT_OK(flat.compute());
    EXPECT_TRUE(IsSheetOf(flat.get_patch_body(), 100 * kPi - 4));
    // With one side gone the hole's outline no longer closes, and the patch must fail instead of
    // filling the hole.
    ASSERT_OK(flat.remove_edge_segment(All<QRxEDGE>(hole).at(0)));
    EXPECT_TRUE(FailedWith(flat.compute(), 0xE01201B4));

    QRxBoundaryPatch skew(partition, nullptr, 2600);
    // The corners alternate between 0 and 2 in height, so no plane fits, and the point at 3 lies
    // above them all.
    ASSERT_OK(
        skew.set_wire_segment(Polyline({{0, 0, 0}, {10, 0, 2}, {10, 10, 0}, {0, 10, 2}, {0, 0, 0}}), 1));
    ASSERT_OK(skew.set_point_constraint({5, 5, 3}));
    ASSERT_OK(skew.compute());
    EXPECT_TRUE(is_sound(skew.get_patch_body(), {.tolerance = 1e-3}));
    EXPECT_TRUE(xqrx::GetPointer(All<QRxFACE>(skew.get_patch_body()).at(0))
                    ->equation()
                    ->test_point_tol({5, 5, 3}, 1e-3));
}

TEST_F(Sheets, PatchContinuesTheFacesRoundIt) {
    const QRxBODY tube = Tube({0, 0, -5}, {}, 5);
    // The ball is cut at z = 0, 12 above its centre, which leaves a rim of radius 5 like that of
    // the tube. Continuing the sphere gives a normal of 12/13 and a top at -12 + 13 = 1. The tube
    // has upright walls, hence a normal without a z part, and there the weight scales the height:
    // 5 for 1 and 2.5 for 0.5.
    const QRxBODY ball = Subtracted(Sphere({0, 0, -12}, 13), Block({-20, -20, 0}, {20, 20, 20}));
    const QRxCOEDGE steep = CoedgesAt(tube, {5, 0, 0}).at(0);
    const QRxCOEDGE shallow = All<QRxCOEDGE>(FaceAt(ball, {13, 0, -12})).at(0);
    const struct {
        QRxCOEDGE rim;
        QRxBoundaryPatch::ECondition condition;
        double weight, normalZ, height;
    } cases[] = {
        {steep, QRxBoundaryPatch::kTangent, 1, 0, 5},
        {steep, QRxBoundaryPatch::kSmooth, 0.5, 0, 2.5},
        {shallow, QRxBoundaryPatch::kTangent, 1, 12.0 / 13, 1},
        {shallow, QRxBoundaryPatch::kSmooth, 1, 12.0 / 13, 1},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(&each - cases);
        QRxBoundaryPatch patch(partition, nullptr, 70);
        ASSERT_OK(patch.set_coedge_segment(each.rim, each.condition, each.weight));
        ASSERT_OK(patch.compute());
        sheet = patch.get_patch_body();
        EXPECT_TRUE(is_sound(sheet, {.tolerance = 1e-3}));
        EXPECT_NEAR(std::abs(NormalAt(All<QRxFACE>(sheet).at(0), {3, 4, 0}).z()), each.normalZ, 2e-3);
        EXPECT_NEAR(bounds(sheet).high().z(), each.height, 0.1);
    }
}

// A patch tangent to the rim of a tube leaves it vertically, which a plate cannot; a dome through the point
// can, whether the point lies at the top that the patch has without it (5) or elsewhere on the axis.
TEST_F(Sheets, PatchThroughAPointLeavesASteepRim) {
    const QRxBODY tube = Tube({0, 0, -5}, {}, 5);
    const QRxCOEDGE rim = CoedgesAt(tube, {5, 0, 0}).at(0);
    // At 0 the point lies in the plane of the rim, so the patch has to rise from the walls and
    // come down again to meet it.
    for (const double height : {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0}) {
        SCOPED_TRACE(height);
        QRxBoundaryPatch patch(partition, nullptr, 70);
        ASSERT_OK(patch.set_coedge_segment(rim, QRxBoundaryPatch::kTangent, 1));
        ASSERT_OK(patch.set_point_constraint({0, 0, height}));
        ASSERT_OK(patch.compute());
        sheet = patch.get_patch_body();
        EXPECT_TRUE(is_sound(sheet, {.tolerance = 1e-3}));
        EXPECT_TRUE(
            xqrx::GetPointer(All<QRxFACE>(sheet).at(0))->equation()->test_point_tol({0, 0, height}, 1e-3));
        EXPECT_NEAR(NormalAt(All<QRxFACE>(sheet).at(0), {3, 4, 0}).z(), 0, 2e-3);
    }
}

TEST_F(Sheets, PatchBulgesMoreWhereItsScaleFactorIsLarger) {
    // A dome on the walls of a square tube, which are to be moved 20 along x. The east wall has factor 2,
    // which counts from version 70 on.
    const GqGePoint3d corners[] = {{5, -5, -5}, {5, 5, -5}, {-5, 5, -5}, {-5, -5, -5}};
    std::vector<QRxCOEDGE> rims;
    for (int i = 0; i < 4; ++i) {
        const GqGeVector3d side = corners[(i + 1) % 4] - corners[i];
        const QRxBODY wall = Parallelogram(corners[i], side, {0, 0, 5});
        // The coedge is looked up before the wall is moved, by the middle of its upper edge in the
        // old place. For the first wall that is (5, 0, 0).
        rims.push_back(CoedgesAt(wall, corners[i] + side / 2 + GqGeVector3d(0, 0, 5)).at(0));
        ASSERT_TRUE(
            KAPI_EUCLIDEAN_TRANSFORM::set_transform(xqrx::GetPointer(wall), VEK::translate_transf({20, 0, 0}))
                .ok());
    }
    // How high the patch is 1 inside the middle of a wall: of the east one for (1, 0), and (0, 0) its top.
    const auto height_inside = [](const QRxBODY& patch, int x, int y) {
        QRxENTITY hit;
        // The ray drops from z = 20, so the height is 20 less the distance it travels. A factor of
        // 4 in x or y stops 1 short of the walls, which stand 5 from the centre.
        return 20 - qrx::ray_test_entity(GqGePoint3d(20 + 4.0 * x, 4.0 * y, 20), GqGeVector3d(0, 0, -1), 1e-6,
                                         patch, hit);
    };

    // Both patches ask for the factor 2 on the first rim, the east one, but version 69 leaves it
    // without effect and serves as the symmetric reference.
    const auto patch_of = [&](std::int32_t version) {
        QRxBoundaryPatch patch(partition, nullptr, version);
        for (const QRxCOEDGE& rim : rims)
            EXPECT_OK(patch.set_coedge_segment(rim, QRxBoundaryPatch::kTangent, rim == rims[0] ? 2 : 1));
        EXPECT_OK(patch.compute());
        return patch.get_patch_body();
    };
    const QRxBODY plain = patch_of(69), scaled = patch_of(70);
    // Where the factor holds at the middle of the north wall instead.
    KAPI_NPATCH kernel;
    for (const QRxCOEDGE& rim : rims) {
        ASSERT_TRUE(kernel.add_boundary(xqrx::GetPointer(rim), VEK::Continuity::kTangent).ok());
        // The factor and its point are given right after the east boundary is added, before the
        // next one follows. The point is in moved coordinates, the middle of the north wall at y =
        // 5.
        if (rim != rims[0]) continue;
        ASSERT_TRUE(kernel.set_scale_factor(2).ok());
        ASSERT_TRUE(kernel.set_scale_point({20, 5, 0}).ok());
    }
    BODY* made = nullptr;
    ASSERT_TRUE(kernel.compute(made).ok());
    const QRxBODY moved = xqrx::MakeCurrency(made);
    // The origin is 15 away from the nearest rim and is refused as a scale point.
    EXPECT_FALSE(kernel.set_scale_point({0, 0, 0}).ok());

    for (const QRxBODY& patch : {plain, scaled, moved}) EXPECT_TRUE(is_sound(patch, {.tolerance = 1e-3}));
    EXPECT_NEAR(height_inside(plain, 1, 0), height_inside(plain, -1, 0), 1e-6);
    EXPECT_GT(height_inside(scaled, 1, 0), height_inside(scaled, -1, 0) + 1);
    EXPECT_NEAR(height_inside(scaled, 0, 1), height_inside(scaled, 0, -1), 1e-6);
    EXPECT_GT(height_inside(moved, 0, 1), height_inside(moved, 0, -1) + 0.3);
    // With its peak at the north wall the factor no longer favours the east, and the west and
    // south walls are left alike.
    EXPECT_NEAR(height_inside(moved, -1, 0), height_inside(moved, 0, -1), 1e-4);
    // The mean factor raises the top, and the patch covers more.
    EXPECT_NEAR(height_inside(scaled, 0, 0), 1.25 * height_inside(plain, 0, 0), 1e-3);
    EXPECT_GT(area(scaled), area(plain) * 1.1);
}

TEST_F(Sheets, PatchWithCurvatureRestoresAWall) {
    const QRxBODY rod = Subtracted(Cylinder({0, -20, 0}, {0, 20, 0}, 10), Block({-3, -4, 5}, {3, 4, 15}));
    QRxBoundaryPatch patch(partition, nullptr, 70);
    for (const QRxCOEDGE& coedge : All<QRxCOEDGE>(FaceAt(rod, {0, 0, -10}))) {
        // The face also has the circles at the ends of the rod, which reach down to z = -10. The
        // edges of the pocket stay above √(100 - 9) = 9.5, so the limit of 5 picks just those.
        if (bounds(coedge).low().z() < 5) continue;
        ASSERT_OK(patch.set_coedge_segment(coedge, QRxBoundaryPatch::kSmooth, 1));
    }
    ASSERT_OK(patch.compute());
    EXPECT_TRUE(is_sound(patch.get_patch_body(), {.tolerance = 1e-3}));
    // The missing piece of wall is 8 long and spans 2 · asin 0.3 on a radius of 10, which makes
    // 160 · asin 0.3. A patch that merely closed the gap without the curvature would sit lower
    // than 10.
    EXPECT_NEAR(area(patch.get_patch_body()), 160 * std::asin(0.3), 0.05);
    EXPECT_NEAR(bounds(patch.get_patch_body()).high().z(), 10, 0.01);
}

TEST_F(Sheets, PatchIsSmoothOnlyWhereAsked) {
    // A roof between two slopes of a half, with open gables.
    const QRxBODY left = Parallelogram({}, {0, 10, 0}, {-4, 0, -2}),
                  right = Parallelogram({10, 0, 0}, {0, 10, 0}, {4, 0, -2});
    for (const auto condition : {QRxBoundaryPatch::kTangent, QRxBoundaryPatch::kSmooth}) {
        QRxBoundaryPatch patch(partition, nullptr, 2600);
        // Just the left slope is to be continued. The right edge is free, and the gables below are
        // wires with no face to be tangent to.
        ASSERT_OK(patch.set_coedge_segment(CoedgesAt(left, {0, 5, 0}).at(0), condition, 1));
        ASSERT_OK(patch.set_coedge_segment(CoedgesAt(right, {10, 5, 0}).at(0), QRxBoundaryPatch::kFree, 1));
        // Each gable arc runs from (0, y, 0) to (10, y, 0) about a centre 10 below, so it starts
        // with a slope of 5/10, the same as that of the left side. The two conditions therefore
        // agree in the corners.
        for (const double y : {0, 10})
            ASSERT_OK(
                patch.set_wire_segment(Arc({5, y, -10}, VEK::y_axis, {-5, 0, 10}, 2 * std::atan(0.5)), 1));
        ASSERT_OK(patch.compute());
        sheet = patch.get_patch_body();
        EXPECT_TRUE(is_sound(sheet, {.tolerance = 1e-3}));
        // A plane that rises by a half has the normal (-1, 2)/√5 in x and z.
        EXPECT_NEAR(std::abs(NormalAt(All<QRxFACE>(sheet).at(0), {0, 5, 0}).x()), 1 / std::sqrt(5), 1e-2);
    }
}

TEST_F(Sheets, OpenEdgesAreCollectedIntoBoundaries) {
    const QRxBODY left = Rectangle(4, 3), right = Parallelogram({4, 0, 0}, {2, 0, 0}, {0, 3, 0});
    const QRxEDGE edge = EdgeAt(left, {2, 0, 0});
    ObeVector<QRxEDGE> whole, smooth, outer;
    // An edge between two faces is not open, which is reported as -1 and not as an empty sequence.
    EXPECT_EQ(qrx::find_boundary_edge_seq(EdgeAt(Cube(), {5, 0, 0}), whole), -1);
    EXPECT_EQ(qrx::find_boundary_edge_seq(edge, whole), 4);
    // The corners of the rectangle break the smooth run, so it ends with the edge it started from.
    EXPECT_EQ(qrx::find_smooth_boundary_edge_seq(edge, smooth), 1);
    // The two plates touch along x = 4. The edges there cancel out, which leaves three from each
    // plate.
    EXPECT_EQ(qrx::find_boundary_edge_ce({left, right}, edge, outer), 6);
}

}  // namespace
}  // namespace test
