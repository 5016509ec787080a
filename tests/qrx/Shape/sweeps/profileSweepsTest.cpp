/*
 * Sweeps flat profiles into solids and sheets by extrusion, revolution, path sweep and coil, and
 * checks them against volumes worked out by hand. A successful operation usually turns the
 * profile's own body into the result, so loops build a fresh profile for each run and compare the
 * swept body with the profile handle. A recording tag manager lists the hooks that were called and
 * maps profile entities to the faces they became. Failure tests check the error code, the hooks
 * that still ran and that no result is handed over.
 */
#include <numbers>

#include "qrx/Shape/annoScope.h"
#include "qrx/Shape/coil.h"
#include "qrx/Shape/extrude.h"
#include "qrx/Shape/revolve.h"
#include "qrx/Shape/sweep.h"
#include "qrx/construction/springs.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/predicates.h"
#include "tests/support/kernel/outline.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/recordingTagManager.h"
#include "tests/support/model/shapes.h"

namespace {

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;
using Calls = std::vector<std::string>;

constexpr double kPi = std::numbers::pi;
// Values for the interface type argument, used where a test picks the kernel path itself. Tests
// that pass a tag manager with 0 here let the manager's own type decide.
constexpr std::uint32_t kOldPath = 2, kSDKPath = 3;
const GqGeVector3d kY(0, 1, 0), kZ(0, 0, 1);

class ProfileSweeps : public ModelTest {
protected:
    static QRxBODY HoledSheet() { return Subtracted(Rectangle(40, 30), Disk({20, 15, 0}, kZ, 5)); }

    QRxSweep Sweep(const QRxENTITY& profile, const QRxBODY& path, std::uint32_t interfaceType,
                   QRxTagManager* tags = nullptr) {
        // The arguments are positional and many neighbours are plain booleans, so a swapped pair
        // would still compile. Tests switch on single options afterwards through the setters.
        return {profile, path,  partition, 0,       0,     false, tags,  false,   {},      true,
                true,    false, false,     nullptr, false, {},    false, nullptr, nullptr, interfaceType};
    }
};

TEST_F(ProfileSweeps, ExtrusionCallsTheHooksOfEachInterfaceType) {
    // Indexed by the tag manager's type: 0 calls nothing, 1 brackets the work with On and Off, 2
    // and 3 make a single Entities call.
    const Calls expected[] = {{}, {"On", "Get", "Annotations", "Off"}, {"Entities"}, {"Entities"}};
    for (int type = 0; type <= 3; ++type) {
        SCOPED_TRACE(type);
        QRxBODY profile = HoledSheet();
        const ObeVector<QRxEDGE> edges = qrx::edges_of(profile);
        RecordingTagManager tags(type);
        QRxExtrude extrude(partition, profile, {0, 0, 20}, 0, &tags, false, 0);
        ASSERT_OK(extrude.compute());
        EXPECT_TRUE(is_solid_of(profile, (1200 - 25 * kPi) * 20));
        // Four outer walls, the hole's wall and two caps make 7 faces; the hole adds 2 edges and 2
        // vertices to a block's 12 and 8.
        EXPECT_EQ(counts(profile), (Counts{7, 14, 10}));
        EXPECT_EQ(tags.calls, expected[type]);
        EXPECT_EQ(extrude.get_output_body(), type == 3 ? profile : QRxBODY());
        for (const QRxEDGE& edge : edges) EXPECT_EQ(tags.FacesFrom(edge).size(), type == 0 ? 0u : 1u);

        std::vector<void*> progenitors;
        // The hole is centred at x = 20 with radius 5, so x = 25 at half height lies on its wall,
        // whose progenitor is the circular edge at z = 0.
        extrude.GetProgenitors(FaceAt(profile, {25, 15, 10}), progenitors);
        ASSERT_EQ(progenitors.size(), type >= 2 ? 1u : 0u);
        // Types 0 and 1 report no progenitors, so indexing the vector below would be out of range.
        if (type < 2) continue;
        const Progenitor& side = *static_cast<Progenitor*>(progenitors[0]);
        EXPECT_EQ(side.role, VEK::Role::Side);
        EXPECT_EQ(xqrx::MakeCurrency(side.entity), EdgeAt(profile, {25, 15, 0}));
        EXPECT_EQ(side.data, type == 3 ? side.entity : nullptr);
    }
}

TEST_F(ProfileSweeps, ExtrusionDraftsAndMakesSheetsOnBothPaths) {
    for (std::uint32_t path : {kOldPath, kSDKPath}) {
        // The draft gives a frustum whose end radius is 10 + 20 tan(angle). For 10 degrees that is
        // about 13.527, and 20 pi / 3 x (100 + 135.27 + 182.97) is about 8759.4; a negative angle
        // narrows it to about 6.473.
        for (const auto& [degrees, expected] : {std::pair(10, 8759.444559), std::pair(-10, 4327.864)}) {
            QRxBODY disc = Disk({}, kZ, 10);
            ASSERT_OK(
                QRxExtrude(partition, disc, {0, 0, 20}, degrees * kPi / 180, nullptr, false, path).compute());
            EXPECT_TRUE(is_solid_of(disc, expected));
            EXPECT_TRUE(
                qrx::is_StronglyConicalFace(FaceAt(disc, {10 + 10 * std::tan(degrees * kPi / 180), 0, 10})));
        }
        QRxBODY rim = Circle({}, kZ, 1);
        QRxExtrude sheet(partition, rim, {0, 0, 2}, 0, nullptr, true, path);
        sheet.set_double_sided(true);
        ASSERT_OK(sheet.compute());
        // Circumference 2 pi times height 2. The area counts one side only, even where the sheet
        // is double sided.
        EXPECT_NEAR(area(rim), 4 * kPi, 1e-6);
        EXPECT_EQ(qrx::is_face_single_sided(qrx::faces_of(rim).at(0)), path == kOldPath);
    }
}

TEST_F(ProfileSweeps, AFailureSwitchesTheOldTrackingOffAndHandsNothingOver) {
    QRxBODY disc = Disk({}, kZ, 10);
    RecordingTagManager old(1), sdk(3);
    // 1.5708 is just over a quarter turn, a draft that no wall can follow. Old tracking must still
    // be switched off on this failure, but Get and Annotations are skipped.
    EXPECT_TRUE(FailedWith(QRxExtrude(partition, disc, {0, 0, 20}, 1.5708, &old, false, 0).compute(),
                           0xE0120101, 1774));
    EXPECT_THAT(old.calls, ElementsAre("On", "Off"));
    EXPECT_THAT(old.switchedOff, ElementsAre(disc));
    EXPECT_TRUE(
        FailedWith(QRxExtrude(partition, disc, {0, 0, 20}, 1.5708, &sdk, false, 0).compute(), 0xE0120101));
    EXPECT_THAT(sdk.calls, IsEmpty());

    old.calls.clear();
    QRxSweep sweep = Sweep(disc, Polyline({{0, 0, 0}, {0, 0, 5}}), 0, &old);
    // Normal-to-surface is asked for without giving any faces, which makes the sweep fail.
    sweep.setNormalToSurface(true);
    EXPECT_TRUE(FailedWith(sweep.compute(), 0xE0120155));
    EXPECT_THAT(old.calls, ElementsAre("On", "Off"));
    EXPECT_FALSE(VEK::AnnotationRecord::any_is_on());
}

TEST_F(ProfileSweeps, AnAgentAnswersForItsObjectWithoutAScopeAndAfterTheObjectHasGone) {
    struct Operation : QRxShape {
        using QRxShape::SetAnnoAgent;
    } operation;
    struct Maker : KAPI {
        using KAPI::recorded_call;
    };
    auto maker = std::make_unique<Maker>();
    operation.SetAnnoAgent(maker.get(), QRxShape::kSweepAgent);
    QRxBODY disc = Disk({}, kZ, 1);
    ASSERT_TRUE(
        maker->recorded_call([&] { QRxExtrude(partition, disc, kZ, 0, nullptr, false, kOldPath).compute(); })
            .ok());
    // The agent has to keep what it recorded by itself, because its maker is destroyed before the
    // faces are asked for. The three faces are the cylinder's wall and two caps.
    maker.reset();
    ObeVector<QRxENTITY> faces;
    operation.GetAnnotatedEntities(KAPI_ANNO::kFaces, faces);
    EXPECT_EQ(faces.size(), 3u);
}

TEST_F(ProfileSweeps, RevolvesInTheProfilesBody) {
    for (std::uint32_t path : {kOldPath, kSDKPath}) {
        for (const auto& [angle, faces] : {std::pair(2 * kPi, 1), std::pair(kPi / 2, 3)}) {
            const QRxBODY disc = Disk({10, 0, 0}, kY, 3);
            QRxRevolve revolve(disc, {}, {0, 0, 5}, partition, angle, 0, false, false, nullptr, path);
            ASSERT_OK(revolve.compute());
            EXPECT_EQ(revolve.getSweptBody(), disc);
            // By Pappus the volume is the disc's area 9 pi times the path 10 x angle of its
            // centre. A full turn closes into one torus face; a quarter turn has a wall and two
            // caps.
            EXPECT_TRUE(is_solid_of(disc, 90 * kPi * angle));
            EXPECT_EQ(counts(disc).faces, faces);
        }
        // Centred 1 from the axis with radius 3, the disc crosses the axis. The revolve must fail
        // and leave the profile as the flat disc it was.
        const QRxBODY across = Disk({1, 0, 0}, kY, 3);
        QRxRevolve revolve(across, {}, kZ, partition, 1, 0, false, false, nullptr, path);
        EXPECT_TRUE(FailedWith(revolve.compute(), 0xE0120106));
        EXPECT_TRUE(revolve.getSweptBody().IsNULL());
        EXPECT_NEAR(area(across), 9 * kPi, 1e-9);
    }
}

TEST_F(ProfileSweeps, EachKindOfPathSweepRunsOnBothPaths) {
    const double root = std::sqrt(50.0);
    const QRxBODY bend = xqrx::MakeCurrency(
        Outline({}).line({0, 0, 30}).arc({10 - root, 0, 30 + root}, {10, 0, 40}).line({30, 0, 40}).open());
    const QRxBODY straight = Polyline({{0, 0, 0}, {0, 0, 10}});
    ObeVector<QRxFACE> wall = qrx::faces_of(Parallelogram({-50, 0, -50}, {100, 0, 0}, {0, 0, 100}));
    // The sweep is given the addresses of these lists and of the wall, so they must outlive the
    // computations below.
    ObeVector<GqGePoint3d> points{{0, 0, 0}, {0, 0, 10}};
    ObeVector<GqGeVector3d> directions{{1, 0, 0}, kY};
    const struct {
        const char* name;
        QRxBODY path;
        std::function<void(QRxSweep&)> set;
        // Mostly the disc's area 4 pi times the path length: the bend is 30 + 5 pi + 20 long. The
        // rigid sweep never turns the disc, so only its rise of 25 counts, giving 100 pi. The
        // draft widens radius 2 to 4 over a height of 10: 10 pi / 3 x (4 + 8 + 16) = 280 pi / 3.
        double volume;
    } cases[] = {
        {"bend", bend, [](QRxSweep&) {}, 4 * kPi * (50 + 5 * kPi)},
        {"mitre", Polyline({{0, 0, 0}, {0, 0, 30}, {20, 0, 30}}), [](QRxSweep&) {}, 200 * kPi},
        {"rigid", Polyline({{0, 0, 0}, {10, 0, 10}, {10, 0, 25}}),
         [](QRxSweep& sweep) { sweep.setSweepParallel(true); }, 100 * kPi},
        {"draft", straight, [](QRxSweep& sweep) { sweep.setDraftAngle(std::atan(0.2)); }, 280 * kPi / 3},
        {"rail", straight,
         [](QRxSweep& sweep) {
             // The rail moves from x = 2 to x = 4 while y scaling is off, so the section becomes
             // an ellipse of half axes 2 to 4 and 2. The mean area 6 pi over a height of 10 gives
             // 60 pi.
             sweep.setNeedRail(true);
             sweep.setSweepRail(Polyline({{2, 0, 0}, {4, 0, 10}}));
             sweep.setYscale(false);
         },
         60 * kPi},
        {"normal", bend,
         [&](QRxSweep& sweep) {
             sweep.setNormalToSurface(true);
             sweep.setNormalToSurfFaces(&wall);
         },
         4 * kPi * (50 + 5 * kPi)},
        {"keyframes", straight,
         [&](QRxSweep& sweep) {
             sweep.setNeedTwist(true);
             sweep.setTwistPoints(&points);
             sweep.setTwistDirs(&directions);
         },
         40 * kPi},
    };
    for (const auto& row : cases) {
        for (std::uint32_t path : {kOldPath, kSDKPath}) {
            SCOPED_TRACE(std::string(row.name) + std::to_string(path));
            const QRxBODY disc = Disk({}, kZ, 2);
            QRxSweep sweep = Sweep(disc, row.path, path);
            row.set(sweep);
            ASSERT_OK(sweep.compute());
            EXPECT_EQ(sweep.getSweptBody(), disc);
            EXPECT_TRUE(is_solid_of(disc, row.volume));
        }
    }
}

TEST_F(ProfileSweeps, TheAgentFollowsAFaceThroughItsCopyAndItsSweep) {
    const QRxBODY block = Cube(2), path = Polyline({{0, 0, 2}, {0, 0, 7}});
    RecordingTagManager tags(2);
    // The profile is a face of the block, so the sweep works on a copy: the block keeps its volume
    // 8 and the new solid is 2 x 2 x 5.
    QRxSweep sweep = Sweep(FaceAt(block, {1, 1, 2}), path, 0, &tags);
    ASSERT_OK(sweep.compute());
    EXPECT_TRUE(is_solid_of(sweep.getSweptBody(), 20));
    EXPECT_TRUE(is_solid_of(block, 8));
    EXPECT_THAT(tags.FacesFrom(EdgeAt(block, {1, 0, 2})),
                ElementsAre(FaceAt(sweep.getSweptBody(), {1, 0, 4})));
    EXPECT_EQ(tags.FacesFrom(qrx::edges_of(path)[0]).size(), 4u);
}

TEST_F(ProfileSweeps, ASolidToolCutsItsBlanksOnTheSDKPathOnly) {
    const QRxBODY box = Block(40, 30, 20), ball = Sphere({10, 15, 20}, 3),
                  path = Polyline({{10, 15, 20}, {30, 15, 20}});
    // The interface type is the old path in both calls; only the tag manager's type 3 moves the
    // second one to the path that can cut.
    const auto sweep = [&](QRxTagManager* tags) {
        return QRxSweep(ball, path, partition, false, false, 0, {}, {}, {}, {box}, qrx::kSubtraction, tags,
                        kOldPath);
    };
    EXPECT_TRUE(FailedWith(sweep(nullptr).compute(), 0xE0120155));
    RecordingTagManager tags(3);
    ASSERT_OK(sweep(&tags).compute());
    // The ball's centre runs along the top face, so only the lower half cuts: 18 pi for the two
    // ends and 90 pi for the trough of length 20. Those are also the three faces traced back to
    // the ball.
    EXPECT_TRUE(is_solid_of(box, 24000 - 108 * kPi));
    EXPECT_TRUE(is_solid_of(ball, 36 * kPi));
    EXPECT_EQ(tags.FacesFrom(qrx::faces_of(ball)[0]).size(), 3u);
}

TEST_F(ProfileSweeps, CoilsOnBothPaths) {
    QRxEDGE spring;
    ASSERT_OK(qrx::make_edge_spring({}, kZ, {10, 0, 0}, true, {5}, {6 * kPi}, {}, {}, spring, 0,
                                    qrx::kHeightDerived, partition));
    for (int type : {2, 3}) {
        const QRxBODY disc = Disk({10, 0, 0}, kY, 1);
        QRxBODY none;
        RecordingTagManager tags(type);
        QRxCoil coil(disc, spring, {0, 0, 5}, none, false, partition, &tags);
        ASSERT_OK(coil.compute());
        EXPECT_EQ(coil.getSweptBody(), disc);
        // The disc's plane contains the axis, so the helix's rise adds no volume: area pi times 10
        // x 6 pi, for three turns.
        EXPECT_TRUE(is_solid_of(disc, 60 * kPi * kPi));
        EXPECT_EQ(tags.calls, (type == 3 ? Calls{"Entities"} : Calls{"On", "Get", "Annotations", "Off"}));
    }
}

}  // namespace
