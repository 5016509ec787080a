/*
 * Hollows solids, thickens sheets and offsets faces or whole sheets, and compares each result with
 * a volume or area that follows from simple shapes. Most cases sit in tables that give the input,
 * the flags and the expected figure, and a loop runs the operation on them. Shelling, thickening
 * and attached offsets change the body they are given, while a detached offset delivers its result
 * in a separate body. Tests of failure therefore check the input body again after the failed call.
 * Several figures come from building the expected cavity directly as a smaller part and
 * subtracting its volume.
 */
#include "platform/vek/model/walk.h"
#include "qrx/Shape/edgeFillet.h"
#include "qrx/Shape/offset.h"
#include "qrx/Shape/shell.h"
#include "qrx/Shape/thicken.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/wires.h"
#include "qrx/diagnostics/shellDiagnosis.h"
#include "tests/qrx/Shape/localOps/parts.h"

namespace test {
namespace {

using testing::ElementsAre;
using Offsets = ModelTest;
using namespace qrx;

QRxBODY tube(double radius, double height, Sided sided = Sided::kDouble) {
    return Tube({0, 0, 0}, {0, 0, height}, radius, sided);
}

// The solid is turned into a sheet in place: the const handle goes on naming the same body, which
// is then returned.
QRxBODY ball_skin(double radius) {
    const QRxBODY ball = Sphere({}, radius);
    EXPECT_OK(make_body_2d(ball));
    return ball;
}

// Succeeds if the result carries exactly one diagnosis, that diagnosis is a QRxDiagShellFailed,
// and the error code matches. The count is tested first, so diagnoses[0] is read only when it
// exists.
testing::AssertionResult Diagnosed(const HuxResult& result, std::uint32_t code) {
    const std::vector<HuxDiagnosis*> diagnoses = HuxDiagnosis::Of(result);
    if (diagnoses.size() != 1 || !dynamic_cast<QRxDiagShellFailed*>(diagnoses[0]))
        return testing::AssertionFailure() << "no shell diagnosis";
    return FailedWith(result, code);
}

QRxBODY two_boxes() { return United(Box(), Block({50, 0, 0}, {60, 10, 10})); }

TEST_F(Offsets, ShellKeepsTheFacesThatStay) {
    // With the top open, walls of 2 leave a cavity of 36 x 26 x 18, and 24000 - 16848 = 7152. A
    // bottom of 5 lowers the cavity to 15, giving 9960; the wall of -2 there shows that the kind
    // decides the side, not the sign. Outward, 44 x 34 x 22 - 24000 = 8912. Walls of 4 swallow
    // rounds of 3, so that cavity has square corners. Round the hole the cavity stops at radius 7,
    // which adds 49 * 18 pi - 500 pi = 382 pi.
    const struct {
        const char* name;
        QRxBODY (*make)();
        std::vector<GqGePoint3d> open, thicker;
        OffsetType kind;
        double wall, volume;
        std::size_t shells = 1;
    } cases[] = {
        {"inward", Box, {kTop}, {}, kOffsetInside, 2, 7152},
        {"thick bottom", Box, {kTop}, {kBottom}, kOffsetInside, -2, 9960},
        {"outward", Box, {kTop}, {}, kOffsetOutside, 2, 8912},
        {"both", Box, {kTop}, {}, kOffsetBothSides, 2, 7152 + 8912},
        {"closed", Box, {}, {}, kOffsetInside, 2, 9024, 2},
        {"rounds vanish",
         RoundedBox,
         {kTop},
         {},
         kOffsetInside,
         4,
         (1200 - 36 * kCorner) * 20 - 32 * 22 * 16},
        {"holed", HoledBox, {kTop}, {}, kOffsetInside, 2, 7152 + 382 * kPi},
        {"two lumps", two_boxes, {kTop}, {}, kOffsetInside, 2, 7152 + 784, 3},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const QRxBODY body = each.make();
        const auto open = FacesAt(body, each.open);
        auto walls = Faces(body);
        // Outward walls grow past the open face, so it is not expected to survive; in the other
        // cases it remains as the rim. The outward case does name an open face, which makes
        // open[0] valid.
        if (each.kind == kOffsetOutside) std::erase(walls, open[0]);
        // The thickness for the faces in compute's second list, handed over by pointer. It has an
        // effect where a case fills `thicker`.
        double thicker = 5;
        QRxShell shell(each.wall, each.wall, each.kind, &thicker, 10, kApproxExact, kKernelTolerance, false,
                       nullptr, 0);
        ASSERT_OK(shell.compute(open, FacesAt(body, each.thicker), body));
        EXPECT_TRUE(is_solid_of(body, each.volume));
        EXPECT_TRUE(is_sound(body, {.tolerance = 1e-5}));
        EXPECT_TRUE(Keeps(body, walls));
        // A closed cavity has a shell of its own. Of the two lumps, the opened box counts one, and
        // the small cube, closed round a cavity of 6 x 6 x 6, counts two.
        EXPECT_EQ(VEK::shells_of(reinterpret_cast<ENTITY*>(xqrx::GetPointer(body))).size(), each.shells);
    }
}

TEST_F(Offsets, FailedShellChangesNothingAndCanRunAgain) {
    const QRxBODY body = Box();
    const auto faces = Faces(body), open = FacesAt(body, {kTop});
    RecordingTagManager tags(QRxTagManager::kOldAnnotations);
    // Two walls of 16 need 32, more than the box's depth of 30, so no cavity is left. No separate
    // thickness is given here, which is why the call below that names a face for one fails with
    // another code.
    QRxShell shell(16, 0, kOffsetInside, nullptr, 10, kApproxExact, kKernelTolerance, false, &tags, 0);
    for (int run = 0; run < 2; ++run) EXPECT_TRUE(Diagnosed(shell.compute(open, {}, body), 0xE0120118));
    EXPECT_THAT(tags.calls, ElementsAre("On", "Off", "On", "Off"));
    EXPECT_TRUE(FailedWith(shell.compute(open, {faces[1]}, body), 0xE0120155));
    EXPECT_TRUE(is_solid_of(body, 24000));
    EXPECT_EQ(Faces(body), faces);

    const QRxBODY large = Block(100, 100, 100);
    // The object that has just failed three times must work on a body with enough room. Nothing is
    // opened, so the cavity is 100 - 2 * 16 = 68 along each axis.
    ASSERT_OK(shell.compute({}, {}, large));
    EXPECT_TRUE(is_solid_of(large, 1e6 - 68 * 68 * 68));
}

// A lump too thin to take a cavity behind walls of that thickness is all wall: it stays whole, whether the
// faces meet at once or only once the cells are repaired, and the other lump is shelled.
TEST_F(Offsets, ALumpTooThinToHollowStaysWhole) {
    // The added 0.216 is the thin lump's full volume, 0.6 cubed. The subtracted product is the big
    // box's cavity, open at the top: for walls of 0.5 it measures 39 x 29 x 19.5.
    const struct {
        double wall, right;
    } cases[] = {
        {0.5, 24000 - 39 * 29 * 19.5 + 0.216},
        {1.25, 24000 - 37.5 * 27.5 * 18.75 + 0.216},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::Message() << "wall " << each.wall);
        QRxBODY body = United(Box(), Block({50, 0, 0}, {50.6, 0.6, 0.6}));
        QRxShell shell(each.wall, 0, kOffsetInside, nullptr, 0, kApproxExact, kKernelTolerance, false,
                       nullptr, 0);
        ASSERT_OK(shell.compute(FacesAt(body, {kTop}), {}, body));
        EXPECT_TRUE(is_solid_of(body, each.right, 1e-9));
        EXPECT_TRUE(is_sound(body));
    }
}

/// A pipe tee whose joint is rounded by a fitted blend: a main pipe r 10 along x to |x| = 30 and a branch r 6
/// up z to z = 30, their joint rounded 2; each shrunk by `shrink`, the round grown by it, the ends moved in
/// by `trim`.
QRxBODY rounded_tee(ObeRef<QRxPartition> partition, double shrink = 0, double trim = 0) {
    const double main = 10 - shrink, branch = 6 - shrink, end = 30 - trim;
    QRxBODY body =
        United(Cylinder({-end, 0, 0}, {end, 0, 0}, main), Cylinder({0, 0, 0}, {0, 0, end}, branch));
    QRxEdgeFillet fillet(body, partition, nullptr);
    // The point picks the edge where the two pipes cross: at x = 0 it has y = branch and lies on
    // the main pipe as well, so unshrunk it is (0, 6, 8). The joint is concave, so moving the
    // surface into the material makes its radius larger, hence 2 + shrink.
    fillet.SetConstBlends({EdgeAt(body, {0, branch, std::sqrt(main * main - branch * branch)})}, 2 + shrink,
                          false, false);
    EXPECT_OK(fillet.Compute());
    return body;
}

// Inward, the blend's offset meets the offsets of both pipes tangentially, and it goes round the joint as the
// blend does. The right figures are those of the tee made smaller, its round made larger by the wall; lost,
// the round leaves the wall along the joint 2.95 thick and the volume of a cavity without it.
TEST_F(Offsets, ABlendMeetingItsFacesTangentiallyKeepsItsOffset) {
    const double whole = volume(rounded_tee(partition));
    // A shell opened at the three pipe ends has a cavity that reaches them, so its tee is not
    // trimmed. The offset moves the end faces too, so there the trim equals the wall.
    const struct {
        const char* name;
        double wall;
        bool shell;
        double right;
    } cases[] = {
        {"shell 1.5", 1.5, true, whole - volume(rounded_tee(partition, 1.5))},
        {"offset -1.5", 1.5, false, volume(rounded_tee(partition, 1.5, 1.5))},
        {"offset -1", 1, false, volume(rounded_tee(partition, 1, 1))},
    };
    // The closed forms; the fitted blends hold them to about 1e-8 of the volume.
    EXPECT_NEAR(cases[0].right, 6134.502975, 1e-4);
    EXPECT_NEAR(cases[1].right, 14271.284, 1e-3);
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        QRxBODY body = rounded_tee(partition);
        if (each.shell) {
            QRxShell shell(each.wall, 0, kOffsetInside, nullptr, 0, kApproxExact, kKernelTolerance, false,
                           nullptr, 0);
            ASSERT_OK(shell.compute(FacesAt(body, {{-30, 0, 0}, {30, 0, 0}, {0, 0, 30}}), {}, body));
        } else {
            bool usedThicken = false;
            QRxBODY out;
            ASSERT_OK(QRxOffset(0, {{Faces(body), -each.wall}}, true, true, 10, kApproxExact,
                                kKernelTolerance, false, usedThicken, nullptr, true)
                          .compute({}, body, out));
        }
        EXPECT_TRUE(is_solid_of(body, each.right, 1e-8));
        EXPECT_TRUE(is_sound(body, {.tolerance = 1e-5}));
    }
}

// A boss with a rounded foot on a plate, shelled from below: the cavity is the same part shrunk by the wall,
// its foot rounded by the round plus the wall.
TEST_F(Offsets, ABossWithARoundedFootIsShelledFromBelow) {
    // The underside stays at z = 0 for any shrink because that is the face the shell opens; the
    // sides, the plate's top and the boss draw in. For a round of 3 and a wall of 2 the cavity has
    // a boss of radius 6 and a foot rounded to 5.
    const auto part = [&](double shrink, double round) {
        QRxBODY body = United(Block({-25 + shrink, -25 + shrink, 0}, {25 - shrink, 25 - shrink, 10 - shrink}),
                              Cylinder({0, 0, 10 - shrink}, {0, 0, 25 - shrink}, 8 - shrink));
        QRxEdgeFillet fillet(body, partition, nullptr);
        fillet.SetConstBlends({EdgeAt(body, {8 - shrink, 0, 10 - shrink})}, round + shrink, false, false);
        EXPECT_OK(fillet.Compute());
        return body;
    };
    const struct { double round, wall; } cases[] = {{3, 0.5}, {3, 1}, {3, 2}, {1, 2}};
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::Message() << "round " << each.round << ", wall " << each.wall);
        const double right = volume(part(0, each.round)) - volume(part(each.wall, each.round));
        QRxBODY body = part(0, each.round);
        QRxShell shell(each.wall, 0, kOffsetInside, nullptr, 0, kApproxExact, kKernelTolerance, false,
                       nullptr, 0);
        ASSERT_OK(shell.compute(FacesAt(body, {{0, 0, 0}}), {}, body));
        EXPECT_TRUE(is_solid_of(body, right, 1e-8));
    }
    // The closed form of the first road's figure for walls of 2 round a foot of 3.
    EXPECT_NEAR(volume(part(0, 3)) - volume(part(2, 3)), 9256.778848, 1e-5);
}

TEST_F(Offsets, ShellsNameTheInnerFaces) {
    for (int type : {QRxTagManager::kSDKTracking, QRxTagManager::kAnnotationAgent}) {
        const QRxBODY body = Box();
        const QRxFACE bottom = FaceAt(body, kBottom);
        RecordingTagManager tags(type);
        QRxDistanceFieldShell shell(body, 2, 0, kOffsetInside, nullptr, false, &tags, 0);
        ASSERT_OK(shell.compute(FacesAt(body, {kTop}), {}, body));
        EXPECT_TRUE(is_solid_of(body, 7152));
        if (type == QRxTagManager::kSDKTracking) {
            // The point is on the cavity's floor, 2 above the bottom, and that new face must be
            // reported as coming from the bottom.
            EXPECT_THAT(tags.FacesFrom(bottom), testing::Contains(FaceAt(body, {5, 5, 2})));
        }
    }
}

TEST_F(Offsets, ThickenFollowsItsFlags) {
    // The thickness is 2 throughout. Outward from radius 10 it gives (144 - 100) * 20 pi, inward
    // (100 - 64) * 20 pi. With `both` it is shared, 1 to each side: (121 - 81) * 20 pi.
    const struct {
        bool both, direction;
        Sided sided;
        double volume;
    } cases[] = {{false, true, Sided::kDouble, 880 * kPi},
                 {false, false, Sided::kSingle, 720 * kPi},
                 {true, false, Sided::kDouble, 800 * kPi}};
    for (const auto& each : cases) {
        const QRxBODY body = tube(10, 20, each.sided);
        const QRxFACE face = Faces(body)[0];
        RecordingTagManager tags(QRxTagManager::kAnnotationAgent);
        QRxThicken thicken(0, each.both, each.direction, 10, kApproxExact, kKernelTolerance, false, &tags, {},
                           false);
        ASSERT_OK(thicken.compute(2, body));
        EXPECT_TRUE(is_solid_of(body, each.volume));
        EXPECT_EQ(counts(body), (Counts{4, 4, 4}));
        // The sheet's own face stays on as one side of the wall, and the opposite side is reported
        // as coming from it too.
        EXPECT_THAT(tags.FacesFrom(face), testing::AllOf(testing::SizeIs(2), testing::Contains(face)));
    }
    const QRxBODY body = tube(5, 10);
    ASSERT_OK(thicken_body(body, 1, false, true, true, true));
    EXPECT_TRUE(is_solid_of(body, 110 * kPi));

    const QRxBODY wire = Circle({}, {0, 0, 1}, 5);
    ObeVector<QRxFACE> cover;
    // Covering turns the wire body itself into a disc, and the next call thickens that same body.
    ASSERT_OK(cover_wires(wire, {}, cover));
    ASSERT_OK(thicken_body(wire, 4, true, true, true, true));
    EXPECT_TRUE(is_solid_of(wire, 100 * kPi));

    // The faces of a double-sided sheet need not agree on a side.
    const QRxBODY corner = United(Rectangle(10, 10), Parallelogram({0, 0, 0}, {0, 0, 10}, {0, 10, 0}));
    // Half of the 2 goes to each side, so the profile is an L with arms of width 2 about the
    // planes. Its area is 11 * 2 + 9 * 2 = 40, over a length of 10.
    ASSERT_OK(thicken_body(corner, 2, true, true, true, true));
    EXPECT_TRUE(is_solid_of(corner, 400));
}

TEST_F(Offsets, FailedThickenNamesTheFace) {
    const QRxBODY body = tube(10, 20);
    QRxThicken thicken(0, false, false, 10, kApproxExact, kKernelTolerance, false, nullptr,
                       QRxScratchPartition::GetScratchPartition(), false);
    // Going inward by 12 passes the axis of a tube of radius 10. The sheet must keep its area, and
    // its one face must be named as the cause.
    EXPECT_TRUE(FailedWith(thicken.compute(12, body), 0xE0120148));
    EXPECT_EQ(thicken.GetErrorProgenitorFaces(), Faces(body));
    EXPECT_NEAR(area(body), 400 * kPi, 1e-6);
}

TEST_F(Offsets, FacesMoveInPlaceOrIntoASheet) {
    bool usedThicken = true;
    QRxBODY out;
    const auto offset = [&](QRxBODY body, const OffsetFaceGroups& groups, bool attached) {
        return QRxOffset(0, groups, attached, true, 10, kApproxExact, kKernelTolerance, false, usedThicken,
                         nullptr, true)
            .compute({}, body, out);
    };
    const QRxBODY body = HoledBox();
    const auto wall = FacesAt(body, {kHoleWall}), top = FacesAt(body, {kTop});
    // The hole's wall faces its axis, so a positive distance narrows the hole from 5 to 4 and
    // removes 16 * 20 pi in place of 25 * 20 pi.
    ASSERT_OK(offset(body, {{wall, 1}}, true));
    EXPECT_EQ(out, body);
    EXPECT_TRUE(is_solid_of(body, 24000 - 320 * kPi));

    // Detached, the two groups form a sheet: the wall at radius 3 and the top at z = 22, trimmed
    // to each other. Its bounds include the pending shift of 100, and the solid keeps its volume.
    ASSERT_OK(offset(Placed(body, {0, 0, 100}), {{wall, 1}, {top, 2}}, false));
    EXPECT_TRUE(is_sound(out));
    EXPECT_NEAR(area(out), 1200 - 9 * kPi + 6 * kPi * 22, 1e-6);
    EXPECT_NEAR(bounds(out).high().z(), 122, 1e-6);
    EXPECT_TRUE(is_solid_of(body, 24000 - 320 * kPi));

    const QRxBODY rod = Cylinder({0, 0, 0}, {0, 0, 10}, 5);
    const auto side = FacesAt(rod, {{5, 0, 5}});
    // An inward distance of 6 exceeds the rod's radius of 5. The next two calls fail as well, one
    // naming a face of another body and one with no groups, and the rod must still be whole for
    // the last offset.
    EXPECT_TRUE(Diagnosed(offset(rod, {{side, -6}}, true), 0xE0120148));
    EXPECT_TRUE(offset(rod, {{side, 1}, {top, 1}}, true).IsError());
    EXPECT_TRUE(offset(rod, {}, true).IsError());
    EXPECT_TRUE(is_solid_of(rod, 250 * kPi));
    ASSERT_OK(offset(rod, {{side, 1}}, true));
    EXPECT_TRUE(is_solid_of(rod, 360 * kPi));
}

TEST_F(Offsets, WholeSheets) {
    const auto holed = [] { return Subtracted(Rectangle(10, 10), Cylinder({5, 5, -1}, {5, 5, 1}, 2)); };
    // Spheres grow from 10 to 12 and from 5 to 7, and the tube shrinks from 10 to 8. A flat sheet
    // keeps its area when moved, so the last two rows differ by retainLoops alone: without it the
    // hole of 4 pi is filled.
    const struct {
        QRxBODY sheet;
        bool attached, positive, retainLoops;
        double area;
    } cases[] = {
        {ball_skin(10), true, true, true, 576 * kPi},
        {ball_skin(5), false, true, true, 196 * kPi},
        {tube(10, 20), false, false, true, 320 * kPi},
        {holed(), false, true, true, 100 - 4 * kPi},
        {holed(), false, true, false, 100},
    };
    for (const auto& each : cases) {
        bool usedThicken = false;
        QRxBODY none, out;
        QRxOffset offset(2, each.attached, each.positive, each.retainLoops, 10, kApproxBoth, kGivenTolerance,
                         false, usedThicken, nullptr, true);
        ASSERT_OK(offset.compute(each.sheet, none, out));
        // An attached offset hands back the input body itself, a detached one a different body.
        EXPECT_EQ(out == each.sheet, each.attached);
        EXPECT_TRUE(is_sound(out) && is_sheet_body(out));
        EXPECT_NEAR(area(out), each.area, 1e-6);
    }
}

}  // namespace
}  // namespace test
