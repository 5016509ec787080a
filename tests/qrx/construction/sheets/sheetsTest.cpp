/*
 * Exercises operations on sheet bodies: projecting, outlining, patching holes, stitching,
 * repairing, and fitting or ruling surfaces. The tests build small shapes of known size, run an
 * operation and compare area, volume or topology counts with values worked out by hand. Many
 * operations edit the body they are given, so handles taken beforehand are read again afterwards
 * to see the result. Some healing tests also run under several modeler releases, set by a local
 * object in the scope being tested.
 */
#include <numbers>

#include "platform/gqge/curve2d.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/topology.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/faceGrids.h"
#include "qrx/construction/healing.h"
#include "qrx/construction/holePatches.h"
#include "qrx/construction/profileSweeps.h"
#include "qrx/construction/sectionProjection.h"
#include "qrx/construction/wires.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/modelerVersion.h"
#include "tests/support/kernel/outline.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace {

using namespace test;

constexpr double kPi = std::numbers::pi;
const GqGeVector3d kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

QRxBODY HoledSheet() { return Subtracted(Rectangle(20, 20), Disk({10, 10, 0}, kZ, 3)); }

using Projections = ModelTest;

TEST_F(Projections, ProjectsFacesWithTheirHoles) {
    const ObeVector<QRxFACE> faces = qrx::faces_of(HoledSheet());
    QRxBODY sheet;
    ASSERT_OK(qrx::ProjectFaces(GqGeMatrix3d::rotation(kPi / 3, kX), faces, partition, sheet));
    EXPECT_TRUE(is_sound(sheet));
    // A tilt of 60 degrees about x halves lengths along y, as cos 60° is 0.5: 400 - 9π becomes
    // half of itself, and the 30 x 20 rectangle below gives 300.
    EXPECT_NEAR(area(sheet), (400 - 9 * kPi) / 2, 1e-6);
    ASSERT_OK(qrx::ProjectFaces(GqGeMatrix3d::rotation(kPi / 3, kX), qrx::faces_of(Rectangle(30, 20)),
                                partition, sheet));
    EXPECT_NEAR(area(sheet), 300, 1e-6);
    // At 90 degrees the sheet is seen edge-on and has no area to project. `sheet` still holds the
    // former result here, so the null check shows that failure clears the output.
    EXPECT_TRUE(FailedWith(qrx::ProjectFaces(GqGeMatrix3d::rotation(kPi / 2, kX), faces, partition, sheet),
                           0xE0120155, 208));
    EXPECT_TRUE(sheet.IsNULL());
}

TEST_F(Projections, ClosesTheBreakInASheet) {
    QRxBODY sheet;
    ASSERT_OK(qrx::CreateSheetBody({{0, 0, 0}, {30, 0, 0}, {30, 5, 0}, {0, 5, 0}}, partition, sheet));
    // The profile cuts away x from 10 to 20, which leaves two pieces of 10 x 5. They move 4
    // towards the middle, to 4..14 and 16..26, so the area is 100 and a gap of 2 remains.
    ASSERT_OK(qrx::ComputeBrokenSheetBody(
        sheet, Polyline({{10, -1, 0}, {20, -1, 0}, {20, 6, 0}, {10, 6, 0}, {10, -1, 0}}), kX * 4,
        {15, 0, 0}));
    EXPECT_NEAR(area(sheet), 100, 1e-9);
    EXPECT_TRUE(is_equal(bounds(sheet).low(), {4, 0, 0}) && is_equal(bounds(sheet).high(), {26, 5, 0}));
}

TEST_F(Projections, OutlinesTheShadowOfABody) {
    // Areas are those of the shadow on the xy plane. The cylinder tilted by 60 degrees shows a 4 x
    // 10 side shortened by sin 60° plus one whole ellipse of area 4π cos 60° = 2π. The torus
    // leaves a ring, 36π - 16π, and the two blocks overlap in a 2 x 2 square, 16 + 16 - 4 = 28.
    const struct {
        QRxBODY body;
        double tilt;
        double area;
        int edges;
    } cases[] = {
        {DrilledPlate(), 0, 1200 - 25 * kPi, 5},
        {Cylinder({}, {0, 0, 10}, 2), kPi / 2, 40, 4},
        {Cylinder({}, {0, 0, 10}, 2), kPi / 3, 40 * std::sin(kPi / 3) + 2 * kPi, 4},
        {Sphere({1, 2, 3}, 2), 0.4, 4 * kPi, 1},
        {Torus({}, 5, 1), 0, 20 * kPi, 2},
        {United(Block(4, 4, 1), Block({2, 2, 5}, {6, 6, 6})), 0, 28, 8},
        {HoledSheet(), kPi / 3, (400 - 9 * kPi) / 2, 5},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.area);
        QRxBODY outline;
        bool polyline = true;
        ASSERT_OK(qrx::getBodyApproximateOutline(GqGeMatrix3d::rotation(row.tilt, kX), row.body, 0, false,
                                                 outline, polyline));
        EXPECT_EQ(counts(outline).edges, row.edges);
        ASSERT_OK(qrx::cover_coplanar_wires(outline));
        EXPECT_NEAR(area(outline), row.area, 1e-5);
    }
}

TEST_F(Projections, FlattensEdges) {
    // The whole wire lies at z = 2, so dropping z must not change the length of a line, arc or
    // spline.
    const QRxBODY wire = xqrx::MakeCurrency(Outline({0, 0, 2})
                                                .line({4, 0, 2})
                                                .arc({5, -1, 2}, {4, -2, 2})
                                                .spline({{3, -3, 2}, {1, -1, 2}, {0, -3, 2}})
                                                .open());
    for (const QRxEDGE& edge : qrx::edges_of(wire)) {
        const std::unique_ptr<GqGeCurve2d> flat(qrx::Generate2dCurve(edge, nullptr));
        EXPECT_NEAR(flat->length(), length(edge), 1e-6);
    }
}

using Patches = ModelTest;

TEST_F(Patches, AHoleWithinAFaceGoes) {
    // Five routes to the same result. The picks differ: (13, 10, 0) is on the rim of the hole, (1,
    // 0, 0) on an outer edge that is to stay, and loop numbers count from 1, so 2 is the hole.
    const std::function<HuxResult(QRxFACE&)> ways[] = {
        [](QRxFACE& face) { return qrx::patch_hole(face); },
        [](QRxFACE& face) {
            return qrx::patch_hole(EdgeAt(face, {13, 10, 0}));
        },
        [](QRxFACE& face) {
            return qrx::patch_other_holes({EdgeAt(face, {1, 0, 0})});
        },
        [](QRxFACE& face) { return qrx::remove_internal_loops(face); },
        [](QRxFACE& face) { return qrx::edit_loops(face, true, {2}); },
    };
    for (const auto& patch : ways) {
        const QRxBODY sheet = HoledSheet();
        QRxFACE face = qrx::faces_of(sheet)[0];
        ASSERT_OK(patch(face));
        EXPECT_TRUE(is_sound(sheet));
        EXPECT_NEAR(area(face), 400, 1e-9);
        EXPECT_EQ(counts(sheet), (Counts{1, 4, 4}));
    }
    EXPECT_TRUE(FailedWith(qrx::patch_hole(EdgeAt(HoledSheet(), {1, 0, 0})), 0xE0120183, 64));
}

TEST_F(Patches, ClosesOpenBoundariesAndFillsHolesOfSolids) {
    const QRxBODY tube = Tube({}, {0, 0, 5}, 2, Sided::kSingle);
    ASSERT_OK(qrx::patch_hole(qrx::edges_of(tube)));
    EXPECT_TRUE(is_solid_of(tube, 20 * kPi));

    // The cutter starts on the axis and runs towards +y, so it opens one side of the tube. The
    // patch made first is a separate body and leaves the window open, which is why the two areas
    // add up to the full 2π · 5 · 10 = 100π.
    const QRxBODY window = Subtracted(Tube({}, {0, 0, 10}, 5), Cylinder({0, 0, 5}, {0, 9, 5}, 2));
    QRxBODY patch;
    ASSERT_TRUE(qrx::create_patch_for_hole(EdgeAt(window, {0, 5, 7}), patch));
    EXPECT_NEAR(area(patch) + area(window), 100 * kPi, 1e-4);
    ASSERT_OK(qrx::patch_hole(EdgeAt(window, {0, 5, 7})));
    EXPECT_NEAR(area(window), 100 * kPi, 1e-6);

    const QRxBODY plate = United(DrilledPlate(), Block({1, 1, 10}, {3, 3, 12}));
    // The top face has two inner loops, the drilled hole and the foot of the small block. Filling
    // must close the hole and keep the block: 12000 + 2 · 2 · 2 = 12008.
    QRxFACE top = FaceAt(plate, {35, 5, 10});
    ASSERT_OK(qrx::patch_hole(top));
    EXPECT_TRUE(is_solid_of(plate, 12008));
}

TEST_F(Patches, MakesBodiesOfTheirOwn) {
    const QRxBODY sheet = HoledSheet();
    QRxFACE face = qrx::faces_of(sheet)[0];
    QRxBODY patch;
    ASSERT_OK(qrx::create_patch_surface(qrx::coedges_of(EdgeAt(sheet, {13, 10, 0})), patch));
    EXPECT_TRUE(is_sound(patch));
    EXPECT_NEAR(area(patch), 9 * kPi, 1e-9);

    QRxENTITY plugs;
    ObeVector<QRxEDGE> rims;
    ASSERT_OK(qrx::plug_holes(qrx::faces_of(DrilledPlate()), plugs, rims));
    EXPECT_NEAR(area(plugs), 50 * kPi, 1e-9);
    EXPECT_EQ(rims.size(), 2u);

    // Here 2 carries a minus sign, and the hole's rim survives as the boundary of a disc, 9π, in
    // place of the square with a hole.
    ASSERT_OK(qrx::edit_loops(face, true, {1, -2}));
    EXPECT_TRUE(is_sound(sheet));
    EXPECT_NEAR(area(sheet), 9 * kPi, 1e-9);
}

TEST_F(Patches, ListsTheLoopsThatNoNeighbourShares) {
    const QRxFACE face = qrx::faces_of(HoledSheet())[0];
    // Preset to the opposite of the expected answer, so that the check below fails if the call
    // does not write it.
    bool slab = true;
    std::vector<int> indices;
    EXPECT_TRUE(qrx::get_loops_to_delete(face, {}, slab, indices));
    EXPECT_THAT(indices, testing::ElementsAre(1, 2));
    EXPECT_FALSE(slab);
}

class Healing : public ModelTest {
protected:
    /// A can of radius 3 and height 10 as loose sheets, whose lid is lifted by `gap`.
    static ObeVector<QRxBODY> Can(double gap = 0, Sided sided = Sided::kDouble) {
        return {Tube({}, {0, 0, 10}, 3, sided), Disk({}, kZ, 3, sided), Disk({0, 0, 10 + gap}, kZ, 3, sided)};
    }
    // The first body of the list receives the others, so a caller can go on reading `bodies[0]`
    // afterwards, as the stitching test does.
    static QRxBODY Together(const ObeVector<QRxBODY>& bodies) {
        QRxBODY single;
        EXPECT_OK(qrx::heal_make_single_body(bodies, single));
        return single;
    }
};

TEST_F(Healing, StitchesSheetsIntoASolidUnderEveryVersion) {
    for (int release : {10, 12, 19, 22}) {
        SCOPED_TRACE(release);
        const qrx::QRxSetModelerVersion version(release);
        const ObeVector<QRxBODY> can = Can(0, release == 12 ? Sided::kSingle : Sided::kDouble);
        // Without the lid one rim stays open. The counts after the two queries show that asking
        // did not alter the tube.
        EXPECT_FALSE(qrx::can_stitch_to_solid({can[0], can[1]}, false, false, 0));
        EXPECT_TRUE(qrx::can_stitch_to_solid(can, false, false, 0));
        EXPECT_EQ(counts(can[0]), (Counts{1, 2, 2}));
        ASSERT_OK(qrx::stitch_auto(Together(can), false, false, 0));
        EXPECT_TRUE(is_solid_of(can[0], 90 * kPi));
        EXPECT_EQ(counts(can[0]), (Counts{3, 2, 2}));
    }
}

TEST_F(Healing, BridgesGapsWithinTheToleranceAndReportsTheRest) {
    for (int release : {19, 22}) {
        const qrx::QRxSetModelerVersion version(release);
        const QRxBODY can = Together(Can(0.02));
        ObeVector<QRxEDGE> edges;
        ObeVector<double> gaps;
        // The tolerance of 0.01 is below the gap of 0.02, so the lid stays loose: one gap is
        // reported, together with the two rims that face each other. With 0.1 below, the gap is
        // bridged.
        ASSERT_OK(qrx::core_stitch(can, true, false, 0.01, true, false, &edges, &gaps));
        EXPECT_THAT(gaps, testing::ElementsAre(testing::DoubleNear(0.02, 1e-6)));
        EXPECT_EQ(edges.size(), 2u);

        ASSERT_OK(qrx::core_stitch(can, true, false, 0.1, true, true, nullptr, nullptr));
        EXPECT_TRUE(is_sound(can, {.tolerance = 0.1}));
        EXPECT_TRUE(qrx::is_ClosedSolidBody(can));
        ASSERT_OK(qrx::replace_tedge_with_edge(can));
        EXPECT_TRUE(is_solid_of(can, 9 * kPi * 10.02));
    }
}

TEST_F(Healing, RefusesLumpsThatCross) {
    // The upright piece stands at x = 2 and passes through the inside of the flat one, with no
    // edge in common along which they could be stitched.
    const QRxBODY crossing = Together({Rectangle(4, 4), Parallelogram({2, 1, -1}, kY * 2, kZ * 2)});
    EXPECT_FALSE(qrx::stitch_auto(crossing, false, false, 0).IsOk());
    const qrx::QRxSetModelerVersion version(19);
    EXPECT_TRUE(FailedWith(qrx::stitch_auto(crossing, false, false, 0), 0xE0120147, 1733));
}

TEST_F(Healing, RepairsFaultyBodiesAndLeavesSoundOnesAlone) {
    const std::function<HuxResult(QRxBODY&)> ways[] = {
        [](QRxBODY& body) { return qrx::heal_body(body, 1e-4); },
        [](QRxBODY& body) { return qrx::heal_faces(qrx::faces_of(body), 1e-4); },
        [](QRxBODY& body) { return qrx::repair_body_using_kapi(body, true); },
        qrx::heal_auto,
        qrx::heal_body_comprehensive,
    };
    for (const auto& heal : ways) {
        // An error of 0 checks that a sound plate comes through unchanged; 1e-5 moves one corner
        // off its edges by less than the 1e-4 tolerance. In both cases the face handles must
        // compare equal afterwards.
        for (double error : {0.0, 1e-5}) {
            QRxBODY plate = DrilledPlate();
            const ObeVector<QRxFACE> faces = qrx::faces_of(plate);
            VERTEX* corner = xqrx::GetPointer(qrx::vertices_of(plate)[0]);
            corner->set_coords(corner->coords() + VEK::vector(error, error, 0));
            ASSERT_OK(heal(plate));
            EXPECT_TRUE(is_solid_of(plate, 12000 - 250 * kPi));
            EXPECT_EQ(qrx::faces_of(plate), faces);
        }
    }
    QRxBODY hollow = HollowCube(), inverted = Cube();
    ASSERT_OK(qrx::reverse_body(inverted));
    ASSERT_OK(qrx::fix_shell_orient(inverted));
    ASSERT_OK(qrx::fix_shell_orient(hollow));
    EXPECT_TRUE(is_solid_of(inverted, 1000));
    EXPECT_TRUE(is_solid_of(hollow, 1000 - 36 * kPi));
}

using Grids = ModelTest;

TEST_F(Grids, InterpolatesPointsAndRecognisesTheSurface) {
    constexpr int kColumns = 25;
    ObeVector<GqGePoint3d> points;
    for (int i = 0; i < 2 * kColumns; ++i) {
        const double angle = kPi / 2 * (i % kColumns) / (kColumns - 1);
        // Points go row by row: the remainder picks the angle, 0 to 90 degrees in 24 steps, and
        // the integer quotient picks the height, 0 or 4.
        points.emplace_back(5 * std::cos(angle), 5 * std::sin(angle), i / kColumns * 4);
    }
    QRxFACE face;
    EXPECT_TRUE(
        FailedWith(qrx::fit_face_grid(points, 3, kColumns, {}, {}, {}, {}, partition, face), 0xE0120155));
    EXPECT_TRUE(
        FailedWith(qrx::fit_face_grid(points, 2, kColumns, {kY}, {}, {}, {}, partition, face), 0xE0120155));
    ASSERT_OK(qrx::fit_face_grid(points, 2, kColumns, {kY, kY}, {-kX, -kX}, {}, {}, partition, face));
    EXPECT_NEAR(area(face), 10 * kPi, 1e-4);
    QRxBODY sheet;
    ASSERT_OK(qrx::build_body_from_face_legacy(face, sheet));
    EXPECT_TRUE(qrx::is_SplineFace(face));
    ASSERT_OK(qrx::simplify_body(sheet));
    EXPECT_TRUE(qrx::is_ConicalFace(face));
    EXPECT_TRUE(is_sound(sheet));

    // The rows differ by (0, 2, 2), yet the sheet has to leave the first one along y. With x along
    // the row, the normal there is z rather than that of the straight slope.
    ASSERT_OK(qrx::fit_face_grid({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 2, 2}, {1, 2, 2}, {2, 2, 2}}, 2, 3, kY,
                                 kZ, partition, face, sheet));
    EXPECT_TRUE(parallel(xqrx::GetPointer(face)->equation()->point_normal({1, 0, 0}), VEK::z_axis, 1e-6));
}

TEST_F(Grids, RulesASheetBetweenTwoCoedges) {
    // In the first pair the lines run in opposite directions, and 4 · 3 = 12 shows that the sheet
    // does not twist. The second pair shares a corner and gives a triangle. The circles give a
    // cone frustum of slant √(3² + 4²) = 5 and area π(5 + 2) · 5 = 35π.
    const struct {
        QRxBODY first, second;
        double area;
    } cases[] = {
        {Polyline({{0, 0, 0}, {4, 0, 0}}), Polyline({{4, 3, 0}, {0, 3, 0}}), 12},
        {Polyline({{0, 0, 0}, {4, 0, 0}}), Polyline({{0, 0, 0}, {0, 3, 0}}), 6},
        {Circle({}, kZ, 5), Circle({0, 0, 4}, -kZ, 2), 35 * kPi},
    };
    for (const auto& row : cases) {
        QRxBODY sheet;
        ASSERT_OK(qrx::create_ruled_net_surface(qrx::coedges_of(row.first)[0], qrx::coedges_of(row.second)[0],
                                                sheet));
        EXPECT_TRUE(is_sound(sheet));
        EXPECT_NEAR(area(sheet), row.area, 1e-6);
    }
}

TEST_F(Grids, DrawsOnACylinderAndUnrollsIt) {
    const QRxBODY bend = xqrx::MakeCurrency(Outline({10, 0, 0}).arc({0, 10, 0}, {0, -10, 0}).open());
    ASSERT_OK(qrx::sweep_profile_vec(bend, kZ * 4, 0));
    const QRxFACE face = qrx::faces_of(bend)[0];
    // Parameters are height and angle: 3 up and 0.4 · 10 = 4 around give a length of 5.
    GqGeNurbCurve2d slope(GqGeLineSeg2d({0, 0}, {3, 0.4}));
    QRxBODY wire;
    ASSERT_OK(qrx::make_wire_on_surface(&slope, qrx::get_surface_equation(face), wire));
    EXPECT_NEAR(length(wire), 5, 1e-4);
    GqGeLine2d endless;
    EXPECT_TRUE(FailedWith(qrx::make_wire_on_surface(&endless, qrx::get_surface_equation(face), wire),
                           0xE012018C, 2219));

    ObeVector<GqGeCurve3d*> curves;
    ASSERT_OK(qrx::cylinder_to_plane(face, EdgeAt(face, {10, 0, 2}), 12, curves));
    // Ownership of the raw curves is taken before the assertion below, which could otherwise
    // return early and leak them.
    const std::vector<std::unique_ptr<GqGeCurve3d>> owned(curves.begin(), curves.end());
    ASSERT_EQ(curves.size(), 4u);
    // The bend covers 270 degrees, and 1.5π times the radius 12 passed in, not the face's own 10,
    // gives 18π.
    EXPECT_TRUE(curves[2]->isOn({10, 18 * kPi, 2}, {1e-6, 1e-6}));
}

}  // namespace
