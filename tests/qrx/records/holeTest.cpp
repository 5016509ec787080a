/*
 * Checks that full and light hole features bring their parameters back from a save, that their
 * data classes copy and keep tolerance records by set rules, and that older or miscounted records
 * are read or refused. FullData fills a hole with values that differ from the defaults, and
 * Describe flattens a hole into a list of texts, so that two holes can be compared in one step.
 * The fixture saves a component tree from one document and loads it into another. Tests of older
 * forms put their own writer in place of the current one, so the Write functions must put down
 * fields in the order the loader reads them.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "platform/hux/exception.h"
#include "platform/obe/data.h"
#include "qrx/records/holeFeatures.h"
#include "tests/qrx/records/hostUtilities.h"

namespace {

using records_test::Load;
using records_test::RootOf;

/// A tolerance record of the host's.
struct Tolerance final : EKxHoleDataToleranceInfo {
    // The answers below derive from this one number, so a record can be recognised after copying
    // or loading. Tolerance(7) answers 7, -7 and 8 for its three numbers.
    explicit Tolerance(double value) : value(value) {}

    double GetValue1() const override { return value; }
    double GetValue2() const override { return -value; }
    std::int32_t GetIntValue() const override { return static_cast<std::int32_t>(value) + 1; }
    std::uint32_t GetKind() const override { return 2; }
    bool GetFlag() const override { return true; }
    // std::to_wstring writes six decimals, so Tolerance(7) gives "+7.000000", nine characters
    // long.
    std::wstring GetText1() const override { return L"+" + std::to_wstring(value); }
    std::wstring GetText2() const override { return L"-"; }
    // Does nothing, so a changed text seen after this call proves that the object called is not
    // the host's own record.
    void SetFlagAndTexts(bool, const std::wstring&, const std::wstring&) override {}

    double value;
};

// Joins the answers with slashes, and gives "none" for a null pointer, so that an absent record
// can be compared too. The texts count by length alone, since a narrow stream does not print wide
// strings. Tolerance(7) gives "7/-7/8/2/1/9/1".
std::string DescribeTolerance(const EKxHoleDataToleranceInfo* info) {
    if (!info) return "none";
    std::ostringstream text;
    text << info->GetValue1() << "/" << info->GetValue2() << "/" << info->GetIntValue() << "/"
         << info->GetKind() << "/" << info->GetFlag() << "/" << info->GetText1().size() << "/"
         << info->GetText2().size();
    return text.str();
}

/// Every answer of the hole interface but the unit texts.
std::vector<std::string> Describe(const EKxHoleBrepCacheTearOff& hole) {
    // Both sides of a comparison come from this function, so the order of the answers matters only
    // for reading a failure. The eight tolerance texts come last.
    std::vector<std::string> answers;
    const auto add = [&](const auto& value) {
        std::ostringstream text;
        // Wide texts are narrowed character by character, which is enough for the plain ASCII used
        // here. Enums become numbers, so that scoped and unscoped ones print alike.
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::wstring>)
            text << std::string(value.begin(), value.end());
        else if constexpr (std::is_enum_v<std::decay_t<decltype(value)>>)
            text << static_cast<std::uint64_t>(value);
        else
            text << value;
        answers.push_back(text.str());
    };
    add(hole.GetHoleType()), add(hole.GetNominalDiameter()), add(hole.GetCounterboreDiameter());
    add(hole.GetCounterboreDepth()), add(hole.GetCounterboreAngle()), add(hole.GetHoleDiameter());
    add(hole.GetThreadDepth()), add(hole.GetMajorDiameter()), add(hole.GetHoleDepth()),
        add(hole.GetDrillPtAngle());
    add(hole.GetTaperAngle()), add(hole.GetCenterPointsNum()), add(hole.GetTerminationType()),
        add(hole.GetTapped());
    add(hole.GetThreadType()), add(hole.GetFullDepth()), add(hole.GetDrillPointType());
    add(hole.GetIsClearanceHole()), add(hole.GetFastenerType()), add(hole.GetFastenerSize());
    add(hole.GetFastenerFitType()), add(hole.GetIsSlot()), add(hole.GetSlotAlignmentType());
    add(hole.GetSlotLength()), add(hole.GetSlotRotation()), add(hole.GetSlotAnnotationType());
    add(hole.GetSlotFilletType());
    for (const EKxHoleDataToleranceInfo* info :
         {hole.GetHoleDiameterToleranceInfo(), hole.GetHoleDepthToleranceInfo(),
          hole.GetCounterboreDiameterToleranceInfo(), hole.GetCounterboreDepthToleranceInfo(),
          hole.GetCounterboreAngleToleranceInfo(), hole.GetThreadDepthToleranceInfo(),
          hole.GetDrillPtAngleToleranceInfo(), hole.GetTaperAngleToleranceInfo()})
        answers.push_back(DescribeTolerance(info));
    return answers;
}

// Gives the parameters values that a default hole would not answer, so that a field lost in a save
// shows up as a difference. ReadTheFormsOfOlderReleases relies on some of them: diameter 8.5,
// counterbore depth 5 and the name M8.
QRxHoleData FullData() {
    QRxHoleData data;
    data.SetHoleType(PLxHoleTypeEnum::HoleTypeEnumValue{3});
    data.SetNominalDiameter(L"M8");
    data.SetCounterboreDiameter(14);
    data.SetCounterboreDepth(5);
    data.SetCounterboreAngle(0.25);
    data.SetHoleDiameter(8.5);
    data.SetThreadDepth(12);
    data.SetMajorDiameter(L"8");
    data.SetHoleDepth(20);
    data.SetDrillPtAngle(2.1);
    data.SetTaperAngle(0.05);
    data.SetCenterPointsNum(4);
    data.SetTerminationType(EKxHoleBrepCacheTearOff::ETerminationType{2});
    data.SetTapped(true);
    data.SetThreadType(PLxHoleThreadAttribute::ThreadType{5});
    data.SetFullDepth(false);
    data.SetDrillPointType(PLxHoleDrillPointTypeEnum::DrillPointTypeValue{2});
    data.SetIsClearanceHole(true);
    data.SetFastenerType(L"bolt");
    data.SetFastenerSize(L"M8x40");
    data.SetFastenerFitType(EKxHoleBrepCacheTearOff::EFitType{1});
    data.SetIsSlot(true);
    data.SetSlotAlignmentType(PLxHoleSlotAlignmentTypeEnum::SlotAlignmentTypeEnumValue{1});
    data.SetSlotLength(30);
    data.SetSlotRotation(0.5);
    data.SetSlotAnnotationType(PLxHoleSlotAnnotationTypeEnum::SlotAnnotationTypeEnumValue{2});
    data.SetSlotFilletType(PLxHoleSlotFilletTypeEnum::SlotFilletTypeEnumValue{3});
    // Eight records, each told apart by its value, so that a mixed-up order shows.
    Tolerance t[] = {Tolerance(1), Tolerance(2), Tolerance(3), Tolerance(4),
                     Tolerance(5), Tolerance(6), Tolerance(7), Tolerance(8)};
    // The array t ends with this function, so the data must hold copies of the records and not
    // these pointers. The drill point angle gets t + 6, which is Tolerance(7), the value the test
    // of older forms looks for.
    data.SetHoleDiameterToleranceInfo(t + 0);
    data.SetHoleDepthToleranceInfo(t + 1);
    data.SetCounterboreDiameterToleranceInfo(t + 2);
    data.SetCounterboreDepthToleranceInfo(t + 3);
    data.SetCounterboreAngleToleranceInfo(t + 4);
    data.SetThreadDepthToleranceInfo(t + 5);
    data.SetDrillPtAngleToleranceInfo(t + 6);
    data.SetTaperAngleToleranceInfo(t + 7);
    data.SetSourceDocUnitLength(L"mm");
    data.SetSourceDocUnitAngle(L"deg");
    return data;
}

struct Holes : testing::Test {
    // The component becomes the root of the document's segment, and Reload finds it again as the
    // root of the first segment loaded.
    Holes() { document.Segment()->SetRoot(Obe::eFeatureComponentRoot, component); }

    // Saves the document and loads the bytes into the second document. The tree returned belongs
    // to that member, so it stays usable for the rest of the test.
    QRxBrepComponent* Reload(const std::vector<test::RecordFormat>& formats = {}) {
        return RootOf<QRxBrepComponent>(Load(loaded, document.Save(formats))[0]);
    }

    test::Document document;
    // Must stay below document, since members are initialised in the order of their declaration
    // and this one is made by it.
    QRxBrepComponent* component = document.Make<QRxBrepComponent>();
    test::Document loaded;
};

// Sends a full hole with id 3 and a light one with id 4 through one save, then looks at the light
// record's layout and its attribute dump.
TEST_F(Holes, KeepEveryParameterButTheUnitsThroughASave) {
    const QRxHoleData data = FullData();
    EXPECT_EQ(data.GetSourceDocUnitLength(), L"mm");
    component->Add(document.Make<QRxBrepHole>(data, 3, 1));
    QRxBrepHoleLite* lite = document.Make<QRxBrepHoleLite>(4, 1);
    QRxHoleDataLite small;
    small.SetHoleDiameter(2.5);
    Tolerance tolerance(9);
    small.SetTaperAngleToleranceInfo(&tolerance);
    small.SetIsSlot(true);
    small.SetSlotLength(6);
    // The ids go in unsorted, and each hole's depth equals its id, so a hole that came back under
    // another id would be noticed.
    for (const std::uint32_t id : {9u, 2u, 5u}) {
        small.SetHoleDepth(id);
        lite->AddData(id, small);
    }
    component->Add(lite);

    const auto* tree = Reload();
    const auto* hole = dynamic_cast<const QRxBrepHole*>(tree->Find(3));
    ASSERT_TRUE(hole);
    EXPECT_EQ(Describe(hole->Data()), Describe(data));
    // Describe leaves out the unit texts because they do not survive the save, so they are checked
    // apart here.
    EXPECT_EQ(hole->Data().GetSourceDocUnitLength(), L"");
    EXPECT_EQ(hole->Data().GetSourceDocUnitAngle(), L"");
    const auto* loaded_lite = dynamic_cast<const QRxBrepHoleLite*>(tree->Find(4));
    ASSERT_TRUE(loaded_lite);
    ASSERT_EQ(loaded_lite->AllData().size(), 3u);
    for (const auto& [id, hole_data] : loaded_lite->AllData()) {
        // Rebuilds the hole added under this id: small still holds the other values, and only the
        // depth differed. Parameters that a light hole answers with constants are equal on both
        // sides and prove nothing here.
        small.SetHoleDepth(id);
        EXPECT_EQ(Describe(hole_data), Describe(small)) << id;
    }

    // The record: the base record, the count, then the holes by rising id.
    ObeStream record;
    // Writes the feature's record by itself, from the original and not the loaded copy, to look at
    // the raw layout.
    record.SaveRecord(*ObeMeta<QRxBrepHoleLite>::Get(), lite);
    // Passes over the first 4 bytes. The next 32-bit number is the length of the base record; it
    // is read before the seek starts, so the skip counts from just behind it and ends at the count
    // of holes.
    record.Seek(4, ObeStream::eFromStart);
    record.Seek(record.Read<std::uint32_t>(), ObeStream::eFromCurrent);
    EXPECT_EQ(record.Read<std::uint32_t>(), 3u);
    // Added as 9, 2, 5 but written as 2, 5, 9, so the order in the record does not depend on the
    // order of adding.
    for (const std::uint32_t id : {2u, 5u, 9u}) {
        EXPECT_EQ(record.Read<std::uint32_t>(), id);
        QRxHoleDataLite skipped;
        // The values are not looked at, but loading them moves the stream to the next id.
        skipped.Load(record);
    }
    ObeDumpAttrs dump;
    lite->Dump_Attributes(dump);
    // The hole map is the last entry dumped, with its ids in the same rising order.
    EXPECT_EQ(dump.Entries().back().name, L"FaceHoleMap");
    EXPECT_EQ(dump.Entries().back().value, L"2/5/9");
}

// Covers who holds a tolerance record: the setter, the copy constructor, assignment and the
// feature each treat it in their own way.
TEST_F(Holes, KeepTheFirstToleranceRecordTheyAreGiven) {
    Tolerance one(1);
    Tolerance two(2);
    QRxHoleData data;
    EXPECT_EQ(DescribeTolerance(data.GetHoleDiameterToleranceInfo()), "none");
    data.SetHoleDiameterToleranceInfo(&one);
    // A second record is ignored while one is held, so value 1 stays. Setting null drops the held
    // record, and only then is the second one accepted.
    data.SetHoleDiameterToleranceInfo(&two);
    EXPECT_EQ(data.GetHoleDiameterToleranceInfo()->GetValue1(), 1);
    data.SetHoleDiameterToleranceInfo(nullptr);
    data.SetHoleDiameterToleranceInfo(&two);
    EXPECT_EQ(data.GetHoleDiameterToleranceInfo()->GetValue1(), 2);
    // Tolerance ignores this call, so the text "a" read back shows that the data holds a record of
    // its own kind.
    data.GetHoleDiameterToleranceInfo()->SetFlagAndTexts(false, L"a", L"b");
    EXPECT_EQ(data.GetHoleDiameterToleranceInfo()->GetText1(), L"a");
    // Data that stands alone keeps its records in the untransacted transient segment; data made
    // into a document's feature, as at the end of this test, has them in the transacted one.
    EXPECT_EQ(Obe::SegmentOf(data.GetHoleDiameterToleranceInfo()), Obe::TransientSegment(Obe::eUntransacted));

    QRxHoleData copy(data);
    // A copy gets its own record, so the two holes do not share one object.
    EXPECT_NE(copy.GetHoleDiameterToleranceInfo(), data.GetHoleDiameterToleranceInfo());
    QRxHoleData other;
    other.SetHoleDiameterToleranceInfo(&one);
    other.SetHoleDepthToleranceInfo(&one);
    // Before this, other holds value 1 for both diameter and depth, while data holds value 2 for
    // the diameter and nothing for the depth. Afterwards the diameter still answers 1 and the
    // depth record is gone.
    other = data;
    EXPECT_EQ(other.GetHoleDiameterToleranceInfo()->GetValue1(), 1) << "assignment keeps a record held";
    EXPECT_EQ(other.GetHoleDepthToleranceInfo(), nullptr) << "and drops one the source lacks";
    // Assigning a hole to itself must leave its record in place.
    other = other;
    EXPECT_EQ(other.GetHoleDiameterToleranceInfo()->GetValue1(), 1);

    const auto* hole = document.Make<QRxBrepHole>(data, 1, 1);
    EXPECT_EQ(Obe::SegmentOf(hole->Data().GetHoleDiameterToleranceInfo()),
              Obe::TransientSegment(Obe::eTransacted));
}

// Sets the defaults of a full hole against the fixed answers of a light one, then goes through the
// rules of the light feature's map of holes.
TEST_F(Holes, AnswerConstantsForWhatALightHoleDoesNotKeep) {
    const QRxHoleData full;
    EXPECT_EQ(full.GetTerminationType(), 1u);
    EXPECT_EQ(full.GetThreadType(), 1u);
    EXPECT_EQ(full.GetDrillPointType(), 1u);
    EXPECT_TRUE(full.GetFullDepth());
    QRxHoleDataLite lite;
    // The setter accepts 5, yet the getter still answers 0. The termination type is among the
    // values a light hole does keep, so it returns the 4 it was given.
    lite.SetHoleType(PLxHoleTypeEnum::HoleTypeEnumValue{5});
    lite.SetTerminationType(EKxHoleBrepCacheTearOff::ETerminationType{4});
    Tolerance tolerance(1);
    lite.SetThreadDepthToleranceInfo(&tolerance);
    EXPECT_EQ(lite.GetHoleType(), 0u);
    EXPECT_EQ(lite.GetTerminationType(), 4u);
    EXPECT_EQ(lite.GetThreadType(), 2u);
    EXPECT_EQ(lite.GetCenterPointsNum(), 1);
    EXPECT_EQ(lite.GetThreadDepthToleranceInfo(), nullptr);

    QRxBrepHoleLite feature(1, 1);
    QRxHoleDataLite d1;
    d1.SetHoleDepth(1);
    QRxHoleDataLite d2;
    d2.SetHoleDepth(2);
    // The id kNoId is turned away without an error, and the map stays empty.
    feature.AddData(QRxBrepHoleLite::kNoId, d1);
    EXPECT_TRUE(feature.AllData().empty());
    feature.AddData(7, d1);
    // Adding under an id already in use changes nothing, so the depth stays 1 from the first call.
    feature.AddData(7, d2);
    QRxHoleDataLite out;
    ASSERT_TRUE(feature.GetData(7, out));
    EXPECT_EQ(out.GetHoleDepth(), 1);
    // SetData replaces the hole of a known id and reports false for an unknown one. AddData, by
    // contrast, does not replace.
    EXPECT_TRUE(feature.SetData(7, d2));
    EXPECT_FALSE(feature.SetData(8, d2));
    // The depth of 5 is a marker: a failed GetData must leave the caller's object as it was.
    out.SetHoleDepth(5);
    EXPECT_FALSE(feature.GetData(8, out));
    EXPECT_EQ(out.GetHoleDepth(), 5);
    ASSERT_TRUE(feature.GetData(7, out));
    EXPECT_EQ(out.GetHoleDepth(), 2);
}

/// The optional tolerance field of the records.
void WriteTolerance(ObeStream& stream, const EKxHoleDataToleranceInfo* info) {
    // A presence flag goes first, and the seven fields follow only if it is true, so an absent
    // record takes up the flag alone.
    stream << (info != nullptr);
    if (info)
        stream << info->GetValue1() << info->GetValue2() << info->GetIntValue() << info->GetKind()
               << info->GetFlag() << info->GetText1() << info->GetText2();
}

/// The fields of a full record up to the drill point, without those that the oldest form lacks.
void WriteOldHole(const QRxHoleData& d, ObeStream& stream, bool flat_drill_point) {
    // Unlike version 1, this form has no leading number, no counterbore depth or angle, and no
    // clearance or fastener fields. The type of the drill point is reduced to a flag.
    stream << static_cast<std::uint32_t>(d.GetHoleType()) << d.GetNominalDiameter()
           << d.GetCounterboreDiameter() << d.GetHoleDiameter() << d.GetThreadDepth() << d.GetMajorDiameter()
           << d.GetHoleDepth() << d.GetDrillPtAngle() << static_cast<std::uint32_t>(d.GetCenterPointsNum())
           << static_cast<std::uint32_t>(d.GetTerminationType()) << d.GetTapped()
           << static_cast<std::uint32_t>(d.GetThreadType()) << d.GetFullDepth() << flat_drill_point;
    // The counterbore angle comes before its diameter and depth here, unlike in Describe. The
    // tolerances of counterbore depth and angle are written although the values themselves are
    // not, and there is none for the taper.
    for (const auto* info : {d.GetHoleDiameterToleranceInfo(), d.GetHoleDepthToleranceInfo(),
                             d.GetCounterboreAngleToleranceInfo(), d.GetCounterboreDiameterToleranceInfo(),
                             d.GetCounterboreDepthToleranceInfo(), d.GetThreadDepthToleranceInfo(),
                             d.GetDrillPtAngleToleranceInfo()})
        WriteTolerance(stream, info);
}

/// A full record of version 1: no taper, a flag for the drill point, no slot.
void WriteVersion1(const QRxHoleData& d, ObeStream& stream, bool flat_drill_point) {
    // The leading 1 is the version of the hole data, which stands before its fields.
    stream << 1u << static_cast<std::uint32_t>(d.GetHoleType()) << d.GetNominalDiameter()
           << d.GetCounterboreDiameter() << d.GetCounterboreDepth() << d.GetCounterboreAngle()
           << d.GetHoleDiameter() << d.GetThreadDepth() << d.GetMajorDiameter() << d.GetHoleDepth()
           << d.GetDrillPtAngle() << d.GetCenterPointsNum()
           << static_cast<std::uint32_t>(d.GetTerminationType()) << d.GetTapped()
           << static_cast<std::uint32_t>(d.GetThreadType()) << d.GetFullDepth() << flat_drill_point
           << d.GetIsClearanceHole() << d.GetFastenerType() << d.GetFastenerSize()
           << static_cast<std::uint32_t>(d.GetFastenerFitType());
    for (const auto* info : {d.GetHoleDiameterToleranceInfo(), d.GetHoleDepthToleranceInfo(),
                             d.GetCounterboreAngleToleranceInfo(), d.GetCounterboreDiameterToleranceInfo(),
                             d.GetCounterboreDepthToleranceInfo(), d.GetThreadDepthToleranceInfo(),
                             d.GetDrillPtAngleToleranceInfo()})
        WriteTolerance(stream, info);
}

// Saves the same full hole through a writer for each older form, and checks that fields the form
// has are read and that those it lacks get their defaults.
TEST_F(Holes, ReadTheFormsOfOlderReleases) {
    component->Add(document.Make<QRxBrepHole>(FullData(), 3, 1));
    struct Case {
        const char* what;
        test::RecordFormat format;
        // The drill point type expected after loading: a flat flag of true reads as 0 and false as
        // 1. The 2 set by FullData cannot come back, since the flag has no room for it.
        std::uint32_t drill_point;
        // The oldest form does not store this depth, so 0 is expected there, and 5 from version 1.
        double counterbore_depth;
    };
    const Case cases[] = {
        {"the oldest form, with a flat drill point",
         test::AsVersion<QRxBrepHole>(0,
                                      [](const QRxBrepHole& hole, ObeStream& stream) {
                                          // The base part goes first, as in the current record,
                                          // and the hole's own fields follow it.
                                          stream.SaveBase();
                                          WriteOldHole(hole.Data(), stream, true);
                                      }),
         0, 0.0},
        {"data of version 1, with a drill point that is not flat",
         test::AsVersion<QRxBrepHole>(1,
                                      [](const QRxBrepHole& hole, ObeStream& stream) {
                                          stream.SaveBase();
                                          WriteVersion1(hole.Data(), stream, false);
                                      }),
         1, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new document for each case, so that nothing loaded by the one before can be found
        // here.
        test::Document into;
        const auto* tree = RootOf<QRxBrepComponent>(Load(into, document.Save({c.format}))[0]);
        const QRxHoleData& data = dynamic_cast<const QRxBrepHole&>(*tree->Find(3)).Data();
        EXPECT_EQ(data.GetDrillPointType(), c.drill_point);
        EXPECT_EQ(data.GetCounterboreDepth(), c.counterbore_depth);
        EXPECT_EQ(data.GetTaperAngle(), 0.0);
        EXPECT_EQ(data.GetTaperAngleToleranceInfo(), nullptr);
        EXPECT_FALSE(data.GetIsSlot());
        EXPECT_EQ(data.GetSlotLength(), 0.0);
        EXPECT_EQ(data.GetHoleDiameter(), 8.5);
        // The drill point angle's tolerance is the last one written, so it comes out as 7 only if
        // the reader kept in step through the fields and six tolerances before it.
        const Tolerance drill_point(7);
        EXPECT_EQ(DescribeTolerance(data.GetDrillPtAngleToleranceInfo()), DescribeTolerance(&drill_point));
        EXPECT_EQ(data.GetNominalDiameter(), L"M8");
    }
}

// Writes records that hold one hole but claim more, and expects the load to end with an exception.
TEST_F(Holes, RefuseALightRecordThatCountsMoreHolesThanItHolds) {
    QRxBrepHoleLite* lite = document.Make<QRxBrepHoleLite>(4, 1);
    lite->AddData(1, QRxHoleDataLite());
    component->Add(lite);
    // The largest 32-bit count and a count just one too high: the first is far beyond what the
    // bytes could hold, the second runs out only after a valid hole.
    for (const std::uint32_t count : {0xFFFFFFFFu, 2u}) {
        SCOPED_TRACE(count);
        const auto hostile =
            test::AsVersion<QRxBrepHoleLite>(1, [count](const QRxBrepHoleLite& l, ObeStream& stream) {
                stream.SaveBase();
                // The 1 after the count is the id of the single hole, whose data follows.
                stream << count << 1u;
                l.AllData().at(1).Save(stream);
            });
        const test::Bytes saved = document.Save({hostile});
        ObeStream stream(saved);
        test::Document into;
        // The exception is caught inside the transaction's function, so Transact itself returns
        // normally.
        into.Transact([&] { EXPECT_THROW(Obe::LoadSegments(into, stream), HuxException); });
        // After the failed load the document has one segment.
        EXPECT_EQ(into.Segments().size(), 1u);
    }
}

}  // namespace
