/*
 * Checks how a sheet body grows beyond one of its edges, by a distance or up to another body. Each
 * test builds a simple sheet, picks an edge by a point on it, sets up a QRxSheetExtend and calls
 * PerformExtend, which changes the sheet in place. Areas worked out by hand show how far the sheet
 * grew, and after a refusal they show that it did not change. Most tests run with versions 2099
 * and 2100, which agree except where an extension meets the sheet's own faces.
 */
#include <numbers>

#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/wires.h"
#include "qrx/queries/collection.h"
#include "qrx/sheetmetal/sheetExtend.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace {

constexpr double kPi = std::numbers::pi;

class SheetExtends : public test::ModelTest {
protected:
    /// The half of a tube of radius 5 and height 10 on the side x > 0.
    QRxBODY HalfTube() {
        // The block reaches 1 beyond the tube at both ends and on the outside, so only its side at
        // x = 0 cuts. This leaves half of the circumference.
        return test::Intersected(test::Tube({0, 0, 0}, {0, 0, 10}, 5), test::Block({0, -6, -1}, {6, 6, 11}));
    }
};

TEST_F(SheetExtends, GrowTheFacesByADistance) {
    for (std::int32_t version : {2099, 2100}) {
        SCOPED_TRACE(version);
        const QRxBODY sheet = HalfTube();
        // Half the circumference times the height is 5 * pi * 10 = 50 pi. Growing the upper edge
        // by 3 gives 5 * pi * 13 = 65 pi.
        ASSERT_NEAR(test::area(sheet), 50 * kPi, 1e-6);
        const QRxFACE face = qrx::faces_of(sheet).front();
        QRxSheetExtend extend(sheet, {test::EdgeAt(sheet, {5, 0, 10})}, QRxSheetExtend::kFollowingSideEdges,
                              3.0, partition, version, QRxSheetExtend::kGrownFaces, nullptr);
        ASSERT_OK(extend.PerformExtend(true));
        EXPECT_NEAR(test::area(sheet), 65 * kPi, 1e-6 * 65 * kPi);
        ASSERT_EQ(qrx::faces_of(sheet).size(), 1u);
        // In this mode the existing face itself gets larger, so callers that hold it keep a valid
        // face.
        EXPECT_EQ(qrx::faces_of(sheet).front(), face);
        EXPECT_NEAR(test::bounds(sheet).high().z(), 13, 1e-6);
        EXPECT_TRUE(test::is_sound(sheet));
    }
}

TEST_F(SheetExtends, AddTheExtensionAsFacesOfItsOwn) {
    for (std::int32_t version : {2099, 2100}) {
        SCOPED_TRACE(version);
        const QRxBODY sheet = test::Rectangle(10, 10);
        const QRxFACE face = qrx::faces_of(sheet).front();
        QRxSheetExtend extend(sheet, {test::EdgeAt(sheet, {10, 5, 0})}, QRxSheetExtend::kNewSideEdges, 4.0,
                              partition, version, QRxSheetExtend::kNewFaces, nullptr);
        ASSERT_OK(extend.PerformExtend(true));
        // The strip adds 10 * 4 = 40 to the 100 of the sheet. It becomes a second face, and the
        // first keeps its own area of 100.
        EXPECT_NEAR(test::area(sheet), 140, 1e-6);
        EXPECT_EQ(qrx::faces_of(sheet).size(), 2u);
        EXPECT_NEAR(test::area(face), 100, 1e-6);
        EXPECT_TRUE(test::is_sound(sheet));
    }
}

TEST_F(SheetExtends, RunUpToATerminationBody) {
    for (std::int32_t version : {2099, 2100}) {
        SCOPED_TRACE(version);
        const QRxBODY sheet = test::Rectangle(10, 10);
        // The wall stands at x = 15 and is wider than the sheet, so the whole edge meets it. The
        // sheet grows by 5 to 15 * 10 = 150, while the wall keeps its 20 * 10 = 200.
        const QRxBODY wall = test::Parallelogram({15, -5, -5}, {0, 20, 0}, {0, 0, 10});
        QRxSheetExtend extend(sheet, {test::EdgeAt(sheet, {10, 5, 0})}, QRxSheetExtend::kFollowingSideEdges,
                              wall, false, partition, version, QRxSheetExtend::kGrownFaces, nullptr);
        ASSERT_OK(extend.PerformExtend(true));
        EXPECT_NEAR(test::area(sheet), 150, 1e-6);
        EXPECT_NEAR(test::area(wall), 200, 1e-6);
    }
    // A small wall stands for its plane only when asked.
    const QRxBODY sheet = test::Rectangle(10, 10);
    // The post covers only y = 4 to 6 of an edge that runs from 0 to 10, so most of the edge would
    // miss it. The first attempt fails and leaves the sheet at 100.
    const QRxBODY post = test::Parallelogram({15, 4, -1}, {0, 2, 0}, {0, 0, 2});
    QRxSheetExtend missing(sheet, {test::EdgeAt(sheet, {10, 5, 0})}, QRxSheetExtend::kFollowingSideEdges,
                           post, false, partition, 2099, QRxSheetExtend::kGrownFaces, nullptr);
    EXPECT_TRUE(test::FailedWith(missing.PerformExtend(true), 0xE01201B8, 41));
    EXPECT_NEAR(test::area(sheet), 100, 1e-9);
    // With the flag set, the post's surface is used beyond its borders, and the result equals that
    // of the wide wall: 150.
    QRxSheetExtend whole(sheet, {test::EdgeAt(sheet, {10, 5, 0})}, QRxSheetExtend::kFollowingSideEdges, post,
                         true, partition, 2099, QRxSheetExtend::kGrownFaces, nullptr);
    EXPECT_TRUE(whole.GetExtendTerminationSurface());
    ASSERT_OK(whole.PerformExtend(true));
    EXPECT_NEAR(test::area(sheet), 150, 1e-6);
}

TEST_F(SheetExtends, StopShortOfTheirOwnFacesOrRefuseToCrossThem) {
    // A wall of the same sheet stands 5 beyond the edge, which is moved by 10.
    struct Case {
        std::int32_t version;
        QRxSheetExtend::EExtensionMode mode;
        // The expected total area of sheet and wall; 0 stands for a refusal.
        double area;
    };
    // Sheet and wall start with 100 + 200 = 300. Version 2100 stops at the wall and adds 5 * 10,
    // giving 350; version 2099 runs on through it and adds 10 * 10, giving 400. Growing the faces
    // in version 2099 is refused.
    for (const Case& c :
         {Case{2100, QRxSheetExtend::kNewFaces, 350}, Case{2099, QRxSheetExtend::kNewFaces, 400},
          Case{2099, QRxSheetExtend::kGrownFaces, 0}}) {
        SCOPED_TRACE(c.version);
        const QRxBODY sheet = test::Rectangle(10, 10);
        // Puts the wall into the sheet's own body, so that it counts as one of its faces and not
        // as a termination body.
        ASSERT_OK(qrx::combine_bodies(test::Parallelogram({15, -5, -5}, {0, 20, 0}, {0, 0, 10}), sheet));
        QRxSheetExtend extend(sheet, {test::EdgeAt(sheet, {10, 5, 0})}, QRxSheetExtend::kFollowingSideEdges,
                              10.0, partition, c.version, c.mode, nullptr);
        const HuxResult result = extend.PerformExtend(true);
        if (c.area > 0) {
            ASSERT_OK(result);
            EXPECT_NEAR(test::area(sheet), c.area, 1e-6);
        } else {
            EXPECT_TRUE(test::FailedWith(result, 0xE01201B7, 39));
            // The refusal has to leave both faces as they were.
            EXPECT_NEAR(test::area(sheet), 300, 1e-6);
        }
    }
}

TEST_F(SheetExtends, CloseTheSidesByTheirType) {
    // The top of this square is two edges in a line: the half that stays cannot follow the half that moves.
    for (std::int32_t version : {2099, 2100}) {
        SCOPED_TRACE(version);
        const auto sheet_of = [] {
            // The extra point at (5, 10) splits the top into two edges of length 5.
            QRxBODY square =
                test::Polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 10, 0}, {0, 10, 0}, {0, 0, 0}});
            ObeVector<QRxFACE> faces;
            // ASSERT macros return from a void function, so this lambda, which returns a body,
            // checks with EXPECT.
            EXPECT_OK(qrx::cover_wires(square, QRxsurface(), faces));
            return square;
        };
        const QRxBODY following = sheet_of();
        QRxSheetExtend follow(following, {test::EdgeAt(following, {7.5, 10, 0})},
                              QRxSheetExtend::kFollowingSideEdges, 2.0, partition, version,
                              QRxSheetExtend::kGrownFaces, nullptr);
        EXPECT_TRUE(test::FailedWith(follow.PerformExtend(true), 0xE01201EB, 49));
        EXPECT_NEAR(test::area(following), 100, 1e-9);
        // The failed attempt is not reused; the second type starts from a fresh sheet.
        const QRxBODY closing = sheet_of();
        QRxSheetExtend close(closing, {test::EdgeAt(closing, {7.5, 10, 0})}, QRxSheetExtend::kNewSideEdges,
                             2.0, partition, version, QRxSheetExtend::kGrownFaces, nullptr);
        ASSERT_OK(close.PerformExtend(true));
        // Only half of the top moves: 5 * 2 = 10 on top of 100. New side edges close the step at
        // the middle.
        EXPECT_NEAR(test::area(closing), 110, 1e-6);
        EXPECT_TRUE(test::is_sound(closing));
    }
}

TEST_F(SheetExtends, RefuseWhatTheyCannotDoAndChangeNothing) {
    const QRxBODY sheet = test::Rectangle(10, 10);
    const QRxBODY other = test::Rectangle(5, 5);
    const QRxEDGE edge = test::EdgeAt(sheet, {10, 5, 0});
    // A value that the extender does not accept as a mode, forced through a cast.
    const auto mode = static_cast<QRxSheetExtend::EExtensionMode>(7);
    for (std::int32_t version : {2099, 2100}) {
        SCOPED_TRACE(version);
        // Everything but the four parameters is fixed and valid, so each call below differs from a
        // working one in a single argument.
        const auto by = [&](const QRxBODY& body, const QRxEDGE& e, double distance,
                            QRxSheetExtend::EExtensionMode m) {
            return std::make_unique<QRxSheetExtend>(body, std::vector<QRxEDGE>{e},
                                                    QRxSheetExtend::kFollowingSideEdges, distance, partition,
                                                    version, m, nullptr);
        };
        // Several causes share a result code, so the second number is compared too; it tells which
        // check refused.
        EXPECT_TRUE(test::FailedWith(by(sheet, edge, 3, mode)->PerformExtend(true), 0xE01201B6, 328));
        EXPECT_TRUE(test::FailedWith(by(QRxBODY(), edge, 3, QRxSheetExtend::kGrownFaces)->PerformExtend(true),
                                     0xE01201B6, 298));
        // A distance of zero is an error and not an extension that does nothing.
        EXPECT_TRUE(test::FailedWith(by(sheet, edge, 0, QRxSheetExtend::kGrownFaces)->PerformExtend(true),
                                     0xE01201E0, 53));
        // The edge is valid but belongs to another body than the one to be extended.
        EXPECT_TRUE(test::FailedWith(
            by(sheet, test::EdgeAt(other, {5, 2, 0}), 3, QRxSheetExtend::kGrownFaces)->PerformExtend(true),
            0xE01201B9, 43));
        QRxSheetExtend none(sheet, {edge}, QRxSheetExtend::kFollowingSideEdges, QRxBODY(), false, partition,
                            version, QRxSheetExtend::kGrownFaces, nullptr);
        EXPECT_TRUE(test::FailedWith(none.PerformExtend(true), 0xE01201B6, 490));
        // Checked in each pass, because the same sheet is used for both versions and must reach
        // the second unchanged.
        EXPECT_NEAR(test::area(sheet), 100, 1e-9);
    }
}

}  // namespace
