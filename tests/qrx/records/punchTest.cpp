/*
 * Checks what punch and bend data keep when set, copied, saved and loaded. FullPunch fills a punch
 * with values that are easy to tell apart; the Punches tests save it in a document, in today's
 * form or through a replaced writer, and read punch 1 back from a second document. The two plain
 * tests work on the data classes alone, above all on validity flags and on who owns a tolerance
 * record. Tolerance is the caller's side of that exchange.
 */
#include <gtest/gtest.h>

#include "platform/gqge/data.h"
#include "platform/hux/exception.h"
#include "platform/obe/data.h"
#include "qrx/records/bendData.h"
#include "qrx/records/punch.h"
#include "tests/qrx/records/hostUtilities.h"

namespace {

using records_test::Load;
using records_test::RootOf;

// Only the first value carries information; the other getters answer with fixed blanks and the
// setter drops what it is given. A test therefore recognises a tolerance by GetValue1.
struct Tolerance final : EKxHoleDataToleranceInfo {
    explicit Tolerance(double value) : value(value) {}
    double GetValue1() const override { return value; }
    double GetValue2() const override { return 0; }
    std::int32_t GetIntValue() const override { return 0; }
    std::uint32_t GetKind() const override { return 0; }
    bool GetFlag() const override { return false; }
    std::wstring GetText1() const override { return {}; }
    std::wstring GetText2() const override { return {}; }
    void SetFlagAndTexts(bool, const std::wstring&, const std::wstring&) override {}
    double value;
};

struct Punches : testing::Test {
    Punches() { document.Segment()->SetRoot(Obe::eFeatureComponentRoot, component); }

    // Loads into the one `loaded` document of the fixture, which keeps the returned reference
    // valid until the test ends. The punch must have been added with id 1.
    const QRxBrepPunch& Reloaded(const std::vector<test::RecordFormat>& formats = {}) {
        const auto* tree = RootOf<QRxBrepComponent>(Load(loaded, document.Save(formats))[0]);
        return dynamic_cast<const QRxBrepPunch&>(*tree->Find(1));
    }

    test::Document document;
    QRxBrepComponent* component = document.Make<QRxBrepComponent>();
    test::Document loaded;
};

QRxPunchData FullPunch() {
    QRxPunchData data;
    data.SetPunchId(L"louvre");
    data.SetDepth(2.5);
    data.SetFoldedAngle(0.3);
    data.SetFoldedPos(GqGePoint3d(1, 2, 3));
    data.SetFlatAngle(0.4);
    data.SetFlatPos(GqGePoint3d(4, 5, 6));
    data.SetTransform(GqGeMatrix3d::translation({7, 0, 0}));
    data.SetCurrentPunchTemplate(HuxGUID("0102030405060708090A0B0C0D0E0F10"));
    data.SetOriginalPunchTemplate(HuxGUID("1112131415161718191A1B1C1D1E1F20"));
    data.SetRobustPunchIdentifier("P-7");
    data.SetSourceDocUnitLength(L"mm");
    // This local ends with the function, so the data has to take over its values rather than keep
    // the pointer.
    Tolerance depth(0.1);
    data.SetPunchDepthToleranceInfo(&depth);
    // The numbers are out of order and have gaps, and the last argument has no type although it is
    // given a value and a text.
    data.SetArgData(3, EKxPunchBrepCacheTearOff::kNumeric, 1.5, L"");
    data.SetArgData(1, EKxPunchBrepCacheTearOff::kText, 0, L"M6");
    data.SetArgData(8, EKxPunchBrepCacheTearOff::kNoArgument, 9, L"lost");
    return data;
}

TEST_F(Punches, KeepTheirDataAndCentresButNotTheirPlacement) {
    QRxBrepPunch* punch = document.Make<QRxBrepPunch>(FullPunch(), 1, 1);
    // Id 4 comes twice and ahead of 2; the centres are expected back as 2, 4, each once and in
    // rising order.
    for (const std::uint32_t id : {4u, 2u, 4u})
        punch->AddCenter({id, ObeString("c"), GqGePoint3d(id, 0, 0), {}});
    component->Add(punch);

    const QRxBrepPunch& loaded_punch = Reloaded();
    const QRxPunchData& data = loaded_punch.Data();
    EXPECT_EQ(data.MaxArgData(), 8);
    double value = -1;
    std::wstring text;
    EXPECT_EQ(data.GetArgData(1, value, text), EKxPunchBrepCacheTearOff::kText);
    EXPECT_EQ(text, L"M6");
    EXPECT_EQ(data.GetArgData(3, value, text), EKxPunchBrepCacheTearOff::kNumeric);
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(data.GetArgData(8, value, text), EKxPunchBrepCacheTearOff::kNoArgument);
    // `value` held 1.5 from argument 3, so 0 shows that the call wrote it. An argument that does
    // not exist is treated differently: the text passed in is left alone, as PunchData below
    // shows.
    EXPECT_EQ(value, 0.0) << "an argument of no type keeps only its number and its type";
    EXPECT_EQ(data.Arguments().size(), 3u);
    std::vector<std::uint32_t> centres;
    for (const auto& [id, centre] : loaded_punch.GetAllCenters()) centres.push_back(id);
    EXPECT_EQ(centres, (std::vector<std::uint32_t>{2, 4}));
    // FullPunch set a shift of 7 along x and a source unit of mm. Neither comes back from the
    // record.
    EXPECT_TRUE(data.GetTransform() == GqGeMatrix3d::kIdentity);
    EXPECT_EQ(data.GetSourceDocUnitLength(), L"");
    EXPECT_TRUE(data.HasPunchId() && data.HasDepth() && data.HasFlatValues());
    EXPECT_EQ(data.GetPunchId(), L"louvre");
    EXPECT_EQ(data.GetFlatPos().y, 5);
    EXPECT_EQ(data.GetRobustPunchIdentifier(), "P-7");
    EXPECT_TRUE(data.HasPunchComparisonData());
    EXPECT_EQ(data.GetPunchDepthToleranceInfo()->GetValue1(), 0.1);
    EXPECT_EQ(data.GetPunchAngleToleranceInfo(), nullptr);
}

TEST_F(Punches, ReadDataOfVersion1WithoutFlagsTemplatesOrArguments) {
    component->Add(document.Make<QRxBrepPunch>(FullPunch(), 1, 1));
    // Two version numbers are in play: the punch record is written as version 0, and the 1u after
    // the base record is the version of the data inside it.
    const auto version1 = test::AsVersion<QRxBrepPunch>(0, [](const QRxBrepPunch& punch, ObeStream& stream) {
        stream.SaveBase();
        const QRxPunchData& d = punch.Data();
        stream << 1u << d.GetPunchId() << d.GetDepth() << d.GetFoldedAngle() << d.GetFoldedPos()
               << d.GetFlatAngle() << d.GetFlatPos() << d.GetRobustPunchIdentifier() << d.GetDirection()
               << false << false << 0u;
    });
    const QRxPunchData& data = Reloaded({version1}).Data();
    // The values are read but their flags stay off: the depth is 2.5 while HasDepth is false.
    EXPECT_FALSE(data.HasPunchId() || data.HasDepth() || data.HasFlatValues());
    EXPECT_EQ(data.GetDepth(), 2.5);
    EXPECT_TRUE(data.GetCurrentPunchTemplate().IsNil());
    EXPECT_FALSE(data.HasPunchComparisonData());
    EXPECT_TRUE(data.Arguments().empty());
}

TEST_F(Punches, RefuseCountsBeyondTheRecord) {
    component->Add(document.Make<QRxBrepPunch>(QRxPunchData(), 1, 1));
    for (const bool arguments : {true, false}) {
        SCOPED_TRACE(arguments);
        const auto hostile =
            test::AsVersion<QRxBrepPunch>(0, [arguments](const QRxBrepPunch& punch, ObeStream& stream) {
                stream.SaveBase();
                ObeStream data;
                punch.Data().Save(data);
                std::vector<std::byte> bytes = data.Bytes();
                // The data has no arguments, so its last 4 bytes are their count. They are cut off
                // and replaced by the largest 32-bit number. In the other round the data stays
                // whole and the count after it gets that number instead.
                if (arguments) bytes.resize(bytes.size() - 4);
                stream.WriteBytes(bytes.data(), bytes.size());
                if (arguments) stream << 0xFFFFFFFFu;
                stream << (arguments ? 0u : 0xFFFFFFFFu);
            });
        const test::Bytes saved = document.Save({hostile});
        ObeStream stream(saved);
        test::Document into;
        // The exception is caught inside the lambda, so it does not pass through Transact. The
        // document must still end with the one segment it had, with nothing left of the failed
        // load.
        into.Transact([&] { EXPECT_THROW(Obe::LoadSegments(into, stream), HuxException); });
        EXPECT_EQ(into.Segments().size(), 1u);
    }
}

TEST(PunchData, SetsValidityWithTheValues) {
    QRxPunchData data;
    EXPECT_EQ(data.GetDirection(), 2u);
    data.SetDirection(EKxPunchBrepCacheTearOff::EPunchDirection{1});
    // Setting the direction alone turns the flat values on, although the flat angle is still at
    // its default of 0.
    EXPECT_TRUE(data.HasFlatValues());
    EXPECT_EQ(data.GetFlatAngle(), 0.0);
    data.SetArgData(-3, EKxPunchBrepCacheTearOff::kNumeric, 1, L"");
    data.SetArgData(-1, EKxPunchBrepCacheTearOff::kNumeric, 1, L"");
    data.SetArgData(-1, EKxPunchBrepCacheTearOff::kText, 2, L"x");
    // The maximum does not go below 0 even when only negative numbers are set. The second call for
    // -1 replaces the first, which leaves two arguments.
    EXPECT_EQ(data.MaxArgData(), 0);
    EXPECT_EQ(data.Arguments().size(), 2u);
    double value = 7;
    std::wstring text = L"kept";
    EXPECT_EQ(data.GetArgData(5, value, text), EKxPunchBrepCacheTearOff::kNoArgument);
    EXPECT_EQ(text, L"kept");

    Tolerance one(1);
    Tolerance two(2);
    data.SetPunchAngleToleranceInfo(&one);
    // A tolerance already held is not overwritten, so the value stays 1. To change it, pass null
    // first, which clears it as below.
    data.SetPunchAngleToleranceInfo(&two);
    EXPECT_EQ(data.GetPunchAngleToleranceInfo()->GetValue1(), 1);
    const QRxPunchData copy(data);
    // Each copy owns its own tolerance record; a shared pointer would make clearing one affect the
    // other.
    EXPECT_NE(copy.GetPunchAngleToleranceInfo(), data.GetPunchAngleToleranceInfo());
    data.SetPunchAngleToleranceInfo(nullptr);
    EXPECT_EQ(data.GetPunchAngleToleranceInfo(), nullptr);
    EXPECT_EQ(QRxBrepPunch::GenerateRobustPunchId({NMxFeatureId{3}}), "") << "without the host's factory";
}

TEST(BendData, KeepsItsFlagsApartFromItsValues) {
    QRxBendData bend;
    EXPECT_TRUE(bend.HasValidInnerRadius() && bend.HasValidAngle());
    EXPECT_FALSE(bend.HasValidKFactor());
    EXPECT_EQ(bend.GetNonRobustBendId(), 0xFFFFFFFFu);
    // Unlike the punch direction, setting the angle does not turn its flag back on: the value
    // becomes 1.5 and stays marked invalid.
    bend.SetValidAngle(false);
    bend.SetBendAngle(1.5);
    EXPECT_FALSE(bend.HasValidAngle());
    EXPECT_EQ(bend.GetBendAngle(), 1.5);

    Tolerance one(1);
    Tolerance two(2);
    QRxBendData source;
    source.SetBendAngleToleranceInfo(&one);
    bend.SetBendAngleToleranceInfo(&two);
    // Assignment onto a held tolerance keeps 2 and does not take the source's 1. Assigning from
    // data without one clears it, and copy construction makes a new record with the source's
    // value.
    bend = source;
    EXPECT_EQ(bend.GetBendAngleToleranceInfo()->GetValue1(), 2) << "a record held keeps its values";
    bend = QRxBendData();
    EXPECT_EQ(bend.GetBendAngleToleranceInfo(), nullptr);
    const QRxBendData copy(source);
    EXPECT_NE(copy.GetBendAngleToleranceInfo(), source.GetBendAngleToleranceInfo());
    EXPECT_EQ(copy.GetBendAngleToleranceInfo()->GetValue1(), 1);
}

}  // namespace
