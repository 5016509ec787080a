/*
 * Checks the text reports about bodies, and a set of body utilities, against small shapes whose
 * results can be worked out by hand. The report tests have a function write to a path, then read
 * that file back and compare parts of its text. The utility tests edit or build bodies and compare
 * face, edge and vertex counts, volumes or error codes. Journal settings outlast a call, so the
 * test that changes them puts them back.
 */
#include <fstream>
#include <sstream>

#include "platform/gqge/plane.h"
#include "platform/os/paths.h"
#include "platform/vek/api/exchangeId.h"
#include "platform/vek/api/splineForms.h"
#include "platform/vek/model/topology.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/bodyUtilities.h"
#include "qrx/construction/imprinting.h"
#include "qrx/construction/kernelGeometry.h"
#include "qrx/dump/debugReports.h"
#include "qrx/dump/debugText.h"
#include "qrx/queries/boxes.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/debugSwitches.h"
#include "qrx/session/importIds.h"
#include "qrx/session/mark.h"
#include "qrx/session/transactablePartition.h"
#include "tests/support/host/document.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

using namespace qrx;
using testing::EndsWith;
using testing::HasSubstr;
using xqrx::GetPointer;

class Reports : public ModelTest {
protected:
    // Reads the whole file anew on each call, so call it after the report under test has finished.
    // The path is kept in drive-letter form and converted only here, because the report functions
    // take it unconverted.
    std::string Written() const {
        return (std::stringstream() << std::ifstream(os::native_path(path)).rdbuf()).str();
    }

    const std::string path = "C:/Temp/report.txt";
    std::string used;
};

TEST_F(Reports, EntityTexts) {
    // Coordinates carry four decimals: -0.000009 prints as 0.0000 without a minus sign, and
    // 0.00005 rounds up to 0.0001. The upper y is -2.5 + 6.5 = 4.
    EXPECT_EQ(
        debug_entity(faces_of(Parallelogram({-0.000009, -2.5, 0.00005}, {3, 0, 0}, {0, 6.5, 0})).front()),
        "FACE [0.0000,-2.5000,0.0001][3.0000,4.0000,0.0001] : \n");
    // The circle of radius 1 around (1,2,3) lies flat in z, so its box runs from 0 to 2 in x and
    // from 1 to 3 in y, with no height.
    EXPECT_THAT(debug_entity(edges_of(Circle({1, 2, 3}, {0, 0, 1}, 1)).front()),
                testing::StartsWith("EDGE[0.0000,1.0000,3.0000][2.0000,3.0000,3.0000] : \n\telliptical "
                                    "\n\tcenter = [1.0000,2.0000,3.0000]\n"));
    // A body is neither a face nor an edge and yields an empty text.
    EXPECT_EQ(debug_entity(Cube()), "");
}

TEST_F(Reports, ReportsDescribeTheirEntity) {
    // The sphere has the cylinder's radius and sits at its upper end, so the two surfaces meet
    // tangentially at z = 5 and that edge is smooth. At z = 0 the side meets the flat base at a
    // right angle, which gives G0.
    const QRxBODY capsule = United(Cylinder({}, {0, 0, 5}, 2), Sphere({0, 0, 5}, 2));
    ASSERT_TRUE(DebugBody(EdgeAt(capsule, {0, 2, 5}), path, used, false));
    EXPECT_EQ(used, path);
    EXPECT_THAT(Written(), HasSubstr("Edge's MID point is G1 (smooth)"));
    ASSERT_TRUE(DebugBody(EdgeAt(capsule, {0, 2, 0}), path, used, false));
    EXPECT_THAT(Written(),
                HasSubstr("END point is G0\n\tDot Product of cross surface vectors at that point = "));
    ASSERT_TRUE(DebugBody(capsule, path, used, false));
    EXPECT_THAT(Written(), AllOf(HasSubstr("sphere radius 2"), HasSubstr("Passivation Id = 5")));
    // A null entity is not a failure: the report is still written and says so. A file that cannot
    // be created, as in the partition report below, does return false.
    ASSERT_TRUE(DebugEntity({}, path, used, true));
    EXPECT_THAT(Written(), EndsWith("\n\nENTITY is nullptr!\n"));
    EXPECT_FALSE(DebugPartition(partition, "/nonexistent/report.txt", used, false));
    EXPECT_TRUE(check_history_stream_errors(partition));
}

TEST_F(Reports, SanityCheckNamesTheBadBodies) {
    const QRxBODY dented = Cube();
    // Moving a vertex to (1,1,1) takes it off the edges that end there, which makes the body
    // invalid while its topology stays whole.
    GetPointer(vertices_of(dented).front())->set_coords({1, 1, 1});
    ASSERT_TRUE(kapi_set_datax_id(GetPointer(dented), {"part", "abc//def"}).ok());
    // Five bodies are checked and two are bad: in the second component the dented cube at index 1
    // and the null body at index 2, counted from zero. The rectangle is an open sheet and is
    // listed as a surface, but not counted as bad. Of the id abc//def the summary prints only the
    // part before the slashes.
    const ComponentBodies components{{"good", {Cube(), Rectangle(1, 1)}},
                                     {"worn", {Cube(), dented, QRxBODY()}}};
    EXPECT_FALSE(BodySanityCheck(components, path, used, false, 4, 1, 0));
    EXPECT_THAT(Written(), HasSubstr("good (Body 1) - Surface\n"));
    EXPECT_THAT(Written(), EndsWith("Checked Bodies: 5\nBad Body count: 2\n\nComponents with Bad Bodies:\n"
                                    "worn => [Bodies: 1 2 ]\n      [Body DXID: abc ? ]\n"));
}

TEST_F(Reports, ChecksumsTellBodiesApart) {
    std::string plate, same, moved, difference;
    // The plate is built anew for each checksum, so equality must come from the shape and not from
    // the identity of the body.
    ASSERT_OK(entity_checksum(DrilledPlate(), plate, false));
    ASSERT_OK(entity_checksum(DrilledPlate(), same, true));
    const QRxBODY body = DrilledPlate();
    ASSERT_OK(translate_body({0, 0, 1}, body));
    ASSERT_OK(entity_checksum(body, moved, false));

    bool equal = false;
    // The result code tells whether the texts could be compared, and the flag tells whether they
    // match. A plate moved by 1 in z compares without error but unequal, with z 5 against 6; a
    // text that is no checksum is an error.
    EXPECT_TRUE(compare_entity_checksums(plate.c_str(), same.c_str(), 0, equal, difference).IsOk() && equal);
    EXPECT_TRUE(compare_entity_checksums(plate.c_str(), moved.c_str(), 0, equal, difference).IsOk() &&
                !equal);
    EXPECT_EQ(difference, "z: 5 and 6\n");
    EXPECT_TRUE(compare_entity_checksums(plate.c_str(), "junk", 0, equal, difference).IsError());
}

TEST_F(Reports, JournalListsTheCallsThatPassItsFilter) {
    set_journal_path(path);
    // An unclosed parenthesis is not a valid pattern and is refused. The filter is set before the
    // journal is switched on, so no unfiltered call gets into the file.
    EXPECT_FALSE(set_journal_filter("(", false));
    ASSERT_TRUE(set_journal_filter("BOOLEAN", false));
    set_journal_flag(true);
    DrilledPlate();
    // Switches the journal off and empties the filter, because both would otherwise stay in force
    // for later tests.
    set_journal_flag(false);
    set_journal_filter("", false);
    EXPECT_EQ(Written(), "VEK::KAPI_BOOLEAN::do_full_boolean -> 0\n");
}

using Utilities = ModelTest;

TEST_F(Utilities, ImportIdsAreCutAtSlashesAndToTheirBuffers) {
    const QRxBODY body = Cube();
    bool done = true;
    // Replacing the id of a body that has none succeeds but reports that nothing was done, so an
    // id is attached before the cases run.
    EXPECT_TRUE(replace_import_attribute(body, "name", "id", done).IsOk() && !done);
    ASSERT_TRUE(kapi_set_datax_id(GetPointer(body), {"old", "old"}).ok());
    // Each row holds the given id and its expected first and second parts. Leading and repeated
    // slashes are skipped, further parts are ignored and a missing part reads as unknown:
    // //abc//def/ghi gives abc and def.
    const char* const cases[][3] = {{"//abc//def/ghi", "abc", "def"},
                                    {"abc", "abc", "unknown"},
                                    {"", "unknown", "unknown"},
                                    {"abcdefghij/k", "abcdefg", "k"}};
    for (const auto& [given, first, second] : cases) {
        ASSERT_OK(replace_import_attribute(body, "name", given, done));
        // The buffers are small on purpose. Two characters and the terminator fit into the first,
        // so name becomes na; seven fit into the second, so abcdefghij becomes abcdefg while
        // unknown just fits.
        char name[3], id[8];
        ASSERT_OK(get_import_attribute(body, name, sizeof name, id, sizeof id, done));
        EXPECT_STREQ(name, "na");
        EXPECT_STREQ(id, first);
        ASSERT_OK(get_import_attribute_entname(body, name, sizeof name, id, sizeof id, done));
        EXPECT_STREQ(id, second);
    }
}

TEST_F(Utilities, AffectedFacesOfADrilling) {
    Document document;
    document.Transact([&] {
        const ObeRef<QRxTransactablePartition> history = document.Make<QRxTransactablePartition>(
            true, true, true, false, false, nullptr, true, true, true);
        // The block and the cut have to be recorded in the partition that hands out the mark, so
        // it is made active before either is built.
        const QRxSetActivePartition scope(history);
        const QRxBODY block = Block(10, 20, 30);
        // Taken after the block exists, so that only the drilling counts as a change.
        const QRxMark mark = history->GetMark(false);
        // The cylinder runs from z = -1 to 31 through a block 30 high. It changes the top and
        // bottom faces, creates one wall for the hole and deletes no face.
        Subtracted(block, Cylinder({5, 10, -1}, {5, 10, 31}, 3));
        ObeVector<QRxFACE> deleted, changed, created;
        ASSERT_OK(get_affected_faces(mark, deleted, changed, created));
        EXPECT_EQ(std::tuple(deleted.size(), changed.size(), created.size()), std::tuple(0u, 2u, 1u));
        EXPECT_TRUE(get_affected_faces(QRxMark(), deleted, changed, created).IsError());
    });
}

TEST_F(Utilities, WiresSheetsAndSlits) {
    const QRxBODY cube = Cube();
    // The path lies inside the top face and touches none of its sides, so its two edges dangle
    // there: 4 + 2 = 6. Removing them has to restore the plain cube with 6 faces, 12 edges and 8
    // vertices.
    ASSERT_OK(imprint_body(cube, Polyline({{2, 2, 10}, {5, 2, 10}, {5, 5, 10}})));
    const QRxFACE top = FaceAt(cube, {1, 1, 10});
    ASSERT_EQ(edges_of(top).size(), 6u);
    ASSERT_OK(remove_dangling_edges_from_face(top));
    EXPECT_EQ(counts(cube), (Counts{6, 12, 8}));
    EXPECT_TRUE(is_solid_of(cube, 1000));

    // The move is set as the body's transform. The wire's centre at z = 10 + 5 = 15 shows that the
    // copied edges take it into account.
    set_transform(cube, GqGeMatrix3d::translation({0, 0, 5}));
    ObeVector<QRxEDGE> edges = edges_of(top);
    QRxBODY wire;
    ASSERT_OK(create_wire_body_duplicating_original_edges(edges, wire, partition));
    EXPECT_TRUE(get_centroid_box(wire) == GqGePoint3d(5, 5, 15));
    // One null edge among valid ones makes the whole call fail.
    edges.emplace_back();
    EXPECT_TRUE(
        FailedWith(create_wire_body_duplicating_original_edges(edges, wire, partition), 0xE0120177, 2030));

    // The normal is tilted but already of unit length, 0.36 + 0.64 = 1, so it can be compared
    // directly with the normal of the new face.
    const GqGePlane plane({1, 2, 3}, GqGeVector3d(0, 0.6, 0.8));
    EXPECT_TRUE(plane_normal(faces_of(make_body_from_plane(partition, plane)).front()) == plane.normal());
}

TEST_F(Utilities, StitchingSortsSolidsFromSheets) {
    // The sides span a box with a volume of 2 * 3 * 4 = 24.
    const GqGeVector3d sides[] = {{2, 0, 0}, {0, 3, 0}, {0, 0, 4}};
    for (const Sided sided : {Sided::kSingle, Sided::kDouble}) {
        // The disk lies far from the box and can join nothing, so it has to come out as the single
        // open sheet.
        ObeVector<QRxBODY> sheets{Disk({50, 0, 0}, sides[2], 1, sided)}, open, solid;
        for (int i = 0; i < 3; ++i) {
            // For each direction, two equal rectangles spanned by the other two sides, one at the
            // origin and one shifted along that direction. Both face the same way, so one of each
            // pair faces into the box and stitching has to sort out the orientation.
            for (const GqGePoint3d& corner : {GqGePoint3d(), GqGePoint3d() + sides[i]})
                sheets.push_back(Parallelogram(corner, sides[(i + 1) % 3], sides[(i + 2) % 3], sided));
        }
        SCOPED_TRACE(int(sided));
        ASSERT_OK(StitchSurfaces(sheets, open, solid, partition));
        ASSERT_EQ(open.size(), 1u);
        ASSERT_EQ(solid.size(), 1u);
        EXPECT_TRUE(is_solid_of(solid.front(), 24));
        EXPECT_EQ(counts(open.front()), (Counts{1, 1, 1}));
        EXPECT_TRUE(BodyAutoHeal(solid.front()) && is_solid_of(solid.front(), 24));
    }
    EXPECT_FALSE(BodyAutoHeal({}));
}

TEST_F(Utilities, SimplifyingTouchesOnlyTheGivenEntity) {
    const QRxBODY cube = Cube();
    KAPI_APPROX_BODY splines(GetPointer(cube));
    // Turns the planes of the cube into splines, so that there is something to simplify.
    splines.set_convert_analytics_to_splines(true);
    ASSERT_TRUE(splines.approx().ok());
    const auto planes = [&] {
        return std::ranges::count_if(faces_of(cube), [](const QRxFACE& face) { return is_PlanarFace(face); });
    };
    ASSERT_OK(simplify_single_entity(cube, false, true, 1e-4));
    EXPECT_EQ(planes(), 0);
    // Given a single face, the call makes just that face planar again: 1 of 6, with the cube still
    // a solid of volume 1000.
    ASSERT_OK(simplify_single_entity(faces_of(cube).front(), true, true, 1e-4));
    EXPECT_EQ(planes(), 1);
    EXPECT_TRUE(is_solid_of(cube, 1000));
}

}  // namespace
}  // namespace test
