/*
 * Rounds or chamfers edges of simple solids with QRxEdgeFillet and checks volume, areas and entity
 * counts, mostly against closed formulas. A test first fills the fillet object with sizes, type,
 * stops and output maps, then calls Compute, which changes the body in place, or Preview, which
 * fills a separate sheet. Tests that need nothing but a radius go through the fixture's Round.
 * Where several runs succeed in one test, each run gets a freshly built body, since a rounded one
 * no longer has the sharp edge. The last test feeds numbers straight to the error mapping and
 * needs no body.
 */
#include "platform/gqge/curve3d.h"
#include "platform/gqge/matrix3d.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/blendErrors.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/diagnostics/blendDiagnoses.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/modelerVersion.h"
#include "tests/qrx/Shape/blends/blendFixture.h"
#include "tests/support/model/recordingTagManager.h"

namespace test {
namespace {

using EdgeFillet = BlendTest;
using testing::ElementsAre;
// A round of radius r along a straight edge of length L takes off L * r * r * k. For radius 5 on
// the front edge, 40 long, that is 40 * 25 * k = 1000 * k, the loss that recurs below.
constexpr double k = kSpandrel;

TEST_F(EdgeFillet, RoundsAnEdgeAndKeepsTheOtherEntities) {
    const ObeVector<QRxFACE> before = qrx::faces_of(box);
    RecordingTagManager tags(QRxTagManager::kAnnotationAgent);
    QRxEdgeFillet fillet(box, partition, &tags);
    fillet.SetConstBlends({front}, 2, false, false);
    // The second call for the same edge replaces the first: the loss expected below is that of
    // radius 5, not 2.
    fillet.SetConstBlends({front}, 5, false, false);
    ASSERT_OK(fillet.Compute());
    EXPECT_TRUE(is_solid_of(box, 24000 - 1000 * k));
    // Counts lists faces, edges and vertices. A box has 6, 12 and 8; a round on one edge adds a
    // face, three edges and two vertices.
    EXPECT_EQ(counts(box), (Counts{7, 15, 10}));
    EXPECT_THAT(qrx::faces_of(box), testing::IsSupersetOf(before));
    EXPECT_EQ(EdgeAt(box, {0, 15, 20}), left);
    ASSERT_EQ(tags.FacesFrom(front).size(), 1u);
    EXPECT_TRUE(qrx::is_CylindricalFace(tags.FacesFrom(front)[0]));
}

TEST_F(EdgeFillet, MakesEachKindOfBlend) {
    // Declared outside the table because the "stops" case passes its address to the fillet, which
    // uses it after the lambda has returned.
    EdgePartialStopDef stops;
    const struct {
        const char* name;
        std::function<void(QRxEdgeFillet&, const QRxEDGE&)> define;
        double loss;
        int faces;
        double tolerance = 1e-6;
    } cases[] = {
        {"inverted", [](auto& f, auto& e) { f.SetConstBlends({e}, 5, false, true); }, 250 * kPi, 7},
        {"curvature", [](auto& f, auto& e) { f.SetConstBlends({e}, 5, true, false); }, 1000 * k, 7, 5e-3},
        {"variable",
         [](auto& f, auto& e) {
             // The radius grows linearly from 2 to 4, so the mean of its square is (4 + 8 + 16) /
             // 3 = 28 / 3, which multiplies k and the length 40.
             f.SetVarBlends({e}, 2, {0, 1}, {e, e}, {2, 4}, false, false);
         },
         k * 40 * 28 / 3, 7, 3e-5},
        {"even chamfer", [](auto& f, auto& e) { f.SetChamfers({e}, 2, 4, 0, 0); }, 80, 7},
        {"uneven chamfer",
         [](auto& f, auto& e) {
             // Without this type the second distance is ignored: the even case above loses 40 * 2
             // * 2 / 2 = 80, this one 40 * 2 * 4 / 2 = 160.
             f.SetChamferType(PLxChamferTypeEnum::kTwoDistances);
             f.SetChamfers({e}, 2, 4, 0, 0);
         },
         160, 7},
        {"varying chamfer",
         [](auto& f, auto& e) {
             // Both distances grow from 2 to 4 along the edge. The section is a triangle of half
             // their product, so the loss is 40 / 2 * 28 / 3.
             f.SetIsPostFerruleChamfer(false);
             f.SetChamfers({e}, 2, 2, 4, 4);
         },
         20 * 28 / 3.0, 7},
        {"stops",
         [&](auto& f, auto& e) {
             // The stops leave 5 and 10 of the 40 sharp, so 25 are rounded: 25 * 25 * k = 625 * k.
             // The round and its two end caps make 9 faces.
             stops.AddEdgeSequenceStopData({e}, 5, 10);
             f.SetEdgePartialStopDef(&stops);
             f.SetConstBlends({e}, 5, false, false);
         },
         625 * k, 9},
        {"rolling on",
         [](auto& f, auto& e) {
             // Radius 25 exceeds the wall's height of 20, so the round swallows the front wall and
             // ends on the bottom edge, which keeps the count at 6. The ball's centre lies 5 below
             // the bottom and sqrt(600) inwards. The section lost is the triangle 20 * sqrt(600) /
             // 2 less the circular segment of angle acos(0.2), whose sine is sqrt(0.96).
             f.SetRollOnMode(true);
             f.SetConstBlends({e}, 25, false, false);
         },
         40 * (10 * std::sqrt(600) - 312.5 * (std::acos(0.2) - std::sqrt(0.96))), 6},
    };
    for (const auto& given : cases) {
        SCOPED_TRACE(given.name);
        // A new block per case, because Compute alters the body and the expected loss is measured
        // from the full 24000.
        QRxBODY body = Block(40, 30, 20);
        QRxEdgeFillet fillet(body, partition, nullptr);
        given.define(fillet, EdgeAt(body, {20, 0, 20}));
        EXPECT_OK(fillet.Compute());
        EXPECT_TRUE(is_solid_of(body, 24000 - given.loss, given.tolerance));
        EXPECT_EQ(counts(body).faces, given.faces);
    }
}

// Which face gets the first distance, and which end the first stop, depends on the direction of
// the edge, so the expected values are chosen by that direction.
TEST_F(EdgeFillet, PutsUnevenSizesWhereTheyAreAskedFor) {
    // The edge spans x from 0 to 40, so a start vertex below 20 means that it runs towards larger
    // x.
    const bool runsAlongX = qrx::get_position(qrx::get_start_vertex(front)).x < 20;
    QRxEdgeFillet fillet(box, partition, nullptr);
    fillet.SetChamferType(PLxChamferTypeEnum::kTwoDistances);
    fillet.SetChamfers({front}, 2, 4, 0, 0);
    EdgePartialStopDef stops;
    stops.AddEdgeSequenceStopData({front}, 10, 0);
    fillet.SetEdgePartialStopDef(&stops);
    ASSERT_OK(fillet.Compute());
    // The stop of 10 leaves 30 chamfered. The top loses a strip 2 wide if the edge runs along x
    // and 4 wide otherwise, giving 1140 or 1080.
    EXPECT_NEAR(area(FaceAt(box, {20, 15, 20})), 1200 - 30 * (runsAlongX ? 2 : 4), 1e-6);
    // The sharp remainder lies at the start of the edge, x from 0 to 10 or from 30 to 40, and must
    // still be the same entity as before.
    EXPECT_EQ(EdgeAt(box, {runsAlongX ? 5.0 : 35.0, 0, 20}), front);
}

TEST_F(EdgeFillet, GivesAnalyticFacesOnARim) {
    // Radius 7 is more than half the drum's 10, so the ball's centre runs on a circle of radius 3,
    // smaller than the ball itself. The face must be a torus there too.
    for (const double radius : {2.0, 7.0}) {
        QRxBODY drum = Cylinder({0, 0, 0}, {0, 0, 20}, 10);
        ASSERT_OK(Round(drum, {EdgeAt(drum, {0, 10, 20})}, radius));
        // Pappus's theorem: the section r * r * k travels round a circle through its centroid,
        // which lies r * kSpandrelCentre inside the rim. For radius 2 the circle's radius is about
        // 10 - 0.45 = 9.55.
        EXPECT_TRUE(
            is_solid_of(drum, 2000 * kPi - 2 * kPi * radius * radius * k * (10 - radius * kSpandrelCentre)));
        EXPECT_EQ(counts(drum), (Counts{4, 3, 3}));
        EXPECT_EQ(std::ranges::count_if(qrx::faces_of(drum), qrx::is_ToroidalFace), 1);
    }
}

TEST_F(EdgeFillet, CrossesHolesAndExtendsEndFaces) {
    // The hole reaches from y = 3 to y = 7, and a round of radius 5 ends at y = 5, so the border
    // of the round runs through the hole.
    Subtracted(box, Cylinder({20, 5, -1}, {20, 5, 21}, 2));
    ASSERT_OK(Round(box, {front}, 5));
    // Less than 24000 - 1000 * k - 80 * pi = 23534.071 would be taken twice: the round and the
    // hole share about 0.641, which is added back.
    EXPECT_TRUE(is_solid_of(box, 23534.712));
    EXPECT_EQ(counts(box).faces, 8);

    // Leaves an L of 24000 - 30 * 30 * 10 = 15000. Its inner edge is concave, so the round adds
    // material, 30 * 16 * k, and each end face grows by 16 * k.
    QRxBODY bracket = Subtracted(Block(40, 30, 20), Block({10, -1, 10}, {41, 31, 21}));
    const QRxFACE end = FaceAt(bracket, {5, 0, 5});
    ASSERT_OK(Round(bracket, {EdgeAt(bracket, {10, 15, 10})}, 4));
    EXPECT_TRUE(is_solid_of(bracket, 15000 + 480 * k));
    EXPECT_EQ(counts(bracket), (Counts{9, 21, 14}));
    EXPECT_NEAR(area(end), 500 + 16 * k, 1e-6);
}

TEST_F(EdgeFillet, KeepsAVoidThatTouchesTheEdgeAtAPoint) {
    // The ball touches the pocket's wall on the edge, the outside and the bottom, each at one point.
    for (const double x : {7.5, 3.75}) {
        SCOPED_TRACE(x);
        // The sphere touches the pocket's edge at x = 5 and splits it there, leaving pieces of
        // length 2.5 and 5. Only the picked piece is rounded, hence the length chosen by x below.
        QRxBODY part =
            Subtracted(Subtracted(Cube(), Sphere({5, 7.5, 2.5}, 2.5)), Block({2.5, -1, 2.5}, {11, 5, 11}));
        const double before = volume(part);
        ASSERT_OK(Round(part, {EdgeAt(part, {x, 5, 2.5})}, 0.8));
        EXPECT_TRUE(is_solid_of(part, before + (x > 5 ? 5 : 2.5) * 0.64 * k));
    }
}

TEST_F(EdgeFillet, MakesOneFaceRoundAFittedRing) {
    // The thin cylinder meets the thick one in a closed curve that is no circle. The round along
    // it has to stay one face: two end caps, the two walls, the top and the round make 6.
    QRxBODY tee = United(Cylinder({-30, 0, 0}, {30, 0, 0}, 10), Cylinder({0, 0, 0}, {0, 0, 25}, 5));
    const double before = volume(tee);
    ASSERT_OK(Round(tee, {EdgeAt(tee, {5, 0, 10})}, 2));
    EXPECT_TRUE(is_solid_of(tee, before + 15.71, 1e-5));
    EXPECT_EQ(counts(tee), (Counts{6, 5, 5}));
}

TEST_F(EdgeFillet, RefusesARoundThatFadesOutWhereTheFacesBecomeTangent) {
    // Where the faces become tangent the wedges find no ball; the engine's round there lies 1.5e-3 off its
    // ball halfway between its contacts, so nothing shows it right.
    QRxBODY tee = United(Cylinder({-20, 0, 0}, {20, 0, 0}, 8), Cylinder({0, 0, 0}, {0, 0, 20}, 8));
    // Taken before the attempt, as a refused round must leave the very same faces and exactly the
    // same volume.
    const ObeVector<QRxFACE> before = qrx::faces_of(tee);
    const double sharp = volume(tee);
    EXPECT_TRUE(FailedWith(Round(tee, {EdgeAt(tee, {8, 0, 8})}, 1.5), 0xE01200E6));
    EXPECT_EQ(volume(tee), sharp);
    EXPECT_EQ(qrx::faces_of(tee), before);
}

TEST_F(EdgeFillet, HonoursAPendingTransformAndLeavesOtherLumps) {
    ASSERT_OK(qrx::combine_bodies(Sphere({70, 0, 0}, 3), box));
    // The scale is only set on the body, not yet worked into its geometry. The radius is meant in
    // scaled space: the edge is then 80 long, so the loss is 80 * 25 * k = 2000 * k, while the
    // volume of box and ball grows by 8.
    xqrx::GetPointer(box)->set_transform(VEK::scale_transf(2));
    ASSERT_OK(Round(box, {front}, 5));
    EXPECT_TRUE(is_solid_of(box, 8 * (24000 + 36 * kPi) - 2000 * k));
    EXPECT_EQ(counts(box).lumps, 2);
}

TEST_F(EdgeFillet, JoinsACornerAsAsked) {
    const auto corner = [&](QRxEdgeFillet::ECornerType type, double setback) {
        QRxBODY body = Block(40, 30, 20);
        // Edges belong to their body, so those of the fixture's box can't serve for this new
        // block.
        const ObeVector<QRxEDGE> edges{EdgeAt(body, {20, 0, 20}), EdgeAt(body, {0, 15, 20}),
                                       EdgeAt(body, {0, 0, 10})};
        QRxEdgeFillet fillet(body, partition, nullptr);
        fillet.SetConstBlends(edges, 3, false, false);
        fillet.SetDefaultCornerType(type);
        if (setback > 0) fillet.MarkSetbacks(edges, {setback, setback, setback}, {});
        EXPECT_OK(fillet.Compute());
        EXPECT_TRUE(is_sound(body, {.tolerance = 1e-3}));
        return body;
    };
    // The three rounds shorten by 3 at the corner, leaving 37 + 27 + 17 = 81 of length, and 81 * 9
    // * k = 729 * k. The corner cube of 27 is taken off whole; what a corner type keeps of it is
    // added back below.
    const double withoutCorner = 24000 - 729 * k - 27;
    // A rolling ball keeps an eighth of a ball of radius 3, which is 36 * pi / 8 = 4.5 * pi.
    EXPECT_TRUE(is_solid_of(corner(QRxEdgeFillet::kRollingBallCorner, 0), withoutCorner + 4.5 * kPi));
    // A mitre keeps the part that three quarter cylinders have in common, (2 - sqrt(2)) * r^3.
    EXPECT_TRUE(is_solid_of(corner(QRxEdgeFillet::kMitreCorner, 0), withoutCorner + 27 * (2 - std::sqrt(2))));
    const QRxBODY setBack = corner(QRxEdgeFillet::kRollingBallCorner, 8);
    EXPECT_EQ(counts(setBack).faces, 10);
    // The point is the middle of the front round's arc, at 45 degrees from its axis at y = 3, z =
    // 17. The setback of 8 shortens that round to 32, and its quarter arc is 1.5 * pi long.
    EXPECT_NEAR(area(FaceAt(setBack, {20, 3 - std::sqrt(4.5), 17 + std::sqrt(4.5)})), 32 * 1.5 * kPi, 1e-4);
}

TEST_F(EdgeFillet, PreviewModeMapsFacesToEdgesAndVertices) {
    // The maps refer to the edges and vertices of the sharp box, so both lists are taken before
    // Compute replaces them.
    const ObeVector<QRxEDGE> edges = qrx::edges_of(box);
    const ObeVector<QRxVERTEX> vertices = qrx::vertices_of(box);
    RecordingTagManager tags(QRxTagManager::kAnnotationAgent);
    QRxEdgeFillet fillet(box, partition, &tags);
    QRxEdgeFillet::EdgeFaceMap byEdge;
    QRxEdgeFillet::FaceVertexMap corners;
    ObeVector<QRxENTITY> faces;
    fillet.SetIsForPreview(true);
    fillet.SetEdgeFaceMap(&byEdge);
    fillet.SetVBFaceToVertexMap(&corners);
    fillet.SetOutputFaces(&faces);
    fillet.SetConstBlends(edges, 3, false, false);
    ASSERT_OK(fillet.Compute());
    // A core of 34 x 24 x 14, six slabs 3 thick over its faces (6 * 1628), quarter cylinders on
    // its edges (648 * pi) and one ball in eight parts (36 * pi).
    EXPECT_TRUE(is_solid_of(box, 34 * 24 * 14 + 6 * 1628 + 684 * kPi));
    EXPECT_EQ(counts(box), (Counts{26, 48, 24}));
    // Twelve edge rounds and eight corners; the six flat faces aren't reported.
    EXPECT_EQ(faces.size(), 20u);
    for (const QRxEDGE& edge : edges) EXPECT_EQ(byEdge.count(edge), 1u);
    ObeVector<QRxVERTEX> mapped;
    for (const auto& [face, vertex] : corners) {
        EXPECT_TRUE(qrx::is_SphericalFace(face));
        mapped.push_back(vertex);
    }
    EXPECT_THAT(mapped, testing::UnorderedElementsAreArray(vertices));
}

// In preview mode one edge that fails doesn't hold back the others: the call still reports the
// failure and lists the edge, but the round of radius 5 is made.
TEST_F(EdgeFillet, PreviewModeMakesWhatFits) {
    QRxEdgeFillet fillet(box, partition, nullptr);
    ObeVector<QRxEDGE> unconsumed;
    fillet.SetIsForPreview(true);
    fillet.SetUnconsumedEdges(&unconsumed);
    fillet.SetConstBlends({front}, 50, false, false);
    fillet.SetConstBlends({EdgeAt(box, {20, 30, 0})}, 5, false, false);
    EXPECT_TRUE(FailedWith(fillet.Compute(), 0xE01200E6));
    EXPECT_THAT(unconsumed, ElementsAre(front));
    EXPECT_TRUE(is_solid_of(box, 24000 - 1000 * k));
}

TEST_F(EdgeFillet, PreviewGivesTheFacesAndChangesNothing) {
    QRxEdgeFillet fillet(box, partition, nullptr);
    fillet.SetConstBlends({front, left}, 5, false, false);
    // Takes the edge out of the definition again, so the sheet holds one face of 40 * 5 * pi / 2 =
    // 100 * pi.
    fillet.RemoveEdge(left);
    QRxBODY sheet;
    ASSERT_OK(fillet.Preview(sheet));
    EXPECT_TRUE(is_sound(sheet));
    EXPECT_EQ(counts(sheet).faces, 1);
    EXPECT_NEAR(area(qrx::faces_of(sheet)[0]), 100 * kPi, 1e-6);
    EXPECT_TRUE(is_solid_of(box, 24000));
}

TEST_F(EdgeFillet, AFailureNamesItsEdgeAndChangesNothing) {
    const ObeVector<QRxFACE> before = qrx::faces_of(box);
    // The failure is the same for both releases; only release 15 adds the rich errors.
    for (const int release : {14, 15}) {
        const qrx::QRxSetModelerVersion version(release);
        QRxEdgeFillet fillet(box, partition, nullptr);
        fillet.SetConstBlends({front}, 50, false, false);
        // This round would fit by itself. Outside preview mode it must not be made either, as the
        // final volume of 24000 shows.
        fillet.SetConstBlends({EdgeAt(box, {20, 30, 0})}, 2, false, false);
        const HuxResult result = fillet.Compute();
        EXPECT_TRUE(FailedWith(result, 0xE01200E6));
        const auto* rounds = DiagnosisOf<QRxDiagBlendEdgesFailed>(result);
        ASSERT_TRUE(rounds && rounds->GetEdgeInfos().size() == 1);
        EXPECT_TRUE(rounds->GetEdgeInfos()[0].curve.Get()->isOn({7, 0, 20}));
        EXPECT_TRUE(rounds->IsPositionValid());
        EXPECT_EQ(rounds->HasRichErrors(), release == 15);

        // The same object is used again for chamfers, so the rounds have to be cleared and the
        // kind switched, which also selects the chamfer error code.
        fillet.ClearAllData();
        fillet.SetIsFillet(false);
        fillet.SetChamfers({front}, 50, 0, 0, 0);
        EXPECT_TRUE(FailedWith(fillet.Compute(), 0xE01200F0));
        const auto* chamfers = DiagnosisOf<QRxDiagChamferEdgesFailed>(fillet.status());
        EXPECT_TRUE(chamfers && chamfers->GetEdgeInfos().size() == 1);
    }
    EXPECT_TRUE(is_solid_of(box, 24000));
    EXPECT_EQ(qrx::faces_of(box), before);
}

// The flag after the outcome picks the fillet or the chamfer code. Some kernel numbers have one
// code for both, and 0 stays 0.
TEST_F(EdgeFillet, MapsTheKernelsErrors) {
    const struct {
        int number;
        std::uint32_t fillet, chamfer;
    } cases[] = {{12065, 0xE01200E8, 0xE01200F9}, {13010, 0xE01200E8, 0xE01200F2},
                 {12051, 0xE0120158, 0xE0120158}, {5013, 0xE015032E, 0xE015032E},
                 {18008, 0xE0120120, 0xE0120120}, {0, 0, 0}};
    for (const auto& given : cases) {
        EXPECT_EQ(qrx::result_from_blend_outcome(outcome(given.number), true), given.fillet);
        EXPECT_EQ(qrx::result_from_blend_outcome(outcome(given.number), false), given.chamfer);
    }
    EXPECT_EQ(qrx::result_from_blend_outcome(outcome(12095), true, true, L"3 mm"), 0xE01200EE);
    EXPECT_EQ(qrx::result_from_ent_blend_outcome(outcome(13016), true), 0xE01201C6);
    EXPECT_EQ(qrx::result_from_ent_blend_outcome(outcome(13016), false), 0xE01201C4);

    HuxResult status;
    handle_errors_and_warnings_callback callback(true, &status);
    callback.process_outcome({}, 2);
    // These calls pass 0 as the warning, which must not wipe out the 2 given before.
    for (const int number : {0, 12043, 12000, 12005}) callback.process_outcome(outcome(number), 0);
    EXPECT_EQ(status, 0xE01200E9);
    EXPECT_EQ(callback.warning(), 2);
}

}  // namespace
}  // namespace test
