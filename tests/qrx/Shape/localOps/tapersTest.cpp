/*
 * Tapers, drafts and tweaks faces of simple boxes and checks that neighbouring rounds and chamfers
 * are rebuilt to fit or vanish. Expected volumes come from the lean: a side tilted about a fixed
 * plane or edge draws in by height times the tangent of the angle. Operations are set up through
 * setters or arguments and then run, and several are first run with incomplete or bad input to
 * check their error codes. The chamfer test also installs a host object that says which face is a
 * chamfer.
 */
#include "platform/host/chamferDetector.h"
#include "platform/host/diagnosis.h"
#include "platform/vek/api/tweakReblend.h"
#include "qrx/Shape/taper.h"
#include "qrx/Shape/taperReblend.h"
#include "qrx/Shape/tweakFace.h"
#include "tests/qrx/Shape/localOps/parts.h"
#include "tests/support/host/installed.h"

namespace test {
namespace {

using testing::ElementsAre;
using Tapers = ModelTest;
using Tweaks = ModelTest;

const GqGeVector3d kUp(0, 0, 1);
const double kFive = 5 * kPi / 180, kTen = 2 * kFive;

/// The volume of the box's plan, drawn in by `inset` over `height`.
double frustum(double height, double inset) { return height * (1200 - 70 * inset + 4 * inset * inset / 3); }

TEST_F(Tapers, HoldAPlaneOrEdges) {
    // At an inset s the plan is (40 - 2s)(30 - 2s) = 1200 - 140s + 4s². With s growing evenly to
    // the full inset, the mean is 1200 - 70 inset + 4 inset² / 3, the factor in frustum. A
    // negative inset stands for sides that flare out.
    const double expected = frustum(20, 20 * std::tan(kFive));
    RecordingTagManager tags(QRxTagManager::kOldAnnotations);
    QRxTaper taper(&tags);
    QRxBODY body = Box();
    auto faces = Faces(body);
    // The failures in turn: an angle of zero, a count of 5 for four faces, a face square to the
    // direction, and an edge parallel to it.
    EXPECT_TRUE(FailedWith(taper.taper_faces(4, Sides(body), {}, kUp, 0, false), 0xE01200D0));
    EXPECT_TRUE(FailedWith(taper.taper_faces(5, Sides(body), {}, kUp, kFive, false), 0xE01200CF));
    EXPECT_TRUE(FailedWith(taper.taper_faces(1, FacesAt(body, {kTop}), {}, kUp, kFive, false), 0xE0120170));
    EXPECT_TRUE(FailedWith(
        taper.taper_edge_faces(1, Sides(body), {EdgeAt(body, {0, 0, 10})}, kUp, kFive, false), 0xE0120171));
    ASSERT_OK(taper.taper_faces(4, Sides(body), {}, kUp, kFive, false));
    EXPECT_TRUE(is_solid_of(body, expected));
    EXPECT_EQ(Faces(body), faces);
    // Four calls failed, yet only two bare On and Off pairs come before the successful run, so two
    // of the failures never switched the tags on.
    EXPECT_THAT(tags.calls, ElementsAre("On", "Off", "On", "Off", "On", "Get", "Annotations", "Off"));

    body = Box();
    // Now the top edges hold and the direction points down, so the sides draw in towards the
    // bottom: the same solid upside down.
    ASSERT_OK(taper.taper_edge_faces(4, Sides(body), EdgesRound(body, 20), -kUp, kFive, true));
    EXPECT_TRUE(is_solid_of(body, expected));
}

TEST_F(Tapers, FillTheShadowOfABall) {
    const QRxBODY body = United(Block({-20, -20, -5}, {20, 20, 0}), Sphere({0, 0, 6}, 10));
    const QRxFACE ball = FaceAt(body, {0, 0, 16});
    // Below its widest level, z = 6, the ball curves back under itself. A cone leaning 10 degrees
    // fills that shadow: it touches the ball where the ball's surface has the same lean, at z = 6
    // + 10 sin 10°, and widens down to the plate.
    ASSERT_OK(QRxTaper().taper_shadow_faces(1, {ball}, kUp, kTen, false));
    // `cap` is the height of the ball left above the contact circle, `rise` that circle's height
    // over the plate, and `neck` and `foot` are the cone's radii at its two ends.
    const double cap = 10 - 10 * std::sin(kTen), rise = 16 - cap, neck = 10 * std::cos(kTen),
                 foot = neck + rise * std::tan(kTen);
    EXPECT_TRUE(is_solid_of(body, 8000 + kPi * cap * cap * (30 - cap) / 3 +
                                      kPi * rise * (neck * neck + neck * foot + foot * foot) / 3));
    EXPECT_EQ(counts(body).faces, 8);
    EXPECT_FALSE(QRxTaper::FindFaceTaperTrackingAttrib(ball, nullptr));
}

TEST_F(Tapers, DraftHoldsFixedEdgesAndFollowsRounds) {
    QRxBODY body = Box();
    auto edges = EdgesRound(body, 0);
    RecordingTagManager tags(QRxTagManager::kSDKTracking);
    QRxDraft draft(body, kUp, kFive, &tags);
    // No draft faces are named here; the four bottom edges are enough for the sides to be drafted.
    ASSERT_OK(draft.set_fixed_edges(edges));
    ASSERT_OK(draft.compute(false));
    const double inset = 20 * std::tan(kFive);
    EXPECT_TRUE(is_solid_of(body, frustum(20, inset)));
    EXPECT_GE(tags.faces.size(), 4u);

    body = RoundedBox();
    QRxDraft rounded(body, kUp, kFive);
    auto seed = FacesAt(body, {kRight});
    ObeVector<QRxFACE> drafted, reblended;
    ASSERT_OK(rounded.set_draft_faces(seed));
    // The one seed spreads over tangent neighbours to four sides and four rounds. Of their edges,
    // eight lie at the bottom and eight at the top, and the chain takes the bottom loop.
    ASSERT_OK(rounded.get_faces_to_be_drafted(drafted, reblended));
    EXPECT_EQ(drafted.size(), 8u);
    ASSERT_OK(rounded.find_all_fixable_edges(edges));
    EXPECT_EQ(edges.size(), 16u);
    ASSERT_OK(rounded.find_fixed_edge_chain(EdgeAt(body, {20, 0, 0}), edges));
    EXPECT_EQ(edges.size(), 8u);
    ASSERT_OK(rounded.set_fixed_edges(edges));
    // The rounds shrink with the sides and turn conical, from radius 3 to about 1.25. At an inset
    // s the plan loses s times its perimeter 116 + 6 pi and regains pi s², which averages to the
    // terms below.
    ASSERT_OK(rounded.compute(true));
    EXPECT_TRUE(
        is_solid_of(body, 20 * (1200 - 36 * kCorner - (58 + 3 * kPi) * inset + kPi * inset * inset / 3)));
}

TEST_F(Tapers, DraftPartsAtItsTool) {
    const double tangent = std::tan(kFive);
    for (bool fixEnds : {false, true}) {
        const QRxBODY body = Box();
        auto sides = Sides(body);
        auto ends = EdgesRound(body, 0);
        std::ranges::copy(EdgesRound(body, 20), std::back_inserter(ends));
        QRxDraft draft(body, kUp, kFive);
        ASSERT_OK(draft.set_draft_faces(sides));
        ASSERT_OK(draft.set_parting_tool(Parallelogram({-10, -10, 8}, {60, 0, 0}, {0, 50, 0})));
        if (fixEnds) {
            ASSERT_OK(draft.set_fixed_edges(ends));
        }
        draft.set_min_angle_side(1);
        ASSERT_OK(draft.compute(true));
        // Without fixed ends the section at z = 8 holds, and both parts draw in away from it. With
        // both ends fixed the sides bulge at the tool instead: the upper 12 lean by the angle and
        // flare 12 * tangent there, and the lower 8 must lean further to meet them. Both parts
        // then share one flare, so a single frustum of height 20 covers them.
        EXPECT_TRUE(is_solid_of(body, fixEnds ? frustum(20, -12 * tangent)
                                              : frustum(12, 12 * tangent) + frustum(8, 8 * tangent)));
        EXPECT_EQ(counts(body).faces, 10);
    }
}

TEST_F(Tapers, ReferencePointsAndSides) {
    const QRxBODY body = HoledBox();
    GqGePoint3d point;
    GqGeVector3d direction;
    for (const auto& [height, expected, into] :
         {std::tuple(8.0, 8.0, 1.0), {20.0, 20.0, -1.0}, {30.0, 20.0, -1.0}}) {
        // A plane through the face gives a point on the plane and the upward direction. At or
        // beyond the top the point stops at the top edge, and the direction turns down into the
        // face.
        QRxTaper::get_closest_edge_on_face(FaceAt(body, kRight), {0, 0, height}, kUp, point, direction);
        EXPECT_TRUE(point.isEqualTo({40, 15, expected}) && direction.isEqualTo(into * kUp)) << height;
    }
    QRxTaperReblend::GetSamplePoint(FaceAt(body, kTop), point);
    // The middle of the top lies in the hole, so the sample has to be more than 5 away from it to
    // be on the face.
    EXPECT_GT(point.distanceTo({20, 15, 20}), 5);

    ObeVector<QRxFACE> one, two;
    ObeVector<QRxEDGE> edgesOne, edgesTwo;
    const auto faces = FacesAt(body, {kTop, kRight});
    QRxTaperReblend::InitializeSplitDraftFaces({0, 0, 10}, faces, kUp, one, two);
    EXPECT_THAT(one, ElementsAre(faces[0]));
    EXPECT_THAT(two, ElementsAre(faces[1]));
    QRxTaperReblend::InitializeSplitDraftFaces({EdgeAt(body, {40, 15, 0}), EdgeAt(body, {40, 15, 20})},
                                               {faces[1]}, kUp, one, edgesOne, two, edgesTwo);
    EXPECT_THAT(edgesOne, ElementsAre(EdgeAt(body, {40, 15, 0})));
    EXPECT_THAT(edgesTwo, ElementsAre(EdgeAt(body, {40, 15, 20})));
}

// One object plays both roles, stage callback and tag manager, so the two kinds of call land in a
// single list and their order can be checked.
struct StageLog : KAPI_TWEAK_REBLEND_COMPUTE_STAGE_CB, RecordingTagManager {
    StageLog() : RecordingTagManager(kAnnotationAgent) {}
    void stage_reached(stage) override { calls.push_back("Stage"); }
    // Records the call and deletes nothing, since the log is a local variable of the test.
    void DeleteReblendComputeState(KAPI_TWEAK_REBLEND_COMPUTE_STAGE_CB*) override {
        calls.push_back("Delete");
    }
};

TEST_F(Tapers, RebuildBlends) {
    for (auto kind :
         {QRxTaperReblend::kEdgeTaper, QRxTaperReblend::kPlaneTaper, QRxTaperReblend::kSplitPlaneTaper}) {
        const QRxBODY body = NosedBox();
        const auto faces = Faces(body);
        const bool split = kind == QRxTaperReblend::kSplitPlaneTaper;
        StageLog log;
        {
            // The stage object, its copy and the operation end with this block, so the clean-up
            // call is already in the log when it is checked. It must appear once, although two
            // stage objects refer to the log.
            QRxTaperReblendComputeStage stage;
            stage.SetComputeStageObj(&log, &log);
            QRxTaperReblendComputeStage borrowed(stage);
            QRxTaperReblend taper(false, &log, &borrowed);
            taper.SetTaperReblendType(kind);
            taper.set_plane({}, kUp);
            taper.set_taper_direction(kUp);
            // No angle has been set yet, which is the first error; once there is an angle, the
            // absent faces are the second.
            EXPECT_TRUE(FailedWith(taper.compute(false, true), 0xE01200D0));
            // The split kind is set up through its second side, with the angle negated and the
            // sets marked accordingly, and must give the same solid as the other two kinds.
            split ? taper.set_taper_angle2(-kTen) : taper.set_taper_angle1(kTen);
            EXPECT_TRUE(FailedWith(taper.compute(false, true), 0xE01200CF));
            taper.set_face_set(FacesAt(body, {kRight}), !split);
            taper.set_edge_set({EdgeAt(body, {40, 15, 0})}, !split);
            ASSERT_OK(taper.compute(false, true));
        }
        // Leaning in by 10 degrees cuts a wedge of 20 * 20 tan 10° / 2 * 30 = 6000 tan 10°. The
        // corner opens to 100 degrees, and there a round of radius 3 takes off 9 * (cot 50° - 2 pi
        // / 9) over a length of 30.
        EXPECT_TRUE(
            is_solid_of(body, 24000 - 6000 * std::tan(kTen) - 270 * (1 / std::tan(5 * kTen) - 2 * kPi / 9)));
        EXPECT_TRUE(Keeps(body, faces));
        EXPECT_THAT(log.calls, ElementsAre("Stage", "Stage", "Stage", "Entities", "Delete"));
    }
}

TEST_F(Tapers, LoseABlendThatNoLongerFits) {
    const QRxBODY body = NosedBox();
    QRxTaperReblend taper;
    taper.SetTaperReblendType(QRxTaperReblend::kPlaneTaper);
    taper.set_plane({}, kUp);
    // At this lean the side draws in by 2.5 per unit of height and reaches x = 0 at z = 16. What
    // remains is a prism of triangles 40 by 16, five faces in all, with neither top nor round.
    taper.set_taper_angle1(std::atan(2.5));
    taper.set_face_set(FacesAt(body, {kRight}), true);
    ASSERT_OK(taper.compute(true, true));
    EXPECT_TRUE(is_solid_of(body, 30 * 40 * 16 / 2));
    EXPECT_EQ(counts(body).faces, 5);
}

struct OneChamfer : Installed<EKxChamferDetectorUtil> {
    OneChamfer() : Installed(HuxGuidForEKxChamferDetectorUtil) {}

    QRxFACE chamfer;

    // Fills in the kind and distance for whatever face is asked about; the return value alone
    // singles out the chamfer.
    bool IsChamferFace(const QRxFACE& face, int& kind, double& distance, bool&) override {
        kind = kTwoDistances;
        distance = 3;
        return face == chamfer;
    }
};

TEST_F(Tapers, RebuildTheChamfersThatTheHostNames) {
    const QRxBODY body = Box();
    bool ignored = false;
    ASSERT_OK(
        qrx::subtract(Parallelogram({30, -5, 27}, {0, 40, 0}, {20, 0, -20}, Sided::kSingle), body, ignored));
    // The cut follows the plane x + z = 57, from (37, 20) to (40, 17), and (38.5, 18.5) is its
    // middle. The host has to be alive while the taper runs, because it is what identifies this
    // face.
    OneChamfer host;
    host.chamfer = FaceAt(body, {38.5, 15, 18.5});
    int kind = 0;
    EXPECT_TRUE(QRxReblendChamferDetector().get_chamfer_type(xqrx::GetPointer(host.chamfer), kind));
    EXPECT_EQ(kind, 3);

    QRxTaperReblend taper;
    taper.SetTaperReblendType(QRxTaperReblend::kPlaneTaper);
    taper.set_plane({}, kUp);
    taper.set_taper_angle1(kTen);
    taper.set_face_set(FacesAt(body, {kRight}), true);
    ASSERT_OK(taper.compute(true, true));
    // The chamfer keeps setbacks of 3 along the top and the leaning side. With 100 degrees between
    // them it takes off 4.5 * sin 100° = 4.5 * cos 10° over a length of 30.
    EXPECT_TRUE(is_solid_of(body, 24000 - 6000 * std::tan(kTen) - 135 * std::cos(kTen)));
    EXPECT_TRUE(Keeps(body, {host.chamfer}));
}

HuxResult tweak(const ObeVector<QRxFACE>& faces, double offset, const GqGeMatrix3d& matrix = {}) {
    QRxTweakFace operation;
    operation.set_face_set(faces);
    operation.set_offset(offset);
    operation.set_matrix(matrix);
    return operation.compute();
}

TEST_F(Tweaks, RebuildBlends) {
    const QRxBODY body = RoundedBox();
    const auto faces = Faces(body), right = FacesAt(body, {kRight});
    // The round's axis is at (3, 3), and 1.8 and 2.4 make a distance of 3 from it.
    const GqGePoint3d onRound(3 - 1.8, 3 - 2.4, 10);
    const QRxFACE round = FaceAt(body, onRound);
    // No offset and an identity matrix leave nothing to do, which is an error. Moving the side in
    // by 45 further down exceeds the width of 40.
    EXPECT_TRUE(FailedWith(tweak(right, 0), 0xE0120186));
    EXPECT_TRUE(FailedWith(tweak(right, 0, GqGeMatrix3d::scaling(2)), 0xE0120186));
    EXPECT_THAT(HuxDiagnosis::Of(tweak(right, -45)), testing::SizeIs(1));

    ASSERT_OK(tweak(right, 5));
    EXPECT_TRUE(is_solid_of(body, (1350 - 36 * kCorner) * 20));
    // The filter leaves out the round, which would take its own sides along.
    Placed(body, {0, 100, 0});
    // The part of the move along y slides the plane within itself, so only the -10 counts: the
    // width goes from 45 to 35 and the plan's rectangle to 1050.
    ASSERT_OK(tweak({right[0], round}, 0, GqGeMatrix3d::translation({-10, 7, 0})));
    EXPECT_TRUE(is_solid_of(body, (1050 - 36 * kCorner) * 20));
    EXPECT_TRUE(Keeps(body, faces));
}

TEST_F(Tweaks, SlotWidensAsAWhole) {
    const QRxBODY slot = Block({12, 11, 0}, {28, 19, 20});
    for (double x : {12, 28}) United(slot, Cylinder({x, 15, 0}, {x, 15, 20}, 4));
    const QRxBODY body = Subtracted(Box(), slot);
    // The wall faces into the slot, so -1 pushes it into the material. Naming one flat wall moves
    // the tangent ends and the other wall too: the slot becomes 16 x 10 with ends of radius 5.
    ASSERT_OK(tweak(FacesAt(body, {{20, 11, 10}}), -1));
    EXPECT_TRUE(is_solid_of(body, 24000 - 20 * (160 + 25 * kPi)));
}

TEST_F(Tweaks, ExtendFacesToTools) {
    QRxBODY body = HoledBox();
    const auto top = FacesAt(body, {kTop});
    // Faces without any tool to extend to are refused, and the body must be intact for the next
    // call.
    EXPECT_TRUE(FailedWith(qrx::tweak_extend_faces(top, {}, {}, {}), 0xE0120186));
    ASSERT_OK(qrx::tweak_extend_faces(top, Faces(Parallelogram({0, 0, 20}, {0, 1, 0}, {4, 0, 1})), {}, {}));
    EXPECT_TRUE(is_solid_of(body, 25 * (1200 - 25 * kPi)));

    body = Box();
    // This overload takes the body and whole tool bodies in place of tool faces. The sheet
    // overhangs the plan on all sides, and the top rises to it at 20.5.
    ASSERT_OK(
        qrx::tweak_extend_faces(body, FacesAt(body, {kTop}),
                                {Parallelogram({-10, -10, 20.5}, {60, 0, 0}, {0, 50, 0}, Sided::kSingle)}));
    EXPECT_TRUE(is_solid_of(body, 1200 * 20.5));
}

}  // namespace
}  // namespace test
