/*
 * Moves faces, replaces them by other surfaces and extracts mid-surfaces, then measures the
 * resulting bodies against closed-form volumes and areas. A face is picked by a point lying on it,
 * and handles taken before an edit are compared with those found afterwards, which tells an edit
 * in place from a rebuild that merely looks the same. Some tests provoke failures first and
 * measure the body next, so the measurement also shows that the failed calls left no trace.
 */
#include "platform/vek/api/attrib.h"
#include "qrx/Shape/midSurface.h"
#include "qrx/Shape/moveFace.h"
#include "qrx/Shape/replaceFace.h"
#include "qrx/queries/collection.h"
#include "tests/qrx/Shape/localOps/parts.h"

namespace test {
namespace {

using testing::ElementsAre;
using FaceEdits = ModelTest;

HuxResult move(const ObeVector<QRxFACE>& faces, const GqGeMatrix3d& matrix, QRxTagManager* tags = nullptr) {
    QRxMoveFace operation(tags);
    operation.set_face_set(faces);
    operation.set_matrix(matrix);
    return operation.compute();
}

ObeVector<QRxEDGE> edges_of(const QRxBODY& body) {
    ObeVector<QRxEDGE> edges;
    qrx::get_all_edges(body, edges);
    return edges;
}

TEST_F(FaceEdits, MoveKeepsEveryEntityAndItsAttributes) {
    const QRxBODY body = HoledBox();
    const auto faces = Faces(body);
    const auto edges = edges_of(body);
    const QRxFACE top = FaceAt(body, kTop), wall = FaceAt(body, kHoleWall);
    for (const QRxFACE& face : faces)
        ASSERT_TRUE(KAPI_GENERIC_NAMED_ATTRIB::add(xqrx::GetPointer(QRxENTITY(face)), "name", {}).ok());

    RecordingTagManager tags(QRxTagManager::kAnnotationAgent);
    ASSERT_OK(move({top}, GqGeMatrix3d::translation({0, 0, 5}), &tags));
    EXPECT_THAT(tags.FacesFrom(top), ElementsAre(top));
    ASSERT_OK(move({wall}, GqGeMatrix3d::translation({7, 0, 0})));

    EXPECT_TRUE(is_solid_of(body, 25 * (1200 - 25 * kPi)));
    // The hole's axis has gone from x = 20 to 27, so its wall passes through x = 32. The height z
    // = 24 lies on the wall because the top was raised to 25 first.
    EXPECT_EQ(FaceAt(body, {32, 15, 24}), wall);
    EXPECT_EQ(Faces(body), faces);
    EXPECT_THAT(edges_of(body), testing::UnorderedElementsAreArray(edges));
    for (const QRxFACE& face : faces)
        EXPECT_TRUE(VEK::find_named_attrib(xqrx::GetPointer(QRxENTITY(face)), "name"));
}

TEST_F(FaceEdits, MoveFollowsPlacedBodiesAndChangesTopology) {
    const QRxBODY body = HoledBox();
    const QRxFACE wall = FaceAt(body, kHoleWall);
    // Placed shifts the body itself and returns the same handle, so the wall that stood at x = 25
    // is picked at 125 and the shift stays in force for the checks below.
    ASSERT_OK(
        move({FaceAt(Placed(body, {100, 0, 0}), {125, 15, 10})}, GqGeMatrix3d::translation({20, 0, 0})));
    // The axis moves from x = 20 to 40, onto the side plane, which leaves half of the hole, 250
    // pi, inside the box. Its far wall is then at 35, or 135 with the shift.
    EXPECT_TRUE(is_solid_of(body, 24000 - 250 * kPi));
    EXPECT_EQ(FaceAt(body, {135, 15, 10}), wall);
    // The half hole splits the right side in two and keeps its own wall, giving 8 faces. Top and
    // bottom each gain two edges and two vertices, and two upright edges join them.
    EXPECT_EQ(counts(body), (Counts{8, 18, 12}));
}

TEST_F(FaceEdits, FailedMoveChangesNothing) {
    const QRxBODY body = HoledBox();
    const auto faces = Faces(body);
    const QRxFACE top = FaceAt(body, kTop);
    GqGeMatrix3d stretch;
    stretch.entry[1][1] = 2;
    EXPECT_TRUE(FailedWith(move({}, {}), 0xE0120186));
    EXPECT_TRUE(FailedWith(move({top}, GqGeMatrix3d::scaling(2)), 0xE0120186));
    EXPECT_TRUE(FailedWith(move({top}, stretch), 0xE0120186));
    // A mirror keeps lengths but reverses handedness. It gets the code of the collapsing move
    // below, not the one that the scaling matrices get.
    GqGeMatrix3d mirror;
    mirror.entry[0][0] = -1;
    EXPECT_TRUE(FailedWith(move({top}, mirror), 0xE0120187));
    // Lowering the top by the full height of 20 would bring it onto the bottom and leave no
    // volume.
    EXPECT_TRUE(FailedWith(move({top}, GqGeMatrix3d::translation({0, 0, -20})), 0xE0120187));
    EXPECT_TRUE(is_solid_of(body, 24000 - 500 * kPi));
    EXPECT_EQ(Faces(body), faces);
}

/// A small face of the plane z = 20 + x / 4.
ObeVector<QRxFACE> slope() { return Faces(Parallelogram({0, 0, 20}, {0, 1, 0}, {4, 0, 1})); }

TEST_F(FaceEdits, BothReplacementsTakeTheToolsSurface) {
    QRxBODY body = Box();
    auto incoming = slope();
    auto outgoing = FacesAt(body, {kTop});
    RecordingTagManager stages(QRxTagManager::kOldAnnotations);
    QRxReplaceFace legacy(&stages);
    legacy.SetPartition(partition);
    ASSERT_TRUE(legacy.SetBlankBody(body) && legacy.AddOutgoingFaces(outgoing) &&
                legacy.AddIncomingFaces(incoming));
    ASSERT_OK(legacy.compute_3phases());
    // The plane climbs from 20 at x = 0 to 30 at x = 40, a mean height of 25 over the plan of
    // 1200. The tool face itself is far smaller than the top, so its surface has to be extended.
    EXPECT_TRUE(is_solid_of(body, 30000));
    EXPECT_THAT(stages.calls, ElementsAre("On", "Stage1", "Get", "Annotations", "Off", "On", "Stage3", "Get",
                                          "Annotations", "Off"));

    body = HoledBox();
    outgoing = FacesAt(body, {kTop});
    RecordingTagManager tags(QRxTagManager::kSDKTracking);
    QRxKapiReplaceFace replace(&tags);
    replace.SetPartition(partition);
    ASSERT_OK(replace.AddIncomingFaces(incoming));
    ASSERT_OK(replace.AddOutgoingFaces(outgoing));
    ASSERT_OK(replace.Compute());
    EXPECT_TRUE(is_solid_of(body, 25 * (1200 - 25 * kPi)));
    EXPECT_THAT(tags.FacesFrom(outgoing[0]), ElementsAre(outgoing[0]));
    // The same incoming face served both replacements, so it must come out of them undamaged.
    EXPECT_TRUE(is_sound(incoming[0]));
}

TEST_F(FaceEdits, SideFacesLimitAReplacement) {
    QRxBODY body = Box();
    auto outgoing = FacesAt(body, {kTop});
    // The cap floats at z = 24, above the box. The tube of radius 5 runs from it down through the
    // top and past the bottom, fencing off the disc that is to be raised.
    auto cap = Faces(Parallelogram({5, 5, 24}, {30, 0, 0}, {0, 20, 0})),
         sides = Faces(Tube({20, 15, 24}, {20, 15, -30}, 5));
    ObeVector<QRxFACE> none;
    const auto first_phase = [&](QRxReplaceFace& replace, ObeVector<QRxFACE>& incoming,
                                 int ignoreUnconsumed) {
        return replace.ReplaceFacesPhase1(incoming, outgoing, sides, body, partition, ignoreUnconsumed,
                                          QRxReplaceFace::kStandardLogic);
    };
    QRxReplaceFace replace;
    // Phase 2 works on what a successful phase 1 left in the same object, so calling it first
    // fails.
    EXPECT_TRUE(FailedWith(replace.ReplaceFacesPhase2(partition), 0xE012016A));
    EXPECT_TRUE(FailedWith(first_phase(replace, none, 1), 0xE012016A, 326));
    // The same faces are accepted below once ignoreUnconsumed is 1.
    EXPECT_TRUE(FailedWith(first_phase(replace, cap, 0), 0xE012016C));
    EXPECT_TRUE(is_solid_of(body, 24000));

    ASSERT_OK(first_phase(replace, cap, 1));
    ASSERT_OK(replace.ReplaceFacesPhase2(partition));
    // A boss of radius 5 rises from 20 to 24 and adds 25 pi * 4. It brings a wall and a cap, and
    // two circles with one vertex each.
    EXPECT_TRUE(is_solid_of(body, 24000 + 100 * kPi));
    EXPECT_EQ(counts(body), (Counts{8, 14, 10}));
}

TEST_F(FaceEdits, MidSurfaceRecordsEachWall) {
    const auto mid_surface = [&](const QRxBODY& solid, double thickness, QRxBODY& sheet) {
        QRxMidSurface operation(solid, nullptr);
        operation.setPartition(partition);
        operation.setThickness(thickness);
        return operation.compute(sheet);
    };
    const auto thicknesses = [](QRxBODY sheet) {
        ObeVector<QRxFACE> faces;
        std::vector<double> least, greatest;
        EXPECT_TRUE(QRxMidSurface::extractThickness(sheet, faces, least, greatest));
        EXPECT_EQ(least, greatest);
        return least;
    };
    QRxBODY sheet;
    const QRxBODY pipe = Subtracted(Cylinder({0, 0, 0}, {0, 0, 20}, 12), Cylinder({0, 0, 0}, {0, 0, 20}, 10));
    ASSERT_OK(mid_surface(pipe, 3, sheet));
    EXPECT_TRUE(is_sound(sheet));
    // Radius 11 lies midway between 10 and 12, giving 2 pi * 11 * 20. The thickness passed in, 3,
    // is more than the wall's 2, so it need not match the wall exactly.
    EXPECT_NEAR(area(sheet), 440 * kPi, 1e-6);
    EXPECT_THAT(thicknesses(sheet), ElementsAre(2));
    EXPECT_TRUE(is_solid_of(pipe, 880 * kPi));

    ASSERT_OK(mid_surface(United(Block(40, 30, 2), Block({19, 0, 0}, {20.5, 30, 20})), 3, sheet));
    EXPECT_TRUE(is_sound(sheet));
    // The plate's middle is at z = 1, so the rib's sheet runs from there to z = 20 and is 19 high.
    // The rib parts the plate's sheet in two, hence two faces of thickness 2 and one of 1.5.
    EXPECT_NEAR(area(sheet), 30 * (40 + 19), 1e-6);
    EXPECT_THAT(thicknesses(sheet), testing::UnorderedElementsAre(2, 2, 1.5));

    EXPECT_TRUE(FailedWith(mid_surface(pipe, 0, sheet), 0xE012023B));
    EXPECT_TRUE(FailedWith(mid_surface({}, 3, sheet), 0xE012023C));
    EXPECT_TRUE(FailedWith(mid_surface(Box(), 3, sheet), 0xE012023D));
}

}  // namespace
}  // namespace test
