/*
 * Checks groove welds, which fill the gap between two facing sides, by comparing the computed
 * volume with one worked out from the dimensions. Each test builds its solids, picks faces by a
 * point on them and passes both to the fixture's weld(), which keeps the output body for the
 * checks.
 */
#include <numbers>

#include "qrx/Shape/grooveWeld.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

class GrooveWeld : public ModelTest {
protected:
    HuxResult weld(QRxGrooveWeldData& data, const QRxFACE& first, const QRxFACE& second) {
        // A null face becomes an empty list here, so a test can leave a side without faces by
        // passing {}.
        data.set_faces(first.IsNULL() ? ObeVector<QRxFACE>() : ObeVector<QRxFACE>{first}, true);
        data.set_faces(second.IsNULL() ? ObeVector<QRxFACE>() : ObeVector<QRxFACE>{second}, false);
        QRxGrooveWeld operation(partition, nullptr);
        operation.set_weld_data(&data);
        const HuxResult result = operation.compute();
        body = operation.get_output_body();
        return result;
    }

    QRxBODY body;
};

TEST_F(GrooveWeld, FillsTheGapBetweenFacesOverWhatTheyShare) {
    struct Case {
        const char* name;
        double from, to;
        bool full[2];
        double volume;
    };
    // The gap is 4 wide and 10 high. Over the shared stretch of 30 that makes 1200; with the full
    // face taken, the weld tapers from 50 to 30, a mean of 40, and makes 1600. Marking the second
    // side full changes nothing, as its whole face is already shared.
    for (const Case& c :
         {Case{"same faces", 0, 50, {false, false}, 2000}, Case{"shorter", 10, 40, {false, false}, 1200},
          Case{"shorter, lofted", 10, 40, {true, true}, 1600},
          Case{"one full", 10, 40, {true, false}, 1600}}) {
        SCOPED_TRACE(c.name);
        const QRxBODY left = Block({0, 0, 0}, {50, 10, 10});
        const QRxBODY right = Block({c.from, 14, 0}, {c.to, 24, 10});
        QRxGrooveWeldData data;
        data.set_fullfaceForFaceSet(c.full[0], true);
        data.set_fullfaceForFaceSet(c.full[1], false);
        ASSERT_OK(weld(data, FaceAt(left, {25, 10, 5}), FaceAt(right, {25, 14, 5})));
        EXPECT_TRUE(is_solid_of(body, c.volume, 1e-9));
        EXPECT_TRUE(is_solid_of(left, 5000, 1e-12));
    }
}

TEST_F(GrooveWeld, FillsRadiallyBetweenAPinAndATube) {
    const QRxBODY pin = Cylinder({0, 0, -5}, {0, 0, 20}, 8);
    // The cutting cylinder overshoots both ends of the tube so that the bore goes right through.
    const QRxBODY tube =
        Subtracted(Cylinder({0, 0, 0}, {0, 0, 15}, 14), Cylinder({0, 0, -1}, {0, 0, 16}, 10));
    QRxGrooveWeldData data;
    data.set_radial_fill(true);
    data.set_fill_direction({0, 0, 1});
    ASSERT_OK(weld(data, FaceAt(pin, {8, 0, 5}), FaceAt(tube, {10, 0, 5})));
    // Pin and tube share only z = 0 to 15, so the volume is pi * (100 - 64) * 15. The direction
    // set above reads back as zero after a radial fill.
    EXPECT_TRUE(is_solid_of(body, 540 * std::numbers::pi, 1e-6));
    EXPECT_TRUE(data.get_fill_direction().isZeroLength());
}

TEST_F(GrooveWeld, NeedsFacesOnBothSides) {
    const QRxBODY left = Block({0, 0, 0}, {50, 10, 10});
    QRxGrooveWeldData data;
    EXPECT_TRUE(FailedWith(weld(data, FaceAt(left, {25, 10, 5}), {}), 0xE012015D));
    EXPECT_TRUE(body.IsNULL());
    // Faces that touch leave no gap.
    const QRxBODY right = Block({0, 10, 0}, {50, 20, 10});
    EXPECT_TRUE(FailedWith(weld(data, FaceAt(left, {25, 10, 5}), FaceAt(right, {25, 10, 5})), 0xE012018A));
}

}  // namespace
}  // namespace test
