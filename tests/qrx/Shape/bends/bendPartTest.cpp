#include <numbers>

#include "platform/vek/model/options.h"
#include "qrx/Shape/bendPart.h"
#include "qrx/Shape/refold.h"
#include "qrx/Shape/unfold.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/predicates.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

using std::numbers::pi;
using BendParts = ModelTest;

/// Plate [0,100]x[0,20]x[0,2], bent up about a line across its top at x = 40: radius 5 at the top, a quarter
/// turn.
struct PlateBend {
    double x = 40;
    double radius = 5;
    double angle = pi / 2;
};

HuxResult bend(const QRxBODY& body, const PlateBend& line, bool* failed = nullptr) {
    QRxBendPart part(body, 2800, nullptr, nullptr);
    part.set_bend({0, 1, 0}, {0, 0, 1}, line.radius, line.angle, false, false,
                  {{line.x, 0, 2}, {line.x, 20, 2}});
    const HuxResult result = part.compute();
    if (failed) *failed = part.get_fail_to_compute();
    return result;
}

HuxResult unbend(const QRxBODY& body, const PlateBend& line) {
    QRxUnbendPart part(body, nullptr);
    part.set_unbend({line.x, 0, 2}, {0, 0, 1}, {1, 0, 0}, line.radius, line.angle, {});
    return part.compute();
}

TEST_F(BendParts, BendAPlateAboutALineAcrossIt) {
    const QRxBODY plate = Block({0, 0, 0}, {100, 20, 2});
    const QRxFACE top = FaceAt(plate, {10, 10, 2});
    const QRxFACE end = FaceAt(plate, {100, 10, 1});
    bool failed = true;
    ASSERT_OK(bend(plate, {}, &failed));
    EXPECT_FALSE(failed);
    EXPECT_TRUE(is_solid_of(plate, 40 * (100 - 2.5 * pi) + 120 * pi));
    const VEK::box box = bounds(plate);
    EXPECT_NEAR(box.high().x(), 47, 1e-6);
    EXPECT_NEAR(box.high().z(), 59.146018, 1e-6);
    EXPECT_EQ(counts(plate).faces, 10);
    // The faces keep their pointers: the end has moved to the top of the upright leg.
    EXPECT_EQ(FaceAt(plate, {10, 10, 2}), top);
    EXPECT_EQ(FaceAt(plate, {46, 10, 59.146018}), end);

    ASSERT_OK(unbend(plate, {}));
    EXPECT_TRUE(is_solid_of(plate, 4000));
    EXPECT_TRUE(bounds(plate).high() == VEK::position(100, 20, 2));
    EXPECT_EQ(FaceAt(plate, {100, 10, 1}), end);
}

TEST_F(BendParts, TheModeSaysWhichSideKeepsItsPlace) {
    const QRxBODY plate = Block({0, 0, 0}, {100, 20, 2});
    const QRxFACE start = FaceAt(plate, {0, 10, 1});
    const QRxFACE end = FaceAt(plate, {100, 10, 1});
    QRxBendPart part(plate, 2800, nullptr, nullptr);
    part.set_bend({0, 1, 0}, {0, 0, 1}, 5, pi / 2, false, /*modeFlag=*/true, {{40, 0, 2}, {40, 20, 2}});
    ASSERT_OK(part.compute());
    EXPECT_TRUE(is_solid_of(plate, 40 * (100 - 2.5 * pi) + 120 * pi));
    // The far end stays; the near one has risen instead.
    EXPECT_EQ(FaceAt(plate, {100, 10, 1}), end);
    EXPECT_NEAR(bounds(plate).high().x(), 100, 1e-6);
    // The zone ends where the flat plate did, and the near leg stands 7 before it.
    EXPECT_NEAR(bounds(start).low().x(), 40 + 2.5 * pi - 7, 1e-6);
    EXPECT_NEAR(bounds(start).low().z(), 47, 1e-6);
}

TEST_F(BendParts, ManyBendsOfOneComputationFoldAStaircase) {
    // Plates of 20 with zones of pi between them, up about the top face and down about the bottom in turn, a
    // hole of radius 1 in each plate but the last. What the signature points of the sides see of a zone's
    // formula past its axis must not matter.
    constexpr int kBends = 6;
    const double zone = pi;
    QRxBODY strip = Block({0, 0, 0}, {(kBends + 1) * 20 + kBends * zone, 10, 1});
    for (int plate = 0; plate < kBends; ++plate) {
        const double x = plate * (20 + zone) + 10;
        strip = Subtracted(strip, Cylinder({x, 5, -1}, {x, 5, 2}, 1));
    }
    const double holes = kBends * pi;
    const QRxFACE end = FaceAt(strip, {(kBends + 1) * 20 + kBends * zone, 5, 0.5});
    QRxRefoldBendPart fold(strip, nullptr);
    for (int bend = 0; bend < kBends; ++bend) {
        const bool up = bend % 2 == 0;
        fold.set_bend(VEK::x_axis, 2, VEK::position(bend * (20 + zone) + 20, 0, up ? 1 : 0),
                      up ? VEK::z_axis : -VEK::z_axis, pi / 2, 0, nullptr);
    }
    ASSERT_OK(fold.compute());
    // Each bend cuts its two zone planes across the top, the bottom and both sides.
    EXPECT_EQ(counts(strip).faces, 2 + 4 * (2 * kBends + 1) + kBends);
    // Each zone keeps its inner face's length: the ring between radii 2 and 3 over a quarter turn.
    EXPECT_TRUE(is_solid_of(strip, 10 * ((kBends + 1) * 20 + kBends * 5 * pi / 4) - holes));
    // Each step rises 20 + 2 + 3 and runs 3 + 2 + 20, the last plate's end at the top.
    const double steps = kBends / 2 * 25;
    EXPECT_NEAR(bounds(end).high().z(), steps + 1, 1e-6);
    EXPECT_NEAR(bounds(end).low().x(), 20 + steps, 1e-6);
    EXPECT_NEAR(bounds(end).high().x(), 20 + steps, 1e-6);

    // Laid flat in one pass, each zone at its middle layer, and folded back by its bend faces.
    QRxUnfold unfold;
    unfold.set_body(strip);
    unfold.set_thickness(1);
    unfold.set_alignment(FaceAt(strip, {2, 2, 1}), {2, 2, 1}, {0, 0, 1});
    ASSERT_OK(unfold.compute());
    const double flat = (kBends + 1) * 20 + kBends * 2.5 * pi / 2;
    EXPECT_TRUE(is_solid_of(strip, 10 * flat - holes));
    EXPECT_NEAR(bounds(strip).high().x(), flat, 1e-6);
    EXPECT_NEAR(bounds(strip).high().z(), 1, 1e-6);
    std::vector<QRxBend> bends;
    ASSERT_OK(unfold.get_Bends(bends));
    ASSERT_EQ(bends.size(), static_cast<std::size_t>(kBends));
    std::vector<RefoldInfo> infos;
    for (const QRxBend& bend : bends) {
        const QRxFACE face = bend.frontFaces.front();
        const double start = bounds(face).low().x();
        infos.push_back({face, EdgeAt(strip, {start, 5, 1}), 0});
    }
    QRxBODY body = strip;
    QRxRefold refold(partition, body, infos, nullptr);
    ASSERT_OK(refold.compute());
    EXPECT_TRUE(is_solid_of(strip, 10 * ((kBends + 1) * 20 + kBends * 5 * pi / 4) - holes));
    EXPECT_NEAR(bounds(end).high().z(), steps + 1, 1e-6);
    EXPECT_EQ(FaceAt(strip, {20 + steps, 5, steps + 0.5}), end);
}

TEST_F(BendParts, AHoleInTheZoneBendsAndUnbendsWithIt) {
    const QRxBODY plate =
        Subtracted(Block({0, 0, 0}, {100, 20, 2}), Cylinder({44, 10, -1}, {44, 10, 3}, 1.5));
    const QRxFACE hole = FaceAt(plate, {42.5, 10, 1});
    ASSERT_OK(bend(plate, {}));
    // Each layer at depth h below the top stretches by (5 - h) / 5.
    EXPECT_TRUE(is_solid_of(plate, 4000 + 20 * pi - 5.4 * pi, 1e-4));
    ASSERT_OK(unbend(plate, {}));
    EXPECT_TRUE(is_solid_of(plate, 4000 - 4.5 * pi, 1e-4));
    EXPECT_EQ(FaceAt(plate, {42.5, 10, 1}), hole);
}

TEST_F(BendParts, ABendThatMeetsNoMaterialFailsAndChangesNothing) {
    const QRxBODY plate = Block({0, 0, 0}, {100, 20, 2});
    bool failed = false;
    EXPECT_TRUE(FailedWith(bend(plate, {.x = 140}, &failed), 0xE0120147));
    EXPECT_TRUE(failed);
    EXPECT_TRUE(is_solid_of(plate, 4000));
    EXPECT_EQ(counts(plate).faces, 6);

    QRxBendPart quiet(plate, 2800, nullptr, nullptr);
    quiet.set_bend({0, 1, 0}, {0, 0, 1}, 5, pi / 2, false, false, {{40, 0, 2}});
    quiet.set_report_error(false);
    EXPECT_OK(quiet.compute());
    EXPECT_TRUE(quiet.get_fail_to_compute());
}

TEST_F(BendParts, TheDiskThatFindsTheSectionsReachesPastTheBodyFromVersion230) {
    // The bend points' middle lies far along the line from the plate: before 230 the disk is twice the
    // plate's diagonal about it, and misses.
    for (const int version : {229, 232}) {
        ASSERT_TRUE(VEK::set_algorithm_version(version, 0).ok());
        const QRxBODY plate = Block({0, 0, 0}, {100, 20, 2});
        QRxBendPart part(plate, 2800, nullptr, nullptr);
        part.set_bend({0, 1, 0}, {0, 0, 1}, 5, pi / 2, false, false, {{40, -2000, 2}, {40, 20, 2}});
        const HuxResult result = part.compute();
        if (version < 230) {
            EXPECT_TRUE(FailedWith(result, 0xE0120147));
            EXPECT_TRUE(is_solid_of(plate, 4000));
        } else {
            EXPECT_OK(result);
            EXPECT_TRUE(is_solid_of(plate, 40 * (100 - 2.5 * pi) + 120 * pi));
        }
    }
    ASSERT_TRUE(VEK::set_algorithm_version(VEK::get_major_version(), VEK::get_minor_version()).ok());
}

TEST_F(BendParts, BothSidesBendByHalfEachAndComeBackAsOneBody) {
    for (const bool twoLumps : {false, true}) {
        QRxBODY plate = Block({0, 0, 0}, {100, 20, 2});
        // A second lump across the same line bends with the first.
        if (twoLumps) plate = United(plate, Block({0, 40, 0}, {100, 60, 2}));
        bool flag = false;
        QRxBendPart part(plate, 2800, &flag, nullptr);
        part.set_bend({0, 1, 0}, {0, 0, 1}, 5, pi / 2, /*bothSides=*/true, false,
                      {{40, 0, 2}, {40, 20, 2}, {40, 40, 2}, {40, 60, 2}});
        ASSERT_OK(part.compute()) << twoLumps;
        EXPECT_FALSE(part.get_fail_to_compute());
        const double lumps = twoLumps ? 2 : 1;
        EXPECT_TRUE(is_solid_of(plate, lumps * (4000 + 20 * pi))) << twoLumps;
        EXPECT_EQ(counts(plate).lumps, twoLumps ? 2 : 1);
        // Each lump turned the caller's flag once for its one repeated pass.
        EXPECT_EQ(flag, !twoLumps);
        // Both ends have risen.
        EXPECT_GT(bounds(plate).high().z(), 20);
        EXPECT_NEAR(bounds(plate).low().z(), 0, 1e-6);
    }
}

TEST_F(BendParts, UnbendABracketByItsBendFaces) {
    const QRxBODY bend =
        Intersected(Subtracted(Cylinder({30, 0, 5}, {30, 20, 5}, 5), Cylinder({30, 0, 5}, {30, 20, 5}, 3)),
                    Block({30, 0, 0}, {35, 20, 5}));
    const QRxBODY bracket =
        United(United(Block({0, 0, 0}, {30, 20, 2}), bend), Block({33, 0, 5}, {35, 20, 45}));
    const double diagonal = std::sqrt(0.5);
    QRxUnbendPart part(bracket, nullptr);
    part.set_unbend({FaceAt(bracket, {30 + 3 * diagonal, 10, 5 - 3 * diagonal}),
                     FaceAt(bracket, {30 + 5 * diagonal, 10, 5 - 5 * diagonal})},
                    {EdgeAt(bracket, {30, 10, 2}), EdgeAt(bracket, {30, 10, 0})},
                    {EdgeAt(bracket, {33, 10, 5}), EdgeAt(bracket, {35, 10, 5})}, 3.88);
    ASSERT_OK(part.compute());
    EXPECT_FALSE(part.get_fail_to_compute());
    EXPECT_TRUE(is_solid_of(bracket, 2800 + 77.6 * pi));
    EXPECT_NEAR(bounds(bracket).high().x(), 76.094690, 1e-6);
    EXPECT_EQ(part.get_unbent_faces().size(), 2u);
    std::vector<GqGePlane> centres;
    part.get_bend_center_planes(centres);
    ASSERT_EQ(centres.size(), 1u);
    EXPECT_NEAR(centres[0].pointOnPlane().x, 30 + 1.94 * pi / 2, 1e-6);
}

TEST_F(BendParts, AnUnbendForARefoldLeavesWhatFoldsItBack) {
    const double diagonal = std::sqrt(0.5);
    for (const bool forRefold : {false, true}) {
        const QRxBODY ring = Intersected(
            Subtracted(Cylinder({30, 0, 5}, {30, 20, 5}, 5), Cylinder({30, 0, 5}, {30, 20, 5}, 3)),
            Block({30, 0, 0}, {35, 20, 5}));
        QRxBODY bracket =
            United(United(Block({0, 0, 0}, {30, 20, 2}), ring), Block({33, 0, 5}, {35, 20, 45}));
        const QRxFACE inner = FaceAt(bracket, {30 + 3 * diagonal, 10, 5 - 3 * diagonal});
        {
            QRxUnbendPart part(bracket, nullptr);
            part.set_for_refold(forRefold);
            part.set_unbend({inner, FaceAt(bracket, {30 + 5 * diagonal, 10, 5 - 5 * diagonal})},
                            {EdgeAt(bracket, {30, 10, 2}), EdgeAt(bracket, {30, 10, 0})},
                            {EdgeAt(bracket, {33, 10, 5}), EdgeAt(bracket, {35, 10, 5})}, 3.88);
            ASSERT_OK(part.compute());
        }
        QRxRefold refold(partition, bracket,
                         std::vector<RefoldInfo>{{inner, EdgeAt(bracket, {30, 10, 2}), 0}}, nullptr);
        const HuxResult result = refold.compute();
        if (!forRefold) {
            // Nothing says how the flat zone was bent.
            EXPECT_FALSE(result.IsOk());
            EXPECT_TRUE(is_solid_of(bracket, 2800 + 77.6 * pi));
            continue;
        }
        ASSERT_OK(result);
        EXPECT_TRUE(is_solid_of(bracket, 2800 + 80 * pi));
        EXPECT_TRUE(is_equal(bounds(bracket).high(), VEK::position(35, 20, 45)));
        EXPECT_TRUE(qrx::is_CylindricalFace(inner));
    }
}

}  // namespace
}  // namespace test
