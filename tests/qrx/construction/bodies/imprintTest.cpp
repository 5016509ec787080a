/*
 * Checks how outlines are imprinted on bodies and how QRxTrim cuts sheets. The imprint tests build
 * small shapes, run one or more edits and compare counts, areas and volumes with values worked out
 * by hand; an edit reaches a body even through a const handle. QRxTrim needs its calls in order:
 * blanks and tools are set, computePreSelection forms face groups, and computePostSelection
 * removes the chosen ones.
 */
#include "platform/gqge/plane.h"
#include "platform/vek/model/namedAttrib.h"
#include "qrx/Shape/trim.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/faceEdits.h"
#include "qrx/construction/imprinting.h"
#include "qrx/construction/markThrough.h"
#include "qrx/queries/picking.h"
#include "tests/qrx/construction/bodies/expectations.h"

namespace test {
namespace {

using Imprints = ModelTest;
using Trims = ModelTest;

TEST_F(Imprints, OverlapsArePairedOnCopies) {
    // The boss stands on the cube's top, so the overlap is its base disk of radius 2, with an area
    // of 4 pi.
    const QRxBODY base = Cube(), boss = Cylinder({5, 5, 10}, {5, 5, 14}, 2);
    QRxBODY first, second;
    ObeVector<QRxFACE> firstFaces, secondFaces;
    ObeVector<QRxEDGE> firstEdges, secondEdges;
    ASSERT_OK(qrx::imprint_bodies(partition, base, boss, false, first, second, firstFaces, secondFaces,
                                  firstEdges, secondEdges, nullptr));
    // The inputs must stay unsplit: the cube keeps 6 faces, while its copy has 7 because the top
    // is cut into a disk and the rest.
    EXPECT_EQ(counts(base).faces, 6);
    EXPECT_EQ(counts(first).faces, 7);
    ASSERT_EQ(firstFaces.size(), 1u);
    EXPECT_TRUE(HasArea(firstFaces[0], 4 * kPi));
    EXPECT_EQ(secondFaces.at(0), FaceAt(second, {5, 5, 10}));
    EXPECT_EQ(secondEdges.size(), 1u);
}

TEST_F(Imprints, PlanesWiresAndBodiesLeaveMarksThatMergeAway) {
    QRxBODY shaft = Cylinder({}, {0, 0, 8}, 3);
    ObeVector<QRxFACE> side{FaceAt(shaft, {3, 0, 1})};
    ObeVector<QRxEDGE> edges;
    // The plane y = 0 holds the axis, so it meets the side in two lines, at x = 3 and x = -3. With
    // both rims halved that makes 6 edges on 4 vertices; Counts lists faces, edges and vertices in
    // that order.
    ASSERT_OK(qrx::imprint_faces(shaft, GqGePlane({0, 0, 0}, GqGeVector3d::kYAxis), side, edges));
    EXPECT_EQ(edges.size(), 2u);
    EXPECT_EQ(counts(shaft), (Counts{4, 6, 4}));
    // The circle crosses both halves of the side, taking the faces from 4 to 6. The ball centred
    // on the top cap then adds a seventh, a disk of radius 1.
    ASSERT_OK(qrx::selectively_imprint_wirebody(Circle({0, 0, 4}, {0, 0, 1}, 3), shaft, false, false, 1e-6));
    EXPECT_EQ(counts(shaft).faces, 6);
    const QRxBODY ball = Sphere({0, 0, 8}, 1);
    ASSERT_OK(qrx::imprint_body(ball, shaft));
    EXPECT_EQ(counts(ball).faces, 2);
    EXPECT_EQ(counts(shaft).faces, 7);

    ASSERT_OK(qrx::merge_faces(shaft));
    EXPECT_TRUE(is_solid_of(shaft, 72 * kPi));
    EXPECT_EQ(counts(shaft), (Counts{3, 2, 2}));
}

TEST_F(Imprints, BodiesStaySoundWhereTheirCurvesAreApproximateOrPassAPole) {
    const QRxBODY bored = Subtracted(Sphere({2, -1, 0}, 4), Cylinder({0, -3, -2}, {0, 0, -2}, 2));
    const QRxBODY ball = Sphere({0, -2, -2}, 3);
    const double before = volume(bored);
    ASSERT_OK(qrx::imprint_body(ball, bored));
    EXPECT_TRUE(is_solid_of(bored, before));
    EXPECT_TRUE(is_solid_of(ball, 36 * kPi));
}

TEST_F(Imprints, AnEndlessPlaneYieldsItsBoundedPieces) {
    QRxFACE outside;
    QRxBODY plane, section;
    ASSERT_OK(qrx::make_unbounded_planar_face(GqGePlane({0, 0, 4}, GqGeVector3d::kZAxis), true, outside,
                                              plane, partition));
    const QRxBODY plate = DrilledPlate();
    // The plane cuts the plate's four sides and the wall of its hole, so 7 faces become 12. The
    // plane itself is split into the plate's section, the disk in the hole and the endless rest;
    // the circle below adds a fourth face.
    ASSERT_OK(qrx::imprint_body(plate, plane));
    EXPECT_EQ(counts(plate).faces, 12);
    ASSERT_OK(qrx::selectively_imprint_wirebody(Circle({-90, 0, 4}, {0, 0, 1}, 2), plane, false, false, 0));
    EXPECT_EQ(counts(plane).faces, 4);
    EXPECT_TRUE(HasArea(qrx::find_face_at_point(plane, {-90, 0, 4}, 1e-6), 4 * kPi));
    ASSERT_OK(qrx::unhookFace(qrx::find_face_at_point(plane, {1, 1, 4}, 1e-6), section, {}));
    EXPECT_TRUE(HasArea(section, 1200 - 25 * kPi));
}

TEST_F(Imprints, SheetsAreJoinedAlongTheirImprints) {
    const QRxBODY floor = Rectangle(10, 10, Sided::kSingle);
    // The tube joins floor and adds 2 pi * 2 * 3 = 12 pi. Its foot and the imprinted circle must
    // become one shared edge, or there would be 7 edges instead of 6.
    ASSERT_OK(qrx::imprint_stitch_bodies(floor, Tube({5, 5, 0}, {5, 5, 3}, 2, Sided::kSingle)));
    EXPECT_TRUE(HasArea(floor, 100 + 12 * kPi));
    EXPECT_EQ(counts(floor), (Counts{3, 6, 6}));
}

TEST_F(Imprints, WiresAreFoundOnBodiesAndFaces) {
    const QRxBODY cube = Cube();
    const QRxFACE top = FaceAt(cube, {5, 5, 10});
    bool on = false;
    ASSERT_OK(qrx::is_wire_on_Body(Circle({5, 5, 10}, {0, 0, 1}, 2), cube, on));
    EXPECT_TRUE(on);
    ASSERT_OK(qrx::is_wire_on_surface(Circle({5, 5, 11}, {0, 0, 1}, 2), top, on));
    EXPECT_FALSE(on);
    for (const double radius : {2.0, 6.0}) {
        ASSERT_OK(qrx::is_wire_on_surface_interior_to_face(Circle({5, 5, 10}, {0, 0, 1}, radius), top, on));
        EXPECT_EQ(on, radius < 5);
    }
}

TEST_F(Imprints, ABodyIsSplitWhereItCrossesItself) {
    for (const bool byPair : {false, true}) {
        const QRxBODY body = Combined({Cube(), Cylinder({5, 5, -2}, {5, 5, 12}, 2)});
        QRxImprintFaceInts crossings(body, partition, 1e-6);
        // With a null second face the cylinder's wall is tried against the rest of the body, which
        // finds the circles at z = 0 and z = 10. Naming the bottom face finds just the first.
        EXPECT_OK(crossings.add_intersecting_face_pair(FaceAt(body, {7, 5, 5}),
                                                       byPair ? FaceAt(body, {1, 1, 0}) : QRxFACE()));
        ASSERT_OK(crossings.compute());
        EXPECT_EQ(crossings.get_intersection_edges().size(), byPair ? 1u : 2u);
        int groups = 0;
        ASSERT_OK(crossings.get_num_face_groups(groups));
        // A group is a set of faces connected without crossing a found edge. Two circles leave the
        // cube's outside, two disks, the wall between them and two capped ends; one circle leaves
        // the cube, one disk and two parts of the cylinder.
        EXPECT_EQ(groups, byPair ? 4 : 6);
        ObeVector<QRxFACE> faces;
        ASSERT_OK(crossings.get_face_group(0, faces));
        EXPECT_EQ(faces.size(), 6u);
    }
}

TEST_F(Trims, ASheetLosesTheGroupThatIsChosen) {
    const QRxBODY sheet = Rectangle(40, 30), tool = Tube({20, 15, -5}, {20, 15, 5}, 5);
    QRxTrim trim(partition, nullptr);
    trim.SetBlankBodies({sheet});
    EXPECT_TRUE(FailedWith(trim.computePreSelection(), 0xE01201C3));
    trim.SetToolBodies({tool});
    ASSERT_OK(trim.computePreSelection());
    ASSERT_EQ(trim.GetNumOfFaceGroups(), 2);
    const QRxFACE disk = FaceAt(sheet, {20, 15, 0});
    const int inner = trim.GetFaceGroupForFace(disk);
    ObeVector<QRxEDGE> cuts;
    trim.GetIntersectionEdgesInFaceGroup(inner, cuts);
    ASSERT_EQ(cuts.size(), 1u);
    for (COEDGE* coedge : GetPointer(cuts[0])->coedges()) {
        EXPECT_EQ(trim.GetHalfSpaceContainment(MakeCurrency(coedge), tool),
                  coedge->face() == GetPointer(disk) ? QRxTrim::kInside : QRxTrim::kOutside);
        EXPECT_EQ(trim.GetHalfSpaceContainment(MakeCurrency(coedge), sheet), QRxTrim::kUnrelated);
    }

    // Groups are numbered from 0, so 2 is past the end, and one bad index spoils the whole choice.
    // The failed calls must leave the trim usable, as the valid one follows without a new
    // pre-selection.
    EXPECT_TRUE(FailedWith(trim.computePostSelection({inner, 2}), 0xE0120198));
    EXPECT_TRUE(FailedWith(trim.computePostSelection({-1}), 0xE0120198));
    EXPECT_TRUE(FailedWith(trim.computePostSelection({}), 0xE01201C1));
    ASSERT_OK(trim.computePostSelection({inner}));
    EXPECT_TRUE(HasArea(sheet, 1200 - 25 * kPi));
    EXPECT_TRUE(HasArea(tool, 100 * kPi));
}

TEST_F(Trims, CutsThatDivideNothingGoUnlessTheyAreKept) {
    for (const bool noMerge : {false, true}) {
        const QRxBODY sheet = Rectangle(40, 30);
        QRxTrim trim(partition, nullptr);
        trim.SetBlankBodies({sheet});
        // The disk stands clear of the sheet and cuts it at x = 10 only because its plane is
        // extended; the polyline cuts it at y = 20.
        trim.SetToolBodies({Disk({10, 50, 9}, {1, 0, 0}, 1), Polyline({{0, 20, 0}, {40, 20, 0}})});
        trim.SetExtendAnalyticFaces(true);
        trim.SetNoMerge(noMerge);
        ASSERT_OK(trim.computePreSelection());
        EXPECT_EQ(trim.GetNumOfFaceGroups(), 4);
        EXPECT_EQ(trim.GetNewToolBodies().size(), 1u);
        // The chosen group is 10 by 20, which leaves 1200 - 200 = 1000. The remaining L is three
        // rectangles when the cuts are kept, or one face with 6 corners when they are merged.
        ASSERT_OK(trim.computePostSelection({trim.GetFaceGroupForFace(FaceAt(sheet, {1, 1, 0}))}));
        EXPECT_TRUE(HasArea(sheet, 1000));
        EXPECT_EQ(counts(sheet), noMerge ? (Counts{3, 10, 8}) : (Counts{1, 6, 6}));
    }
}

TEST_F(Trims, AMarkKeepsWhatLiesInTheToolAndReachesAMarkedEdge) {
    const auto strip = [](double y, bool marked) {
        const QRxBODY sheet = Parallelogram({5, y, 5}, {10, 0, 0}, {0, 1, 0});
        if (marked)
            VEK::attach<ATTRIB_GEN_NAME>(GetPointer(EdgeAt(sheet, {5, y + 0.5, 5})), "VLMA_MARK_COPY");
        return sheet;
    };
    const QRxBODY tool = Cube();
    QRxTrim trim(partition, nullptr);
    QRxBODY marked;
    // Each strip runs from x = 5 to x = 15, so half of it lies in the cube and its marked edge is
    // the short one inside. The two marked strips keep 5 by 1 each, hence 10, and the unmarked one
    // adds nothing.
    ASSERT_OK(qrx::build_mark_through_toolbody(Combined({strip(1, true), strip(3, false), strip(5, true)}),
                                               trim, tool, false, marked));
    EXPECT_TRUE(HasArea(marked, 10));
    EXPECT_TRUE(is_solid_of(tool, 1000));

    // A marked strip clear of the tool is no error: the call succeeds, replaces the earlier body
    // in marked with null and uses up its input.
    const QRxBODY beside = strip(20, true);
    ASSERT_OK(qrx::build_mark_through_toolbody(beside, trim, tool, false, marked));
    EXPECT_TRUE(marked.IsNULL());
    EXPECT_FALSE(GetPointer(beside)->alive());
}

}  // namespace
}  // namespace test
