/*
 * Checks that tracking attributes follow faces and edges through modelling operations. A test
 * marks parts of the cube, then slots, unites, copies or rolls it, and counts which pieces still
 * carry the mark. The kinds differ in what they do on a copy and in whether they live in lists
 * beside the model, so the tests on history and on partition clearing also check that those lists
 * and the data behind the marks end with the model.
 */
#include "platform/gqge/matrix3d.h"
#include "qrx/attributes/faceTacking.h"
#include "qrx/attributes/operationMarks.h"
#include "qrx/attributes/quickTrack.h"
#include "qrx/attributes/tracking.h"
#include "qrx/attributes/trackingIds.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/primitives.h"
#include "qrx/session/scratchPartitions.h"
#include "tests/qrx/attributes/markedCube.h"
#include "tests/support/kernel/checker.h"

namespace {

using testing::ElementsAre;
using Tracking = test::MarkedCube;

TEST_F(Tracking, FaceIdsReachThePiecesButNotTheCopies) {
    qrx::CreateFaceTrackingAttrib(top, 7);
    Slot();
    ObeVector<QRxFACE> with, without;
    qrx::FindFacesWithAttribute(cube, 7, with, without);
    // The slot leaves ten faces: two pieces of the top with the id, and eight without, namely the
    // bottom, the four sides and the slot's two walls and floor.
    EXPECT_THAT(Counts<QRxOpFaceTrackAttribDef>(with), ElementsAre(1, 1));
    for (const QRxFACE& face : with) EXPECT_NEAR(test::area(qrx::entity_of(face)), 40, 1e-9);
    EXPECT_THAT(Counts<QRxOpFaceTrackAttribDef>(without),
                testing::AllOf(testing::SizeIs(8), testing::Each(0)));

    qrx::FindFacesWithoutAttribute(Copy(cube), without);
    // The list held eight faces from the call before, so a size of ten also shows that the finder
    // clears its output first.
    EXPECT_EQ(without.size(), 10U);
    qrx::ChangeAttributeOnFaces(cube, 7, 8);
    qrx::FindFacesWithAttribute(cube, 8, 8, with, without);
    EXPECT_EQ(with, Tops(cube));
    EXPECT_TRUE(without.empty());
}

TEST_F(Tracking, EdgeMarksFollowSplitsUntilStripped) {
    qrx::CreateEdgeTrackingAttribs(cube);
    Slot();
    ObeVector<QRxEDGE> old, fresh;
    qrx::FindEdgeTrackingAttribs(cube, &old, &fresh);
    // The slot splits the top front and top back edges, so 12 edges become 14. The fresh ones are
    // three on the front, three on the back and four along y.
    EXPECT_EQ(old.size(), 14U);
    EXPECT_EQ(fresh.size(), 10U);
    qrx::StripEdgeTrackingAttribs(cube);
    EXPECT_THAT(Counts<QRxEdgeTrackAttribDef>(old), testing::Each(0));
}

TEST_F(Tracking, AMergedFaceHasBothIdsAndTheFlagsOfBoth) {
    const QRxBODY neighbour = Neighbour();
    qrx::CreateFaceTrackingAttrib(top, 1);
    qrx::CreateExtentAttrib(top, qrx::FromExtentFace);
    qrx::CreateFaceTrackingAttrib(Tops(neighbour), 2);
    qrx::CreateExtentAttrib(Tops(neighbour)[0], qrx::ToExtentFace);
    // The cube is the blank and takes in the neighbour, so top stays a valid handle and grows to
    // 20 by 10.
    Unite(neighbour, cube);

    EXPECT_EQ(test::counts(qrx::entity_of(cube)).faces, 6);
    ASSERT_THAT(Counts<QRxOpFaceTrackAttribDef>(Tops(cube)), ElementsAre(2));
    EXPECT_NEAR(test::area(qrx::entity_of(top)), 200, 1e-9);
    qrx::ExtentEntityFlag flags{};
    EXPECT_TRUE(qrx::HasExtentAttrib(top, &flags));
    EXPECT_EQ(flags, 12);
}

TEST_F(Tracking, TheQuickListsFollowTheModelThroughRollsToItsEnd) {
    const qrx::QTHandler<QRxFaceTrackAttribDef> handler;
    { const qrx::QTHandler<QRxFaceTrackAttribDef> inner; }
    const auto tracked = [&] {
        ObeVector<QRxFACE> faces;
        qrx::find_tracked_faces(top, faces);
        return faces.size();
    };
    qrx::set_face_tracking_attrib(top, top);
    // The marks delimit the states that roll_to moves between, so each edit is closed by its own
    // mark.
    DELTA_STATE* whole = History().set_mark();
    EXPECT_EQ(tracked(), 1U);
    Slot();
    DELTA_STATE* slotted = History().set_mark();
    EXPECT_EQ(tracked(), 2U);
    History().roll_to(whole);
    EXPECT_EQ(tracked(), 1U);
    History().roll_to(slotted);
    EXPECT_EQ(tracked(), 2U);

    const QRxBODY copy = Copy(cube);
    handler.strip(cube);
    // The copy has two tracked faces of its own. Stripping the cube leaves those, and only
    // stripping the copy brings the count to zero.
    EXPECT_EQ(tracked(), 2U);
    handler.strip(copy);
    EXPECT_EQ(tracked(), 0U);
    History().abort();
    // Aborting returns to the last mark, set before the copy was made: the cube's two pieces are
    // tracked again, and the copy's are gone.
    EXPECT_EQ(tracked(), 2U);
    qrx::ClearExternalAppPartition(partition);
    EXPECT_EQ(tracked(), 0U);
}

TEST_F(Tracking, EachDatumIsDestroyedOnce) {
    // Each datum counts its own destructions.
    int kept = 0, removed = 0, refused = 0;
    const auto destroy = [](const void* datum) { ++*static_cast<int*>(const_cast<void*>(datum)); };
    qrx::set_tracking_attrib(&kept, cube, nullptr, nullptr, destroy, nullptr);
    qrx::set_tracking_attrib(&removed, top, nullptr, nullptr, destroy, nullptr);
    qrx::set_tracking_attrib(&refused, QRxENTITY(), nullptr, nullptr, destroy, nullptr);
    History().set_mark();
    qrx::remove_tracking_attrib(top);
    Slot();
    History().set_mark();
    // The removed datum is still alive here, since the history can roll back to a state that uses
    // it. The one offered to a null entity was never attached, so it is destroyed at once.
    EXPECT_EQ(std::tuple(kept, removed, refused), std::tuple(0, 0, 1));
    // The data are locals of this test, so they must be released before it returns.
    qrx::ClearExternalAppPartition(partition);
    EXPECT_EQ(std::tuple(kept, removed, refused), std::tuple(1, 1, 1));
}

TEST_F(Tracking, TackedPiecesAreReportedOnceTheyLeaveTheirSurface) {
    qrx::ATTRIB_QRX_SMFaceTacking_Reset();
    qrx::ATTRIB_QRX_SMFaceTacking_SetUniqueness(qrx::entity_of(top), true, 0);
    Slot();
    const ObeVector<QRxFACE> pieces = Tops(cube);
    ObeVector<QRxENTITY> faces(pieces.begin(), pieces.end()), apart;
    ASSERT_EQ(faces.size(), 2U);
    for (const QRxENTITY& face : faces) {
        EXPECT_EQ(qrx::ATTRIB_QRX_SMFaceTacking_GetIndex(qrx::entity_of(face)), 1U);
        EXPECT_FALSE(qrx::ATTRIB_QRX_SMFaceTacking_IsUnique(qrx::entity_of(face)));
    }
    qrx::ATTRIB_QRX_SMFaceTacking_GetNonUniqueFaces(faces, apart);
    EXPECT_TRUE(apart.empty());

    const QRxBODY lifted = Copy(cube);
    // The list now mixes a piece at z = 10 with one from the copy, which the translation puts at z
    // = 11. They no longer share a plane, so both are reported, not just the one that moved.
    faces[1] = Tops(lifted)[1];
    ASSERT_OK(qrx::transform_body(GqGeMatrix3d::translation({0, 0, 1}), lifted));
    qrx::ATTRIB_QRX_SMFaceTacking_GetNonUniqueFaces(faces, apart);
    EXPECT_EQ(apart, faces);
}

TEST_F(Tracking, ASheetGetsItsNotedOrientationBack) {
    const QRxFACE disk = qrx::make_planar_disk({0, 0, 0}, {0, 0, 1}, 2, partition, true);
    const FACE* face = xqrx::GetPointer(disk);
    const QRxBODY sheet = xqrx::MakeCurrency(VEK::body_of(face));
    // The sense is noted before the body is reversed. The same FACE is read throughout, so the
    // last check shows that the validation turned it back in place.
    const bool sense = face->reversed();
    qrx::put_face_orientation_info_on_surface_body(sheet);
    EXPECT_TRUE(face->double_sided());
    ASSERT_OK(qrx::reverse_body(sheet));
    qrx::validate_face_orientation_info_on_surface_body(sheet);
    EXPECT_FALSE(face->double_sided());
    EXPECT_EQ(face->reversed(), sense);
}

}  // namespace
