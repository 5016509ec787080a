/*
 * Checks the integer marks that let faces and edges be recognised after modelling steps. Marks are
 * put on picked faces, on the other faces of their bodies, on intersection edges and on trim
 * faces, then read back through the marks helper or matched by value. An entity can hold several
 * values under one name, so the tests compare whole lists. Clean-up calls are checked both for
 * what they remove and for what they leave.
 */
#include "qrx/Shape/weldTracking.h"
#include "qrx/attributes/genericAttribs.h"
#include "qrx/queries/collection.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

using WeldTracking = ModelTest;
using qrx::WeldName;

// An entity without the mark gives an empty list, so the tests can compare without asking first
// whether it is marked.
std::vector<int> marks(const QRxENTITY& entity, WeldName name) {
    std::vector<int> values;
    qrx::HasWeldMark(entity, name, &values);
    return values;
}

TEST_F(WeldTracking, MarksThePickedFacesAndTheOthersOfTheirBodies) {
    const QRxBODY plate = Block({0, 0, 0}, {100, 60, 10});
    const QRxBODY web = Block({0, 25, 10}, {100, 35, 50});
    const QRxFACE top = FaceAt(plate, {50, 50, 10});
    const QRxFACE wall = FaceAt(web, {50, 35, 30});
    EXPECT_TRUE(FailedWith(qrx::CreateGenericAttributesOnOriginalEntities({}, {}), 0xE0120161));
    // A face in both lists is of the first component both times.
    ASSERT_OK(qrx::CreateGenericAttributesOnOriginalEntities({top}, {wall, top}));
    // One counter runs across both lists: top gets 0, wall 1, and top again 2. The last value also
    // goes under the first component's name, since top was already marked there.
    EXPECT_EQ(marks(top, WeldName::kOrigComponent1), (std::vector<int>{0, 2}));
    EXPECT_EQ(marks(wall, WeldName::kOrigComponent2), (std::vector<int>{1}));
    EXPECT_TRUE(qrx::doesEntityContainComponentAttribute(top, 1));
    EXPECT_FALSE(qrx::doesEntityContainComponentAttribute(top, 2));
    EXPECT_FALSE(qrx::doesEntityContainComponentAttribute(top, 3));

    // The list starts with the web, to show that owners are added only when absent: the plate is
    // appended and the web is not repeated.
    ObeVector<QRxBODY> bodies{web};
    ASSERT_OK(qrx::extractFacesAndGetOwningBodies(nullptr, {top, wall, top}, bodies));
    EXPECT_EQ(bodies, (ObeVector<QRxBODY>{web, plate}));
    // Each body counts its unwanted faces from 0.
    for (const QRxBODY& body : bodies) {
        ObeVector<QRxFACE> faces;
        qrx::get_all_faces(body, faces);
        // HasWeldMark appends to this list, so one list gathers the values of all the faces. A
        // block has six faces and one was picked, which leaves five, numbered 0 to 4.
        std::vector<int> values;
        for (const QRxFACE& face : faces) qrx::HasWeldMark(face, WeldName::kUnwantedFace, &values);
        EXPECT_EQ(values, (std::vector<int>{0, 1, 2, 3, 4}));
    }
    EXPECT_TRUE(qrx::HasWeldTrackingAttribute(FaceAt(plate, {50, 30, 0})));
    EXPECT_FALSE(qrx::HasWeldTrackingAttribute(QRxFACE()));

    // The top is cleaned as a listed face and the wall through its listed body. The rest of the
    // plate is in neither list and keeps its marks.
    qrx::CleanUpGenericAttributes({}, {top}, {web});
    EXPECT_FALSE(qrx::HasWeldTrackingAttribute(top));
    EXPECT_FALSE(qrx::HasWeldTrackingAttribute(wall));
    EXPECT_TRUE(qrx::HasWeldTrackingAttribute(FaceAt(plate, {50, 30, 0})));
}

TEST_F(WeldTracking, NumbersIntersectionEdgesAndFindsFacesByTheirTrimValues) {
    const QRxBODY ell = United(Block({0, 0, 0}, {50, 40, 10}), Block({0, 0, 10}, {50, 10, 30}));
    const QRxFACE floor = FaceAt(ell, {25, 30, 10});
    const QRxFACE wall = FaceAt(ell, {25, 10, 20});
    ASSERT_OK(qrx::CreateGenericAttributesOnOriginalEntities({floor}, {wall}));
    QRxBODY body = ell;
    const QRxEDGE given = EdgeAt(ell, {0, 0, 5});
    // The list goes in holding one edge. That edge takes number 0, and the concave edge found
    // between the marked faces is appended with number 1.
    ObeVector<QRxEDGE> edges{given};
    ASSERT_OK(qrx::CreateAttributesForIntEdges(body, edges));
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[1], EdgeAt(ell, {25, 10, 10}));
    EXPECT_EQ(marks(given, WeldName::kIntersectionEdge), std::vector<int>{0});
    EXPECT_EQ(marks(edges[1], WeldName::kIntersectionEdge), std::vector<int>{1});
    qrx::StripIntersectionEdgeAttributes({}, ell, {});
    EXPECT_TRUE(marks(edges[1], WeldName::kIntersectionEdge).empty());

    // The trim face stands for each distinct unwanted value once.
    const QRxFACE side = FaceAt(ell, {50, 20, 5});
    // Marking adds a value and does not replace the earlier one, so the side ends up carrying both
    // 3 and 5.
    for (const int value : {3, 5, 3}) ASSERT_OK(qrx::MarkWeldEntity(side, WeldName::kUnwantedFace, value));
    const QRxBODY cutter = Block({0, 0, 0}, {1, 1, 1});
    ObeVector<QRxFACE> trims;
    qrx::get_all_faces(cutter, trims);
    ASSERT_OK(qrx::CreateAttributeOnTrimFacesForOriginalEntityTracking(side, trims));
    EXPECT_EQ(marks(trims[0], WeldName::kOrigTrimFace), (std::vector<int>{3, 5}));
    EXPECT_TRUE(marks(trims[1], WeldName::kOrigTrimFace).empty());

    // Any attribute's value matches.
    ASSERT_OK(qrx::CreateGenericIntAttribute(trims[1], "anything", 5));
    ObeVector<QRxENTITY> found;
    // The side matches through its unwanted value 5. It is searched twice but reported once, and
    // the floor has no 5 to match.
    EXPECT_TRUE(qrx::findOriginalEntInBodyUsingTrimAttribute(trims[1], {floor, side, side}, found));
    EXPECT_EQ(found, ObeVector<QRxENTITY>{side});
}

}  // namespace
}  // namespace test
