/*
 * Checks two judgements about weld faces: whether a face can take a weld against given opposite
 * faces, and whether one component passes through a hole of the other. Both run on small solids
 * placed by coordinates, and the results include side effects, such as marks left behind or a
 * changed sheet.
 */
#include <numbers>

#include "qrx/Shape/weldFaces.h"
#include "qrx/Shape/weldTracking.h"
#include "qrx/queries/collection.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

using WeldFaces = ModelTest;

TEST_F(WeldFaces, AFaceIsValidWhereNoOtherEdgeCutsAcrossIt) {
    const QRxBODY plate = Block({0, 0, 0}, {100, 60, 10});
    const QRxBODY web = Block({0, 25, 10}, {100, 35, 50});
    const QRxFACE top = FaceAt(plate, {50, 50, 10});
    const ObeVector<QRxFACE> wall{FaceAt(web, {50, 35, 30})};
    // The web stands on the plate along y = 35. Its bottom edge there makes the face invalid
    // unless the caller lists that edge, and an empty set of opposite faces is refused as well.
    EXPECT_FALSE(qrx::IsValidWeldFace(top, {}, {}, wall, 1e-6, nullptr));
    EXPECT_TRUE(qrx::IsValidWeldFace(top, {EdgeAt(web, {50, 35, 10})}, {}, wall, 1e-6, nullptr));
    EXPECT_FALSE(qrx::IsValidWeldFace(top, {}, {}, {}, 1e-6, nullptr));
    // The check leaves no marks.
    ObeVector<QRxEDGE> edges;
    qrx::get_all_edges(web, edges);
    for (const QRxEDGE& edge : edges)
        EXPECT_FALSE(qrx::HasWeldMark(edge, qrx::WeldName::kCompProgenitorEdge));
}

TEST_F(WeldFaces, ATubeThroughAHoleOfASheetIsAThroughHoleCase) {
    for (const double shift : {0.0, 100.0}) {
        SCOPED_TRACE(shift);
        QRxBODY sheet = Subtracted(Rectangle(50, 40), Cylinder({25, 20, -5}, {25, 20, 5}, 6));
        QRxBODY tube = Tube({25 + shift, 20, -10}, {25 + shift, 20, 10}, 4);
        ASSERT_OK(qrx::CreateGenericAttributesOnOriginalEntities({FaceAt(sheet, {1, 1, 0})},
                                                                 {FaceAt(tube, {29 + shift, 20, 0})}));
        // Both flags start as true, so a false result must have been written by the call.
        bool holds = true;
        bool through = true;
        ASSERT_OK(qrx::IsAComponentThroughAHoleCase(sheet, tube, false, {}, holds, through));
        EXPECT_EQ(through, shift == 0);
        EXPECT_EQ(holds, shift == 0);
        // The hole has radius 6 and the tube radius 4. When they are concentric the sheet comes
        // back with its hole filled, 50 * 40 = 2000; with the tube moved to x = 125, beyond the
        // sheet, it keeps 2000 - 36 pi.
        EXPECT_NEAR(area(sheet), shift == 0 ? 2000 : 2000 - 36 * std::numbers::pi, 1e-6);
    }
    // A body of two lumps is never one.
    QRxBODY two = United(Block(1, 1, 1), Block({5, 5, 5}, {6, 6, 6}));
    QRxBODY tube = Tube({25, 20, -10}, {25, 20, 10}, 4);
    bool holds = true;
    bool through = true;
    ASSERT_OK(qrx::IsAComponentThroughAHoleCase(two, tube, false, {}, holds, through));
    EXPECT_FALSE(through || holds);
}

}  // namespace
}  // namespace test
