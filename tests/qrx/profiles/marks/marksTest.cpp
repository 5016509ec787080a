/*
 * Checks marks kept as attributes on bodies, faces and edges (cut instance ids, use counts,
 * interior cut, foreign and decal marks) and the in-place transform of a body. The steps within a
 * test depend on their order, because a later check reads the mark that earlier calls left on the
 * same entity. Out arguments start with values that no call should return, so a check can tell a
 * written result from an untouched one.
 */
#include <numbers>

#include "qrx/attributes/genericAttribs.h"
#include "qrx/profiles/cutView.h"
#include "qrx/profiles/decals.h"
#include "qrx/queries/collection.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace {

constexpr double kPi = std::numbers::pi;

class Marks : public test::ModelTest {};

TEST_F(Marks, CountTheCutsOfAnInstance) {
    const QRxBODY body = test::Cube();
    // The 7 must be overwritten, not added to: the first mark gives 1.
    int count = 7;
    HuxGUID id;
    QRxCutViewUtil::SetCutInstanceBody(body, count, id);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(id.IsNil());
    const HuxGUID first = id;
    HuxGUID other;
    QRxCutViewUtil::SetCutInstanceBody(body, count, other);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(other, first);
    // Two marks need two resets, 2 to 1 to 0. A third returns false and reports -1.
    for (int expected : {1, 0}) {
        EXPECT_TRUE(QRxCutViewUtil::ResetCutInstanceBody(body, count));
        EXPECT_EQ(count, expected);
    }
    EXPECT_FALSE(QRxCutViewUtil::ResetCutInstanceBody(body, count));
    EXPECT_EQ(count, -1);
    HuxGUID stored;
    // The -1 is only reported: the body still holds count 0 and its first id, so the id outlives
    // the last reset.
    ASSERT_TRUE(QRxCutViewUtil::FindCutBodyAttribData(body, count, stored));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(stored, first);

    // A given id is kept; stripping takes the mark off the body.
    const QRxBODY second = test::Cube();
    HuxGUID given = first;
    QRxCutViewUtil::SetCutInstanceBody(second, count, given);
    EXPECT_EQ(given, first);
    // Both handles refer to one body, so a strip through this one is seen through the other.
    QRxBODY stripped = second;
    qrx::StripCutBodyIDAttribs(stripped);
    EXPECT_FALSE(QRxCutViewUtil::FindCutBodyAttribData(second, count, stored));
    count = 5;
    // A null body fails without touching the count.
    EXPECT_FALSE(QRxCutViewUtil::ResetCutInstanceBody(QRxBODY(), count));
    EXPECT_EQ(count, 5);

    QRxCutViewUtil::SetUseCountBody(body);
    QRxCutViewUtil::SetUseCountBody(body);
    EXPECT_EQ(QRxCutViewUtil::ResetUseCountBody(body), 1);
    EXPECT_EQ(QRxCutViewUtil::ResetUseCountBody(body), 0);
    int value = 0;
    // At 0 the use count attribute is gone, not stored as 0, so the lookup fails.
    EXPECT_FALSE(qrx::GetGenericIntAttributeValue(body, "AttribBodyUseCount", value));
    EXPECT_EQ(QRxCutViewUtil::ResetUseCountBody(QRxBODY()), -1);
}

TEST_F(Marks, MarkInteriorCutsAndForeignFaces) {
    QRxBODY body = test::Cube();
    ObeVector<QRxFACE> faces = qrx::faces_of(body);
    ObeVector<QRxEDGE> edges;
    qrx::get_all_edges(body, edges);
    qrx::ECutAttributeValueEnum value{};
    EXPECT_FALSE(QRxCutViewUtil::IsInteriorCutFace(faces[0], value));
    // A face without the mark sets the value to -1.
    EXPECT_EQ(value, -1);
    // The second mark replaces the first: 3, then 2, leaves the single value 2.
    QRxCutViewUtil::ApplyInteriorCutFaceAttribute(faces[0], static_cast<qrx::ECutAttributeValueEnum>(3));
    QRxCutViewUtil::ApplyInteriorCutFaceAttribute(faces[0], static_cast<qrx::ECutAttributeValueEnum>(2));
    QRxCutViewUtil::ApplyInteriorCutEdgeAttribute(edges[0]);
    EXPECT_TRUE(QRxCutViewUtil::IsInteriorCutFace(faces[0], value));
    EXPECT_EQ(value, 2);
    std::vector<int> values;
    qrx::GetGenericIntAttributeValues(faces[0], "InteriorCutFace", values);
    EXPECT_EQ(values.size(), 1u);
    EXPECT_TRUE(QRxCutViewUtil::IsInteriorCutEdge(edges[0]));
    EXPECT_FALSE(QRxCutViewUtil::IsInteriorCutEdge(edges[1]));
    QRxCutViewUtil::StripInteriorCutAttributes(body);
    EXPECT_FALSE(QRxCutViewUtil::IsInteriorCutFace(faces[0], value));
    EXPECT_FALSE(QRxCutViewUtil::IsInteriorCutEdge(edges[0]));

    // The first face is marked twice and must still hold one value.
    QRxCutViewUtil::ApplyForeignAttributes({faces[0]});
    QRxCutViewUtil::ApplyForeignAttributes({faces[0], faces[1]});
    for (int i : {0, 1}) {
        values.clear();
        qrx::GetGenericIntAttributeValues(faces[i], "ForeignEntity", values);
        EXPECT_EQ(values.size(), 1u) << i;
    }
}

TEST_F(Marks, KeepDecalsInTheirOrder) {
    QRxBODY body = test::Cube();
    const QRxFACE face = qrx::faces_of(body).front();
    QRxDecalUtil::AttachDecalAttrib(face, 11);
    QRxDecalUtil::AttachDecalAttrib(face, 12, {1, 2}, {3, 4}, {0, 1});
    std::uint32_t id = 0;
    GqGePoint2d first(9, 9), second(9, 9);
    GqGeVector2d direction(9, 9);
    ASSERT_TRUE(QRxDecalUtil::GetDecalData(face, 0, &id, &first, &second, &direction));
    EXPECT_EQ(id, 11u);
    EXPECT_EQ(first, GqGePoint2d(0, 0));
    ASSERT_TRUE(QRxDecalUtil::GetDecalData(face, 1, &id, &first, &second, &direction));
    EXPECT_EQ(id, 12u);
    EXPECT_EQ(second, GqGePoint2d(3, 4));
    EXPECT_EQ(direction, GqGeVector2d(0, 1));
    // Past the last decal the id stays at 12, but the points and the direction are reset to zero.
    EXPECT_FALSE(QRxDecalUtil::GetDecalData(face, 2, &id, &first, &second, &direction));
    EXPECT_EQ(id, 12u);
    EXPECT_EQ(first, GqGePoint2d(0, 0));
    EXPECT_EQ(direction, GqGeVector2d(0, 0));
    // Null outputs are allowed, so this form just asks whether a decal exists.
    EXPECT_TRUE(QRxDecalUtil::GetDecalData(face, 1, nullptr, nullptr, nullptr, nullptr));
    QRxDecalUtil::StripDecalAttribs(body);
    EXPECT_FALSE(QRxDecalUtil::GetDecalData(face, 0, &id, nullptr, nullptr, nullptr));
}

TEST_F(Marks, TransformADerivedBodyByAnyScale) {
    const QRxBODY sphere = test::Sphere({0, 0, 0}, 3);
    const QRxFACE face = qrx::faces_of(sphere).front();
    // Doubles y and z and shifts x by 5: the volume goes from 36 pi to 144 pi and the low x from
    // -3 to 2. The face handle must survive, as the body is changed in place.
    GqGeMatrix3d stretch;
    stretch(1, 1) = 2;
    stretch(2, 2) = 2;
    stretch(0, 3) = 5;
    ASSERT_OK(QRxDerivedPartUtil::TransformBody(stretch, sphere, 0, false));
    EXPECT_TRUE(test::is_solid_of(sphere, 144 * kPi, 1e-4));
    EXPECT_EQ(qrx::faces_of(sphere).front(), face);
    EXPECT_NEAR(test::bounds(sphere).low().x(), 2, 1e-4);

    const QRxBODY cube = test::Cube();
    GqGeMatrix3d doubled;
    // Doubling three axes multiplies the volume by 8, from 1000 to 8000.
    for (int i = 0; i < 3; ++i) doubled(i, i) = 2;
    ASSERT_OK(QRxDerivedPartUtil::TransformBody(doubled, cube, 0, true));
    EXPECT_TRUE(test::is_solid_of(cube, 8000));
}

}  // namespace
