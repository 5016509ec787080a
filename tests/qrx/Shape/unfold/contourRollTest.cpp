/*
 * Marks faces of a block with contour roll data and reads the marks back through the faces, their
 * edges and the whole body. Faces carry the data; edges answer from the faces beside them. A
 * second test checks that an arc stored on a face follows the body when it is moved.
 */
#include "qrx/Shape/contourRoll.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/queries/collection.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

using ContourRolls = ModelTest;

TEST_F(ContourRolls, ExtentMarksOfAFaceAndItsEdges) {
    const QRxBODY block = Block({0, 0, 0}, {10, 10, 10});
    const QRxFACE top = FaceAt(block, {5, 5, 10});
    const QRxFACE side = FaceAt(block, {5, 0, 5});
    const QRxFACE other = FaceAt(block, {0, 5, 5});
    qrx::RollId roll = "roll";
    EXPECT_OK(qrx::tag_contour_roll_data(top, qrx::kStartFace, roll, 4, 1.5));
    EXPECT_OK(qrx::tag_contour_roll_data(side, qrx::kLateralFace, roll, 4, 1.5));
    // A value outside the named types is accepted, but reads back as undefined.
    EXPECT_OK(qrx::tag_contour_roll_data(other, static_cast<qrx::EContourRollEntityType>(7), roll, 4, 1.5));

    qrx::EContourRollEntityType type = qrx::kEndFace;
    double radius = 0, angle = 0;
    EXPECT_TRUE(qrx::get_contour_roll_data(top, roll, type, radius, angle));
    EXPECT_EQ(type, qrx::kStartFace);
    EXPECT_EQ(radius, 4);
    EXPECT_TRUE(qrx::get_contour_roll_data(other, roll, type, radius, angle));
    EXPECT_EQ(type, qrx::kUndefinedExtentFace);
    // An unknown roll must also reset the type, which still held a value from the lookup before.
    qrx::RollId unknown = "none";
    EXPECT_FALSE(qrx::get_contour_roll_data(top, unknown, type, radius, angle));
    EXPECT_EQ(type, qrx::kUndefinedExtentFace);

    EXPECT_TRUE(qrx::has_contour_roll_start_face_data(top));
    EXPECT_FALSE(qrx::has_contour_roll_extent_face_data(side));
    // This edge borders the start face and so counts as a start edge. The one at z = 0 touches the
    // lateral face only and has no data.
    const QRxEDGE shared = EdgeAt(block, {5, 0, 10});
    EXPECT_TRUE(qrx::has_contour_roll_start_edge_data(shared, roll));
    EXPECT_TRUE(qrx::has_contour_roll_extent_edge_data(shared));
    EXPECT_FALSE(qrx::has_contour_roll_data(EdgeAt(block, {5, 0, 0})));

    std::vector<qrx::RollId> ids;
    std::vector<double> radii, angles;
    std::vector<ObeVector<QRxFACE>> faces;
    std::vector<ObeVector<QRxEDGE>> edges;
    EXPECT_OK(qrx::get_contour_roll_entities_data(block, ids, radii, angles, faces, edges));
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(faces[0].size(), 3u);
    // All three marked faces are listed, but only the start face contributes edges, its four
    // sides.
    EXPECT_EQ(edges[0].size(), 4u);

    EXPECT_TRUE(qrx::apply_unroll_attrib(top, true));
    // The face already carries the mark, so the second call is refused and the stationary flag
    // from the first stays.
    EXPECT_FALSE(qrx::apply_unroll_attrib(top, false));
    EXPECT_TRUE(qrx::is_unrolled_stationary_entity(top));
    EXPECT_TRUE(qrx::strip_matching_unrolled_entities(block, top));
    EXPECT_FALSE(qrx::is_unrolled_entity(top));
}

TEST_F(ContourRolls, AnArcMovesWithItsFace) {
    const QRxBODY block = Block({0, 0, 0}, {10, 10, 10});
    const QRxFACE top = FaceAt(block, {5, 5, 10});
    const GqGeCircArc3d arc({1, 2, 3}, {0, 0, 1}, {1, 0, 0}, 4, 0, 1);
    // A face listed twice and an empty list are both accepted; the repeat still gives just one
    // match below.
    EXPECT_OK(qrx::tag_contour_roll_arc({top, top}, arc));
    EXPECT_OK(qrx::tag_contour_roll_arc({}, arc));
    ASSERT_OK(qrx::transform_body(GqGeMatrix3d::translation({5, 0, 0}), block));
    GqGeCircArc3d moved;
    ASSERT_TRUE(qrx::get_contour_roll_arc(top, moved));
    // The arc's centre moved by the body's 5 along x, from (1, 2, 3).
    EXPECT_NEAR(moved.center().distanceTo({6, 2, 3}), 0, 1e-9);
    EXPECT_NEAR(moved.radius(), 4, 1e-12);
    ObeVector<QRxFACE> matching;
    EXPECT_TRUE(qrx::get_matching_contour_roll_faces(block, top, matching));
    EXPECT_EQ(matching.size(), 1u);
}

}  // namespace
}  // namespace test
