/*
 * Exercises the sheet metal tool bodies on small parts whose volumes and areas can be worked out
 * by hand. Helpers build plates with loop ids on their walls and an L-shaped bracket with one
 * bend, and the tests pass these to the builders and queries. Most tests take their partition and
 * modeler version from the fixture; some set a release for one scope through
 * `QRxSetModelerVersion`. Failing calls are checked too, by their error code and, for the bend
 * tool, by the bodies they must leave alone.
 */
#include <numbers>

#include "qrx/construction/assembly.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/evaluators.h"
#include "qrx/queries/adjacency.h"
#include "qrx/queries/collection.h"
#include "qrx/session/deletion.h"
#include "qrx/session/modelerVersion.h"
#include "qrx/session/partitionLookup.h"
#include "qrx/sheetmetal/bendCylinder.h"
#include "qrx/sheetmetal/bendToolBodies.h"
#include "qrx/sheetmetal/corners.h"
#include "qrx/sheetmetal/finalToolBody.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

using std::numbers::pi;
using ToolBodies = ModelTest;

// Puts the id on the side walls alone. The plates here are 2 thick, so a wall spans 2 in z and
// passes the test, while the flat top and bottom span 0 and stay without an id.
QRxBODY with_loop_id(const QRxBODY& body, unsigned short id) {
    for (const QRxFACE& face : qrx::faces_of(body)) {
        if (bounds(face).high().z() - bounds(face).low().z() > 1) qrx::CreateLoopIdAttribute(face, id);
    }
    return body;
}

QRxBODY square(unsigned short id) { return with_loop_id(Block({-10, -10, 0}, {10, 10, 2}), id); }
QRxBODY disc(unsigned short id, double radius, double x = 0) {
    return with_loop_id(Cylinder({x, 0, 0}, {x, 0, 2}, radius), id);
}

/// Thickness 2, inner radius 3 about z, width 20; the legs run 30 along -x and 40 along -y.
QRxBODY bracket() {
    // A quarter of a ring between radii 3 and 5, 20 wide: pi (25 - 9) / 4 * 20 = 80 pi. The legs
    // add 30 * 2 * 20 = 1200 and 40 * 2 * 20 = 1600, which is where the 2800 in the extraction
    // test comes from.
    const QRxBODY bend =
        Intersected(Subtracted(Cylinder({}, {0, 0, 20}, 5), Cylinder({}, {0, 0, 20}, 3)), Block(6, 6, 20));
    return United(United(bend, Block({-30, 3, 0}, {0, 5, 20})), Block({3, -40, 0}, {5, 0, 20}));
}

// The factors 0.6 and 0.8 make a 3-4-5 triangle, so the point lies exactly on the arc of the given
// radius, halfway along the width. Use 3 for the inner face and 5 for the outer one.
QRxFACE bend_face(const QRxBODY& body, double radius) {
    return FaceAt(body, {0.6 * radius, 0.8 * radius, 10});
}

TEST_F(ToolBodies, NestedLoopsMakeOneTool) {
    // Each area follows from adding outer loops and taking away their inner ones. In "island" the
    // disc of radius 6 is cut from the square and the disc of radius 3 stands alone inside it: 400
    // - 36 pi + 9 pi, in two lumps. In "overlap" the disc is centred on the square's side, so half
    // of it, 8 pi, sticks out. In "buried" the ring of loops 2 and 3 lies within the square, whose
    // own material fills its hole, so 400 remains.
    const struct {
        const char* name;
        ObeVector<QRxBODY> bodies;
        qrx::QRxLoopIdSet outer;
        std::vector<std::pair<unsigned short, qrx::QRxLoopIdSet>> inner;
        double area;
        int lumps;
    } cases[] = {
        {"alone", {square(1)}, {}, {}, 400, 1},
        {"island", {square(1), disc(2, 6), disc(3, 3)}, {1, 3}, {{1, {2}}, {2, {3}}}, 400 - 27 * pi, 2},
        {"two holes", {disc(2, 2, -5), square(1), disc(3, 3, 5)}, {1}, {{1, {2, 3}}}, 400 - 13 * pi, 1},
        {"overlap", {square(1), disc(2, 4, 10)}, {1, 2}, {}, 400 + 8 * pi, 1},
        {"buried", {square(1), disc(2, 6), disc(3, 3)}, {1, 2}, {{2, {3}}}, 400, 1},
    };
    QRxBODY tool;
    for (const auto& c : cases) {
        qrx::QRxLoopIdMap<qrx::QRxLoopIdSet> inner;
        for (const auto& entry : c.inner) inner.insert(entry);
        EXPECT_OK(qrx::BuildFinalToolBody(c.bodies, {c.outer, inner}, tool, false)) << c.name;
        // The plates are 2 thick, hence the volume is twice the area.
        EXPECT_TRUE(is_solid_of(tool, 2 * c.area)) << c.name;
        EXPECT_EQ(counts(tool).lumps, c.lumps) << c.name;
    }
    EXPECT_TRUE(FailedWith(qrx::BuildFinalToolBody({}, {}, tool, false), 0xE0120134, 706));
}

TEST_F(ToolBodies, ABendIsExtractedIntoTheGivenPartition) {
    const QRxBODY body = bracket();
    // The inner face is tried under release 8 and the outer one under release 22; either must
    // yield the whole bend, not just a skin of it.
    for (const auto& [release, radius] : {std::pair{8, 3.0}, {22, 5.0}}) {
        const qrx::QRxSetModelerVersion version(release);
        QRxBODY bend;
        ASSERT_OK(qrx::ExtractBendFromCylinder(bend_face(body, radius), bend, partition));
        EXPECT_TRUE(is_solid_of(bend, 80 * pi));
        EXPECT_EQ(qrx::PartitionOf(bend), partition);
    }
    EXPECT_TRUE(is_solid_of(body, 2800 + 80 * pi));
}

TEST_F(ToolBodies, BendMeasures) {
    const QRxBODY body = bracket();
    for (const double r : {3, 5}) {
        // `first` and `second` are the leg faces that run on from the bend face on the same side
        // of the sheet, so they sit at the same offset `r`.
        const QRxFACE face = bend_face(body, r), first = FaceAt(body, {-9, r, 9}),
                      second = FaceAt(body, {r, -9, 9});
        EXPECT_EQ(qrx::IsInnerCylinder(face), r == 3);
        double values[6] = {};
        qrx::get_cylinder_angle(first, face, second, values[0]);
        qrx::get_cylinder_angle(second, face, first, values[1]);
        // The two points differ in height as well as in angle; only the turn about the axis may
        // count.
        qrx::get_cylinder_angle(face, {r, 0, 1}, {0, r, 7}, values[2]);
        qrx::get_cylinder_angle(face, {0, r, 7}, {r, 0, 1}, values[3]);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(values[i], pi / 2, 1e-9) << i;
        // The end face of the leg does not touch the bend face, so there is no bend angle between
        // the two and the value is 0.
        qrx::get_cylinder_angle(first, face, FaceAt(body, {-30, 4, 9}), values[4]);
        EXPECT_EQ(values[4], 0);
        qrx::get_cylinder_radius(face, values[5]);
        EXPECT_NEAR(values[5], r, 1e-9);
    }
}

TEST_F(ToolBodies, TheWedgesBetweenASheetAndACutter) {
    QRxBODY body, cutter, sheet, inside, outside;
    const auto build = [&](double height, double slope) {
        // The assignments within the arguments make a fresh body, cutter and sheet for every call.
        // The sheet starts at x = -1, so its height at x is `height + slope * x`.
        return qrx::BuildBendToolbodies(
            body = Block(10, 4, 6), cutter = Block({-5, -5, 4}, {15, 9, 9}),
            sheet = Parallelogram({-1, -1, height - slope}, {12, 0, 12 * slope}, {0, 6, 0}, Sided::kSingle),
            {0, 0, 1}, inside, outside);
    };
    // The sheet rises as 3 + 0.25 x and meets the cutter's underside, z = 4, at x = 4. Below it
    // lies a wedge 4 long and 1 high, above it one 6 long and 1.5 high. Times the width of 4,
    // these are 8 outside and 18 inside.
    ASSERT_OK(build(3, 0.25));
    EXPECT_TRUE(is_solid_of(outside, 8));
    EXPECT_TRUE(is_solid_of(inside, 18));

    // Here the sheet lies flush with the cutter's underside, so neither wedge has any volume. What
    // comes back as `outside` is the 10 by 4 face between them, facing down.
    ASSERT_OK(build(4, 0));
    EXPECT_TRUE(inside.IsNULL());
    EXPECT_NEAR(area(outside), 40, 1e-9);
    EXPECT_NEAR(qrx::face_normal(qrx::faces_of(outside).at(0), GqGePoint3d()).z, -1, 1e-9);
}

TEST_F(ToolBodies, ABendToolReachesFromTheSheetThroughTheTarget) {
    for (const int release : {22, 8}) {
        const qrx::QRxSetModelerVersion version(release);
        QRxBODY target = Block({-5, -5, 4}, {7, 7, 6});
        const QRxBODY sheet = Parallelogram({-9, -9, 1}, {20, 0, 0}, {0, 20, 0}, Sided::kSingle);
        // `target` goes in as the body to reach and comes out as the tool. The 2 by 2 bend is kept
        // from the sheet at z = 1 to the target's top at z = 6, so 4 * 5 = 20.
        ASSERT_OK(qrx::getBendToolBody(Block(2, 2, 10), target, sheet, {0, 0, -1}));
        EXPECT_TRUE(is_solid_of(target, 20)) << release;
    }
}

TEST_F(ToolBodies, AFailedBendToolChangesNothing) {
    const qrx::QRxSetModelerVersion version(8);
    const QRxBODY bend = Block({0, 0, 0}, {4, 2, 2});
    QRxBODY target = Block({-2, 0, 0}, {1, 2, 2});
    const QRxBODY sheet = Parallelogram({3, -1, -1}, {0, 0, 4}, {0, 4, 0}, Sided::kSingle);
    // The sheet stands at x = 3, while the direction points to -x, away from it. The volumes and
    // the area checked below are those of the bodies as built, `target` included, although a
    // success would replace it.
    EXPECT_TRUE(FailedWith(qrx::getBendToolBody(bend, target, sheet, {-1, 0, 0}), 0xE0120155));
    EXPECT_TRUE(is_solid_of(target, 12));
    EXPECT_TRUE(is_solid_of(bend, 16));
    EXPECT_NEAR(area(sheet), 16, 1e-9);
}

TEST_F(ToolBodies, ADetailFaceStandsSquareOnItsFace) {
    const QRxBODY flat = Disk({}, {0, 0, 1}, 3, Sided::kSingle),
                  tube = Tube({}, {0, 0, 5}, 3, Sided::kSingle);
    QRxBODY strip;
    ASSERT_OK(qrx::construct_detail_face(qrx::coedges_of(flat).front(), flat, 2, strip));
    // The strip is the rim, 6 pi long, times the depth of 2. It hangs below the disk, against the
    // disk's normal.
    EXPECT_NEAR(area(strip), 12 * pi, 1e-6);
    EXPECT_NEAR(bounds(strip).low().z(), -2, 1e-6);
    ASSERT_OK(qrx::construct_detail_face(qrx::coedges_of(tube).front(), tube, 2, strip));
    // Square to the tube's wall the strip is a flat ring. It runs inwards from radius 3 to 1, so
    // pi (9 - 1) = 8 pi; outwards it would be 16 pi.
    EXPECT_NEAR(area(strip), 8 * pi, 1e-4);
    // The coedge belongs to the disk and not to the body passed with it, which must be refused.
    EXPECT_TRUE(FailedWith(
        qrx::construct_detail_face(qrx::coedges_of(flat).front(), Circle({}, {0, 0, 1}, 1), 2, strip),
        0xE0120192, 1112));
}

TEST_F(ToolBodies, CornerQueries) {
    const QRxBODY body = bracket();
    QRxFACE partner;
    // The edge is where the outer bend face runs into a leg; one thickness of 2 further in lies
    // the inner face of radius 3.
    EXPECT_OK(qrx::find_partner_face(bend_face(body, 5), EdgeAt(body, {5, 0, 9}), 2, {0, 0, -1}, partner));
    EXPECT_EQ(partner, bend_face(body, 3));

    // The cube's mid section reaches 5 * sqrt(2), about 7.07, from its centre. A disk of radius 9
    // covers it whole, one of radius 6 leaves the corners bare.
    EXPECT_TRUE(qrx::corner_drain_check(Cube(), {Disk({5, 5, 5}, {0, 0, 1}, 9)}, {}));
    EXPECT_FALSE(qrx::corner_drain_check(Cube(), {}, {Disk({5, 5, 5}, {0, 0, 1}, 6)}));

    int corner = 0;
    // An entity is found again by the address and the number together, so number 6 finds nothing.
    // Deleting the body comes last, because it must also make the tracked face unfindable.
    qrx::set_tracked_corner_entity(partner, &corner, 5);
    EXPECT_EQ(qrx::get_tracked_corner_entity(&corner, 5), partner);
    EXPECT_TRUE(qrx::get_tracked_corner_entity(&corner, 6).IsNULL());
    ASSERT_OK(qrx::delete_entity(body));
    EXPECT_TRUE(qrx::get_tracked_corner_entity(&corner, 5).IsNULL());
}

TEST_F(ToolBodies, TheFillAndDrainPreferenceIsKept) {
    EXPECT_TRUE(QRxFillDrainCornerEnabler::IsEnabled());
    // The setting is static and outlives the test. Ending on true puts back the value that the
    // first check expects.
    for (const bool on : {false, true}) {
        QRxFillDrainCornerEnabler::Enable(on);
        EXPECT_EQ(QRxFillDrainCornerEnabler::IsEnabled(), on);
    }
}

}  // namespace
}  // namespace test
