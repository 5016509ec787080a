/*
 * Checks where pattern occurrences lie and how they are numbered, first on the plain data classes
 * and then through saved records. The record tests put the data into nodes, add the nodes to the
 * fixture's component, save the document and look the nodes up by id in a fresh load. Some saves
 * use writers for older record versions, to show what a load fills in or tidies up. Occurrences
 * count from 1, and the expected points follow from the two samples, Grid and Wheel.
 */
#include <cmath>
#include <list>
#include <numbers>

#include <gtest/gtest.h>

#include "platform/gqge/data.h"
#include "platform/obe/cloneCommander.h"
#include "platform/obe/data.h"
#include "qrx/records/derivedComponent.h"
#include "qrx/records/patternFeatures.h"
#include "tests/qrx/records/hostUtilities.h"

namespace {

using records_test::Load;
using records_test::RootOf;

constexpr double kTolerance = 1e-12;

void ExpectPoint(const GqGePoint3d& point, double x, double y, double z) {
    EXPECT_NEAR(point.x, x, kTolerance);
    EXPECT_NEAR(point.y, y, kTolerance);
    EXPECT_NEAR(point.z, z, kTolerance);
}

// Expands along the first row. The sign shows whether a transform mirrors, and the size is the
// cube of a uniform scale.
double Determinant(const GqGeMatrix3d& m) {
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
           m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
           m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

// Direction 0 has length 5 and spacing 10, so one step is (6, 8, 0); direction 1 steps by (0, 0,
// 2.5). Neither vector is of unit length, so a missing normalisation shows as a wrong position.
// Only direction 0 is at mid plane.
QRxRectangularPatternData Grid() {
    QRxRectangularPatternData grid;
    grid.HasDir(0, true);
    grid.DirectionVector(0, GqGeVector3d(3, 4, 0));
    grid.Count(0, 4);
    grid.Spacing(0, 10);
    grid.MidPlane(0, true);
    grid.HasDir(1, true);
    grid.DirectionVector(1, GqGeVector3d(0, 0, 2));
    grid.Count(1, 3);
    grid.Spacing(1, 2.5);
    return grid;
}

// The axis runs along z through (10, 0, 0), with 60 degrees between neighbours. The point (15, 0,
// 0) that the tests turn lies 5 away from it.
QRxPolarPatternData Wheel() {
    QRxPolarPatternData wheel;
    wheel.Axis(GqGeVector3d(0, 0, 1));
    wheel.RootPosition(GqGePoint3d(10, 0, 0));
    wheel.Count(6);
    wheel.Angle(std::numbers::pi / 3);
    wheel.MidPlane(true);
    return wheel;
}

TEST(PatternData, NumbersAGridBothWays) {
    QRxRectangularPatternData grid = Grid();
    EXPECT_TRUE(grid.IsLinear());
    EXPECT_EQ(grid.NumOccurrences(), 12u);
    std::uint32_t n = 0;
    std::uint32_t m = 0;
    // Direction 0 runs fastest: 7 - 1 = 6 is one full row of 4 and 2 over, so n = 3 and m = 2.
    grid.ConvertTo2DIndex(7, n, m);
    EXPECT_EQ(std::make_pair(n, m), std::make_pair(3u, 2u));
    std::uint32_t index = 0;
    grid.ConvertTo1DIndex(3, 2, index);
    EXPECT_EQ(index, 7u);
    // Direction 0 has only 4 places, so n = 5 has no index and gives 0, which no occurrence uses.
    grid.ConvertTo1DIndex(5, 1, index);
    EXPECT_EQ(index, 0u);
    // At mid plane the steps alternate: n = 2 lies one step forward and n = 3 one step back.
    // Occurrence 7 is therefore at -(6, 8, 0) plus 2.5 along z.
    ExpectPoint(grid.OccurrenceTransform(7) * GqGePoint3d(), -6, -8, 2.5);
    ExpectPoint(grid.OccurrenceTransform(2) * GqGePoint3d(), 6, 8, 0);
    ExpectPoint(grid.OccurrenceTransform(5, 1) * GqGePoint3d(), 0, 0, 0);
    EXPECT_EQ(grid.ConvertOccurrenceIndexToNMIndex(7), 9u);
    EXPECT_EQ(grid.ConvertNMIndexToOccurrenceIndex(9), 7u);
    // Every occurrence comes back through the other numbering.
    for (std::uint32_t k = 1; k <= 12; ++k)
        EXPECT_EQ(grid.ConvertNMIndexToOccurrenceIndex(grid.ConvertOccurrenceIndexToNMIndex(k)), k);

    // This marker goes in through the suppression call and makes both conversions return their
    // argument. Clearing the suppressions below removes it too, after which 7 maps to 9 again.
    grid.OccurrenceSuppression(QRxRectangularPatternData::kIndicesAreOccurrences);
    EXPECT_EQ(grid.ConvertOccurrenceIndexToNMIndex(7), 7u);
    EXPECT_EQ(grid.ConvertNMIndexToOccurrenceIndex(9), 9u);
    grid.OccurrenceSuppression(3, 2);
    grid.OccurrenceSuppression(7);
    EXPECT_TRUE(grid.IsSuppressed(3, 2));
    grid.ClearOccurrenceSuppressions();
    EXPECT_FALSE(grid.IsSuppressed(7));
    EXPECT_EQ(grid.ConvertOccurrenceIndexToNMIndex(7), 9u);

    // A direction in use with no occurrences has no pairs, and no division by its count.
    grid.Count(0, 0);
    // n and m still hold 3 and 2 here, so the zeros show that the call writes them even when there
    // is no pair.
    grid.ConvertTo2DIndex(5, n, m);
    EXPECT_EQ(std::make_pair(n, m), std::make_pair(0u, 0u));
    EXPECT_TRUE(grid.OccurrenceTransform(5) == GqGeMatrix3d::kIdentity);
}

TEST(PatternData, TakesTransformsFromTheListWhereADirectionHasNoLength) {
    QRxRectangularPatternData row;
    row.HasDir(0, true);
    row.Count(0, 3);
    row.Spacing(0, 1);
    EXPECT_FALSE(row.IsLinear());
    EXPECT_TRUE(row.OccurrenceTransform(2) == GqGeMatrix3d::kIdentity);
    ObeVector<GqGeMatrix3d> transforms{GqGeMatrix3d::kIdentity, GqGeMatrix3d::translation({0, 5, 0})};
    row.SetNonLinearOccTransfs(std::move(transforms));
    // Occurrence 1 is the first entry of the list, so occurrence 2 takes the translation;
    // occurrence 3 is past the end and gets the identity.
    ExpectPoint(row.OccurrenceTransform(2) * GqGePoint3d(), 0, 5, 0);
    EXPECT_TRUE(row.OccurrenceTransform(3) == GqGeMatrix3d::kIdentity);
    EXPECT_EQ(row.HasDir(2), false);
    EXPECT_EQ(row.Count(7), 0u);
}

TEST(PatternData, TurnsAlternatelyAboutAnAxisAtMidPlane) {
    QRxPolarPatternData wheel = Wheel();
    // Occurrence 3 turns by -60 degrees: x = 10 + 5 * 0.5 = 12.5 and y = -5 * 0.866. Occurrence 4
    // turns by +120, to 7.5 and +4.33.
    ExpectPoint(wheel.OccurrenceTransform(3) * GqGePoint3d(15, 0, 0), 12.5, -4.330127018922193, 0);
    ExpectPoint(wheel.OccurrenceTransform(4) * GqGePoint3d(15, 0, 0), 7.5, 4.330127018922193, 0);
    ExpectPoint(wheel.OccurrenceTransform(1) * GqGePoint3d(15, 0, 0), 15, 0, 0);
    // Now the turns add up one way: occurrence 4 is 3 * 60 = 180 degrees round, at x = 10 - 5.
    wheel.MidPlane(false);
    ExpectPoint(wheel.OccurrenceTransform(4) * GqGePoint3d(15, 0, 0), 5, 0, 0);
    wheel.Axis(GqGeVector3d());
    const GqGeMatrix3d still = wheel.OccurrenceTransform(2);
    EXPECT_TRUE(still == GqGeMatrix3d::kIdentity) << "an axis of no length turns nothing";
    // Normalising a zero axis would divide by zero and put NaN into the matrix; this looks for
    // that directly.
    EXPECT_FALSE(std::isnan(still(0, 0)));

    QRxMirrorPatternData mirror;
    mirror.MirrorPlane(GqGePlane(GqGePoint3d(1, 0, 0), GqGeVector3d(1, 0, 0)));
    // The origin reflected in the plane x = 1 lands at x = 2. Index 2 alone is the mirror image;
    // 0, 1 and 3 give the identity.
    ExpectPoint(mirror.OccurrenceTransform(2) * GqGePoint3d(), 2, 0, 0);
    for (const std::uint32_t index : {0u, 1u, 3u})
        EXPECT_TRUE(mirror.OccurrenceTransform(index) == GqGeMatrix3d::kIdentity);
}

TEST(PatternData, ScalesThenMirrorsADerivedComponent) {
    const QRxDerivedComponentData data(2, true, GqGePlane(GqGePoint3d(3, 0, 0), GqGeVector3d(1, 0, 0)));
    // Scaling gives (2, 4, 6), then mirroring in x = 3 turns 2 into 4. Mirroring first would give
    // 5 and then 10, so this point fixes the order.
    ExpectPoint(data.Transform() * GqGePoint3d(1, 2, 3), 4, 4, 6);
    EXPECT_NEAR(Determinant(data.Transform()), -8, kTolerance);
    const QRxDerivedComponentData unmirrored(2, false,
                                             GqGePlane(GqGePoint3d(3, 0, 0), GqGeVector3d(1, 0, 0)));
    ExpectPoint(unmirrored.Transform() * GqGePoint3d(1, 0, 0), 2, 0, 0);
    EXPECT_TRUE(QRxDerivedComponentData().Transform() == GqGeMatrix3d::kIdentity);
}

// `component` is made from `document`, so it has to stay declared after it.
struct PatternRecords : testing::Test {
    PatternRecords() { document.Segment()->SetRoot(Obe::eFeatureComponentRoot, component); }

    // Saves the whole document, with `formats` replacing the writers of chosen types, and finds
    // node `id` in a new load. The id must have been added before; a node of another type throws
    // std::bad_cast.
    template <class Node>
    const Node& Reloaded(std::uint32_t id, const std::vector<test::RecordFormat>& formats = {}) {
        loaded.emplace_back();
        const auto* tree = RootOf<QRxBrepComponent>(Load(loaded.back(), document.Save(formats))[0]);
        return dynamic_cast<const Node&>(*tree->Find(id));
    }

    test::Document document;
    QRxBrepComponent* component = document.Make<QRxBrepComponent>();
    // A list, because adding a document leaves the earlier ones in place: references from earlier
    // Reloaded calls stay valid while a test loads more.
    std::list<test::Document> loaded;
};

TEST_F(PatternRecords, KeepWhereTheOccurrencesLie) {
    QRxRectangularPatternData grid = Grid();
    grid.OccurrenceSuppression(5);
    component->Add(document.Make<QRxBrepRectangularPattern>(grid, 1, 1));
    component->Add(document.Make<QRxBrepPolarPattern>(Wheel(), 2, 1));
    component->Add(document.Make<QRxBrepDerivedComponent>(
        QRxDerivedComponentData(2, true, GqGePlane(GqGePoint3d(3, 0, 0), GqGeVector3d(1, 0, 0))), 3, 1));
    QRxSketchDrivenPatternData sketch;
    sketch.OccurrenceTransforms({GqGeMatrix3d::kIdentity, GqGeMatrix3d::translation({1, 2, 3})});
    // Maps NM index 4 to occurrence 2. An index without an entry, such as 5 below, comes back as
    // 0.
    sketch.SetIndexConversionMap({{4, 2}});
    component->Add(document.Make<QRxBrepSketchDrivenPattern>(sketch, 4, 1));

    const auto& rectangular = Reloaded<QRxBrepRectangularPattern>(1);
    const QRxRectangularPatternData loaded_grid = rectangular.Data();
    ExpectPoint(loaded_grid.OccurrenceTransform(7) * GqGePoint3d(), -6, -8, 2.5);
    EXPECT_EQ(loaded_grid.ConvertOccurrenceIndexToNMIndex(7), 9u);
    EXPECT_TRUE(loaded_grid.IsSuppressed(5));
    EXPECT_FALSE(loaded_grid.GetNonLinearTransforms().has_value());
    EXPECT_TRUE(rectangular.IsMidPlane(0));
    const auto& polar = Reloaded<QRxBrepPolarPattern>(2);
    ExpectPoint(polar.Data().OccurrenceTransform(3) * GqGePoint3d(15, 0, 0), 12.5, -4.330127018922193, 0);
    const auto& derived = Reloaded<QRxBrepDerivedComponent>(3);
    ExpectPoint(derived.Data().Transform() * GqGePoint3d(1, 2, 3), 4, 4, 6);
    const auto& sketched = Reloaded<QRxBrepSketchDrivenPattern>(4);
    ExpectPoint(sketched.Data().OccurrenceTransform(2) * GqGePoint3d(), 1, 2, 3);
    EXPECT_EQ(sketched.Data().ConvertNMIndexToOccurrenceIndex(4), 2u);
    EXPECT_EQ(sketched.Data().ConvertNMIndexToOccurrenceIndex(5), 0u);

    const std::unique_ptr<QRxBrepFeature> copy(rectangular.MakeCopy(nullptr));
    EXPECT_EQ(dynamic_cast<QRxBrepRectangularPattern&>(*copy).Data().NumOccurrences(), 12u);
}

TEST_F(PatternRecords, WriteTheNonLinearTransformsOnlyWhenThereAreSome) {
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present);
        QRxRectangularPatternData row;
        // An empty list that was set still counts as present, so the flag does not follow from the
        // list's size.
        if (present) row.SetNonLinearOccTransfs({});
        QRxBrepRectangularPattern node(row, 1, 1);
        ObeStream record;
        record.SaveRecord(*ObeMeta<QRxBrepRectangularPattern>::Get(), &node);
        // Read back to the flag: the base record, the directions, the empty suppression list.
        record.Seek(4, ObeStream::eFromStart);
        record.Seek(record.Read<std::uint32_t>(), ObeStream::eFromCurrent);
        // Two flags, two vectors of three doubles, two counts, two spacings, two more flags and 8
        // bytes for the empty list make 84 bytes. A change to the record's layout has to be
        // matched here.
        record.Seek(2 + 2 * 24 + 2 * 4 + 2 * 8 + 2 + 8, ObeStream::eFromCurrent);
        EXPECT_EQ(record.Read<bool>(), present);
        if (present) {
            EXPECT_EQ(record.Read<std::uint32_t>(), 0x30000002u);
            EXPECT_EQ(record.Read<std::uint32_t>(), 0u);
        }
        EXPECT_EQ(record.Remaining(), 0u);
    }
}

TEST_F(PatternRecords, ReadTheFormsOfOlderReleases) {
    QRxMirrorPatternData mirror;
    mirror.MirrorPlane(GqGePlane(GqGePoint3d(1, 0, 0), GqGeVector3d(1, 0, 0)));
    for (const std::uint32_t index : {4u, 2u, 4u}) mirror.OccurrenceSuppression(index);
    component->Add(document.Make<QRxBrepMirrorPattern>(mirror, 1, 1));
    QRxPolarPatternData wheel = Wheel();
    wheel.OccurrenceSuppression(6);
    wheel.OccurrenceSuppression(3);
    component->Add(document.Make<QRxBrepPolarPattern>(wheel, 2, 1));
    QRxRectangularPatternData grid = Grid();
    grid.OccurrenceSuppression(4);
    grid.OccurrenceSuppression(2);
    component->Add(document.Make<QRxBrepRectangularPattern>(grid, 3, 1));

    // Each format below replaces the writer of its type during the save. SaveBase comes first
    // because the base record leads the record.
    const auto mirror_v0 =
        test::AsVersion<QRxBrepMirrorPattern>(0, [](const QRxBrepMirrorPattern& node, ObeStream& stream) {
            stream.SaveBase();
            // As an old writer would put a set that was not kept in order.
            const QRxOccurrenceList list = node.Data().OccurrenceSuppressions();
            stream << node.MirrorPalne() << ObeTypeCode::kSet << static_cast<std::uint32_t>(list.size())
                   << ObeTypeCodeOf<std::uint32_t>();
            for (const std::uint32_t index : list) stream << index;
        });
    const auto polar_v1 =
        test::AsVersion<QRxBrepPolarPattern>(1, [](const QRxBrepPolarPattern& node, ObeStream& stream) {
            stream.SaveBase();
            stream << node.Axis() << node.RootPosition() << node.Count() << node.Angle()
                   << node.Data().OccurrenceSuppressions();
        });
    const auto rectangular_v1 = test::AsVersion<QRxBrepRectangularPattern>(
        1, [](const QRxBrepRectangularPattern& node, ObeStream& stream) {
            stream.SaveBase();
            // Grouped by field, not by direction: both flags, both vectors, both counts, both
            // spacings. Mid plane has no place in this form.
            for (const std::uint8_t d : {0, 1}) stream << node.HasDir(d);
            for (const std::uint8_t d : {0, 1}) stream << node.DirectionVector(d);
            for (const std::uint8_t d : {0, 1}) stream << node.Count(d);
            for (const std::uint8_t d : {0, 1}) stream << node.Spacing(d);
            stream << node.Data().OccurrenceSuppressions();
        });

    const auto& old_mirror = Reloaded<QRxBrepMirrorPattern>(1, {mirror_v0});
    EXPECT_EQ(old_mirror.Data().OccurrenceSuppressions(), (QRxOccurrenceList{2, 4}))
        << "a stored set, each once";
    ExpectPoint(old_mirror.Data().OccurrenceTransform(2) * GqGePoint3d(), 2, 0, 0);
    const auto& old_polar = Reloaded<QRxBrepPolarPattern>(2, {polar_v1});
    // The wheel was at mid plane when saved, but this form does not hold that, so it loads as
    // false.
    EXPECT_FALSE(old_polar.IsMidPlane());
    EXPECT_EQ(old_polar.Data().OccurrenceSuppressions(), (QRxOccurrenceList{6, 3}))
        << "a stored list, in its order";
    EXPECT_EQ(old_polar.Count(), 6u);
    const auto& old_grid = Reloaded<QRxBrepRectangularPattern>(3, {rectangular_v1});
    EXPECT_FALSE(old_grid.IsMidPlane(0));
    EXPECT_EQ(old_grid.Data().NumOccurrences(), 12u);
    // Without mid plane the third occurrence lies two steps forward, 2 * (6, 8, 0); at mid plane
    // it would be one step back.
    ExpectPoint(old_grid.Data().OccurrenceTransform(3) * GqGePoint3d(), 12, 16, 0);
}

TEST_F(PatternRecords, CloneASketchWithItsIndexMap) {
    QRxSketchDrivenPatternData sketch;
    sketch.OccurrenceTransforms({GqGeMatrix3d::kIdentity, GqGeMatrix3d::translation({1, 0, 0})});
    sketch.OccurrenceSuppression(2);
    sketch.SetIndexConversionMap({{3, 2}});
    const auto* node = document.Make<QRxBrepSketchDrivenPattern>(sketch, 1, 1);
    ObeCloneCommander commander(document.Segment());
    const auto* clone = commander.ClonePtr(node);
    ASSERT_TRUE(commander.Finish().IsOk());
    EXPECT_EQ(clone->Data().OccurrenceTransforms().size(), 2u);
    EXPECT_TRUE(clone->Data().IsSuppressed(2));
    EXPECT_EQ(clone->Data().ConvertNMIndexToOccurrenceIndex(3), 2u);
    // The clone was added to no component, so the test deletes it itself.
    delete clone;
}

}  // namespace
