/*
 * Checks fillet welds by building small solids of known size, computing a weld between picked
 * faces and comparing its volume with one worked out by hand. The data record carries the input
 * and also receives results such as the weld length, so it is read again after compute(). The bool
 * passed to its setters picks the side or end: true for the first, false for the second. Tests
 * with one face per side go through the fixture's weld(); those that need more faces or repeated
 * runs drive the operation directly. Expected failures are matched by exact code.
 */
#include <cmath>
#include <numbers>
#include <optional>

#include "qrx/Shape/filletWeld.h"
#include "qrx/construction/copies.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

using std::numbers::pi;

/// A plate with a web standing on it, as two bodies; side 1 is the plate's top, side 2 the web's face y = 35.
struct Tee {
    // The corner to be welded is the line y = 35, z = 10, running 100 along x; the expected
    // volumes below are section area times that length.
    QRxBODY plate = Block({0, 0, 0}, {100, 60, 10});
    QRxBODY web = Block({0, 25, 10}, {100, 35, 50});
    QRxFACE top = FaceAt(plate, {50, 50, 10});
    QRxFACE wall = FaceAt(web, {50, 35, 30});
};

// The first leg is measured along the plate's top and the second up the web, so legs(6, 8) gives a
// triangle of 6 * 8 / 2 = 24.
QRxFilletWeldData legs(double first, double second) {
    QRxFilletWeldData data;
    data.set_leg_length(first, true);
    data.set_leg_length(second, false);
    return data;
}

ObeVector<QRxFACE> one(const QRxFACE& face) { return ObeVector<QRxFACE>{face}; }

class FilletWeld : public ModelTest {
protected:
    // The operation is given the record's address, so the record must outlive compute(), and its
    // results land in the caller's object. The output body is stored even when compute() fails,
    // which lets a test check that a failure leaves it null.
    HuxResult weld(QRxFilletWeldData& data, const QRxFACE& first, const QRxFACE& second) {
        data.set_faces(one(first), true);
        data.set_faces(one(second), false);
        QRxFilletWeld operation(partition, nullptr);
        operation.set_weld_data(&data);
        const HuxResult result = operation.compute();
        body = operation.get_output_body();
        return result;
    }

    QRxBODY body;
};

TEST_F(FilletWeld, FillsTheCornerOfATeeAndReportsItsStartAndLegs) {
    Tee tee;
    QRxFilletWeldData data = legs(6, 8);
    ASSERT_OK(weld(data, tee.top, tee.wall));
    EXPECT_TRUE(is_solid_of(body, 2400, 1e-9));
    EXPECT_NEAR(data.get_max_weld_length(), 100, 1e-9);
    int lumps = 0;
    int edges = 0;
    data.get_segments_count(lumps, edges);
    EXPECT_EQ(lumps, 1);
    EXPECT_EQ(edges, 1);
    // Both sides start from the same corner point at x = 0; the directions lead away from the
    // corner, across the plate for the first side and up the web for the second.
    for (const auto& [first, direction] : {std::pair{true, GqGeVector3d(0, 1, 0)}, {false, {0, 0, 1}}}) {
        EXPECT_TRUE(data.get_point(first).isEqualTo({0, 35, 10}));
        EXPECT_TRUE(data.get_direction(first).isEqualTo(direction));
    }

    // The weld's contact faces lie on the components', so that all three unite into one lump.
    QRxBODY plate;
    // Copies are united because the union changes its first body, while the tee's own volumes are
    // still to be checked afterwards.
    QRxBODY web;
    ASSERT_OK(qrx::copy_body(tee.plate, plate, partition));
    ASSERT_OK(qrx::copy_body(tee.web, web, partition));
    United(United(plate, web), body);
    EXPECT_TRUE(is_solid_of(plate, 100 * 60 * 10 + 100 * 10 * 40 + 2400, 1e-9));
    EXPECT_EQ(counts(plate).lumps, 1);
    EXPECT_TRUE(is_solid_of(tee.plate, 60000, 1e-12));
    EXPECT_TRUE(is_solid_of(tee.web, 40000, 1e-12));
}

TEST_F(FilletWeld, NeedsARecordAndIsNotHeldToAnEarlierFailure) {
    Tee tee;
    QRxFilletWeld operation(partition, nullptr);
    // No record has been set yet, which has its own failure code, distinct from that of a record
    // with an empty side.
    EXPECT_TRUE(FailedWith(operation.compute(), 0xE01201F1));
    EXPECT_TRUE(operation.get_output_body().IsNULL());

    QRxFilletWeldData data = legs(6, 8);
    // Null faces mixed into a list are skipped; the failure here comes from the second side, which
    // has no faces yet. The record is filled further after being handed over, and the same
    // operation then succeeds.
    data.set_faces(ObeVector<QRxFACE>{QRxFACE(), tee.top, QRxFACE()}, true);
    operation.set_weld_data(&data);
    EXPECT_TRUE(FailedWith(operation.compute(), 0xE01201F7));
    data.set_faces(ObeVector<QRxFACE>{tee.wall, QRxFACE()}, false);
    ASSERT_OK(operation.compute());
    EXPECT_TRUE(is_solid_of(operation.get_output_body(), 2400, 1e-9));
    // Fed again, the faces count once.
    ASSERT_OK(operation.compute());
    EXPECT_TRUE(is_solid_of(operation.get_output_body(), 2400, 1e-9));
}

// A nonzero failure means that compute() must fail with that code and volume is ignored; zero
// means success with the given volume.
struct Case {
    const char* name;
    double legs[2];
    double throat = 0;
    QRxFilletWeldData::EContourShape contour = QRxFilletWeldData::kFlat;
    double offset = 0;
    double volume = 0;
    std::uint32_t failure = 0;
};

TEST_F(FilletWeld, ShapesItsSectionByLegsThroatAndContour) {
    // A throat of 5 with no legs gives equal legs of 5 * sqrt(2), so an area of 25 and a volume of
    // 2500. Legs of 3 give a flat 450, and the bulge of 0.5 adds or removes the same 142.98. The
    // corner lies 3 / sqrt(2) = 2.12 from the flat face, so a hollow of 2.2 passes it. The web is
    // 40 high, so a leg of 41 runs off it.
    const Case cases[] = {
        {"throat", {0, 0}, 5, QRxFilletWeldData::kFlat, 0, 2500},
        {"convex", {3, 3}, 0, QRxFilletWeldData::kConvex, 0.5, 592.98046},
        {"concave", {3, 3}, 0, QRxFilletWeldData::kConcave, 0.5, 307.01954},
        {"concave past the corner", {3, 3}, 0, QRxFilletWeldData::kConcave, 2.2, 0, 0xE01201FC},
        {"no legs", {0, 3}, 0, QRxFilletWeldData::kFlat, 0, 0, 0xE01201F9},
        {"toe off the web", {3, 41}, 0, QRxFilletWeldData::kFlat, 0, 0, 0xE01201FB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tee tee;
        QRxFilletWeldData data = legs(c.legs[0], c.legs[1]);
        data.set_throat(c.throat);
        data.set_contour_shape(c.contour);
        data.set_contour_offset(c.offset);
        const HuxResult result = weld(data, tee.top, tee.wall);
        if (c.failure) {
            EXPECT_TRUE(FailedWith(result, c.failure));
        } else {
            ASSERT_OK(result);
            EXPECT_TRUE(is_solid_of(body, c.volume, 1e-6));
        }
    }
}

TEST_F(FilletWeld, FailsWhereTheSidesDoNotMeetOrOneIsEmpty) {
    Tee tee;
    QRxFilletWeldData data = legs(6, 8);
    // The point picks the web's top face at z = 50, parallel to the plate's top, so the two have
    // no corner in common.
    EXPECT_TRUE(FailedWith(weld(data, tee.top, FaceAt(tee.web, {50, 30, 50})), 0xE01201F8));
    EXPECT_TRUE(FailedWith(weld(data, tee.top, QRxFACE()), 0xE01201F7));
    EXPECT_TRUE(body.IsNULL());
}

TEST_F(FilletWeld, RunsRoundAPinAndAlongTheEdgeThatTwoFacesShare) {
    const QRxBODY plate = Block({0, 0, 0}, {100, 60, 10});
    const QRxBODY pin = Cylinder({50, 30, 10}, {50, 30, 30}, 10);
    QRxFilletWeldData data = legs(3, 3);
    ASSERT_OK(weld(data, FaceAt(plate, {5, 5, 10}), FaceAt(pin, {60, 30, 20})));
    // The triangle's area is 4.5 and its centroid lies 1 out from the pin's wall, at radius 11, so
    // the volume is 4.5 * 2 * pi * 11 = 99 * pi. The length is measured on the pin's own circle of
    // radius 10.
    EXPECT_TRUE(is_solid_of(body, 99 * pi, 1e-9));
    EXPECT_NEAR(data.get_max_weld_length(), 20 * pi, 1e-9);

    // The inner corner of an L made in one body.
    const QRxBODY ell = United(Block({0, 0, 0}, {50, 40, 10}), Block({0, 0, 10}, {50, 10, 30}));
    data = legs(4, 4);
    ASSERT_OK(weld(data, FaceAt(ell, {25, 30, 10}), FaceAt(ell, {25, 10, 20})));
    EXPECT_TRUE(is_solid_of(body, 8 * 50, 1e-9));
}

TEST_F(FilletWeld, TurnsRoundTheOuterCornersOfABlockOnAPlate) {
    const QRxBODY plate = Block({-20, -20, 0}, {60, 60, 10});
    const QRxBODY block = Block({0, 0, 10}, {40, 40, 30});
    ObeVector<QRxFACE> walls;
    for (const GqGePoint3d& at : {GqGePoint3d(20, 0, 20), {40, 20, 20}, {20, 40, 20}, {0, 20, 20}})
        walls.push_back(FaceAt(block, at));
    QRxFilletWeldData data = legs(5, 5);
    data.set_faces(one(FaceAt(plate, {-10, -10, 10})), true);
    data.set_faces(walls, false);
    QRxFilletWeld operation(partition, nullptr);
    operation.set_weld_data(&data);
    // Computed again, the weld is the same.
    for (int time = 0; time < 2; ++time) {
        ASSERT_OK(operation.compute());
        // Four prisms, and at each corner a quarter of the cone that the section sweeps turning about it.
        EXPECT_TRUE(is_solid_of(operation.get_output_body(), 4 * 40 * 12.5 + 125 * pi / 3, 1e-9));
    }
    // The length counts the four walls of 40 only; the turns at the corners add volume but neither
    // length nor edges.
    EXPECT_NEAR(data.get_max_weld_length(), 160, 1e-9);
    int lumps = 0;
    int edges = 0;
    data.get_segments_count(lumps, edges);
    EXPECT_EQ(lumps, 1);
    EXPECT_EQ(edges, 4);
    United(United(plate, block), operation.get_output_body());
    EXPECT_TRUE(is_solid_of(plate, 80 * 80 * 10 + 40 * 40 * 20 + 2000 + 125 * pi / 3, 1e-9));
    EXPECT_EQ(counts(plate).lumps, 1);
}

TEST_F(FilletWeld, OverlapsItsPiecesInAnInnerCorner) {
    const QRxBODY plate = Block({-10, -10, 0}, {60, 60, 10});
    const QRxBODY ell = United(Block({0, 0, 10}, {40, 10, 30}), Block({0, 0, 10}, {10, 40, 30}));
    QRxFilletWeldData data = legs(5, 5);
    data.set_faces(one(FaceAt(plate, {30, 30, 10})), true);
    data.set_faces(ObeVector<QRxFACE>{FaceAt(ell, {25, 10, 20}), FaceAt(ell, {10, 25, 20})}, false);
    QRxFilletWeld operation(partition, nullptr);
    operation.set_weld_data(&data);
    ASSERT_OK(operation.compute());
    // Two prisms of 30, less what they share in the 5 x 5 square of the corner.
    EXPECT_TRUE(is_solid_of(operation.get_output_body(), 2 * 12.5 * 30 - 125.0 / 3, 1e-9));
    EXPECT_EQ(counts(operation.get_output_body()).lumps, 1);
}

TEST_F(FilletWeld, EndsShortOfItsTerminationSheets) {
    struct Ends {
        double offsets[2];
        double maxLength;
        double length;
    };
    // The sheets stand at x = 20 and x = 70, leaving 50. Offsets of 5 and 2 shorten that to 43,
    // and a maximum of 10 then cuts it from the far end, so the start stays at 25. A maximum of 0
    // sets no limit, and the record's maximum is replaced by the length obtained.
    for (const Ends& e : {Ends{{0, 0}, 0, 50}, Ends{{5, 2}, 0, 43}, Ends{{5, 2}, 10, 10}}) {
        SCOPED_TRACE(e.length);
        Tee tee;
        QRxFilletWeldData data = legs(6, 8);
        data.set_has_terminations(true);
        const QRxBODY from = Parallelogram({20, -10, -10}, {0, 100, 0}, {0, 0, 100});
        const QRxBODY to = Parallelogram({70, -10, -10}, {0, 100, 0}, {0, 0, 100});
        data.set_termination_body(from, true);
        data.set_termination_body(to, false);
        data.set_termination_offset(e.offsets[0], true);
        data.set_termination_offset(e.offsets[1], false);
        data.set_max_weld_length(e.maxLength);
        ASSERT_OK(weld(data, tee.top, tee.wall));
        EXPECT_TRUE(is_solid_of(body, 24 * e.length, 1e-9));
        EXPECT_NEAR(data.get_max_weld_length(), e.length, 1e-9);
        EXPECT_NEAR(bounds(body).low().x(), 20 + e.offsets[0], 1e-9);
    }
    // A sheet that the corner does not cross is refused.
    Tee tee;
    QRxFilletWeldData data = legs(6, 8);
    data.set_has_terminations(true);
    // This sheet lies flat at z = 60, while the corner runs at z = 10.
    data.set_termination_body(Parallelogram({0, -10, 60}, {100, 0, 0}, {0, 100, 0}), true);
    EXPECT_TRUE(FailedWith(weld(data, tee.top, tee.wall), 0xE01201FF));
}

TEST_F(FilletWeld, LaysIntermittentPiecesFromTheStart) {
    struct Pattern {
        int count;
        double length, gap;
        int lumps, full, shortened;
        double volume;
    };
    // The spacing is the clear gap between pieces, so 10 and 15 start pieces at 0, 25, 50 and 75;
    // the next would start at 100, where nothing is left. With 30 and 15 the third starts at 90
    // and is shortened to 10, giving 70 * 12.5 = 875. A count of 0 fills the whole length.
    for (const Pattern& p : {Pattern{0, 10, 15, 4, 4, 0, 500}, Pattern{0, 30, 15, 3, 2, 1, 875},
                             Pattern{2, 10, 15, 2, 2, 0, 250}}) {
        SCOPED_TRACE(p.length);
        Tee tee;
        QRxFilletWeldData data = legs(5, 5);
        data.set_intermittent_weld(true);
        data.set_intermittent_instances(p.count);
        data.set_intermittent_instance_length(p.length);
        data.set_intermittent_spacing(p.gap);
        ASSERT_OK(weld(data, tee.top, tee.wall));
        EXPECT_TRUE(is_solid_of(body, p.volume, 1e-9));
        EXPECT_EQ(counts(body).lumps, p.lumps);
        int full = 0;
        int shortened = 0;
        data.get_intermittent_segments_counts(full, shortened);
        EXPECT_EQ(full, p.full);
        EXPECT_EQ(shortened, p.shortened);
    }
}

}  // namespace
}  // namespace test
