/*
 * Runs the selective boolean and the operations around it, such as splitting, slicing, imprinting,
 * breaking, trimming and embossing, on simple solids whose resulting sizes can be worked out by
 * hand. Many operations come as two stages: the first divides the body into cells, the caller
 * picks or copies cells, and the second reduces the body to the outcome. Operands are often
 * changed in place or used up, so the tests build new ones for each call. Results are mostly
 * judged by volume, area or face count.
 */
#include <numbers>

#include "platform/gqge/plane.h"
#include "platform/vek/api/history.h"
#include "platform/vek/model/cellEntities.h"
#include "platform/vek/model/entityList.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/faceMarkKinds.h"
#include "qrx/attributes/operationMarks.h"
#include "qrx/attributes/trackingIds.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/booleans.h"
#include "qrx/construction/imprinting.h"
#include "qrx/profiles/breakBodies.h"
#include "qrx/profiles/cellPicking.h"
#include "qrx/profiles/commonCells.h"
#include "qrx/profiles/selectiveBoolean.h"
#include "qrx/profiles/split.h"
#include "qrx/queries/collection.h"
#include "qrx/session/modelerVersion.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

using std::numbers::pi;
using xqrx::GetPointer;
using Sizes = std::vector<double>;

// Passes when each body is sound and the sizes agree one to one. An unsound body returns its own
// failure at once, before sizes are compared.
testing::AssertionResult HaveSizes(const ObeVector<QRxBODY>& bodies, const Sizes& expected,
                                   double (*size)(const QRxEntityHandle&) = volume) {
    Sizes found;
    for (const QRxBODY& body : bodies) {
        if (const testing::AssertionResult sound = is_sound(body); !sound) return sound;
        found.push_back(size(body));
    }
    // Only the found sizes are sorted, so callers must list the expected ones in ascending order.
    // Lists of different length never match. The tolerance is relative: 1e-6 of an expected 1000
    // allows 0.001.
    std::ranges::sort(found);
    if (std::ranges::equal(found, expected, [](double a, double b) { return std::abs(a - b) <= 1e-6 * b; }))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << testing::PrintToString(found);
}

// Spans -5 to 15 in y and z, enough to cut right through both the cube and the bar.
QRxBODY wall_at(double x) { return Parallelogram({x, -5, -5}, {0, 20, 0}, {0, 0, 20}); }

// Supplies operands that need the fixture's partition, and a bar whose tracked end tells its two
// pieces apart.
struct Cells : ModelTest {
    QRxBODY whole_plane(const GqGePoint3d& point, const GqGeVector3d& normal) const {
        QRxFACE face;
        QRxBODY body;
        EXPECT_OK(qrx::make_unbounded_planar_face(GqGePlane(point, normal), false, face, body, partition));
        return body;
    }

    /// 30 long, with the id 7 on its end at x = 0.
    static QRxBODY bar() {
        const QRxBODY body = Block(30, 4, 4);
        qrx::CreateFaceTrackingAttrib(FaceAt(body, {0, 2, 2}), 7);
        return body;
    }
};

TEST_F(Cells, BothStagesAndRollingBack) {
    const QRxBODY cube = Cube(), pin = Cylinder({5, 5, -5}, {5, 5, 15}, 2);
    // The mark has to be set before stage one, since the roll back at the end must undo both
    // stages.
    VEK::DELTA_STATE* before = nullptr;
    ASSERT_TRUE(KAPI_HISTORY::set_mark(before).ok());
    QRxCellGraph graph;
    ASSERT_OK(qrx::selective_boolean_stage1(cube, pin, graph));
    EXPECT_EQ(graph.edge_count(), 3u);
    ObeVector<QRxBODY> copies;
    // Copying happens between the stages, while the cells still exist. The pin of radius 2 gives
    // two stubs of 5 * 4 pi, a core of 10 * 4 pi, and the cube without the core.
    for (CELL* cell : graph.vertices())
        EXPECT_OK(qrx::make_body_from_cell(xqrx::MakeCurrency(cell), copies.emplace_back(), partition));
    EXPECT_TRUE(HaveSizes(copies, {20 * pi, 20 * pi, 40 * pi, 1000 - 40 * pi}));

    const qrx::QRxSetModelerVersion version(8);
    ASSERT_OK(qrx::selective_boolean_stage2(cube, graph.labelled(QRxCellGraph::kInTool), true));
    EXPECT_TRUE(is_solid_of(cube, 80 * pi));
    // Two ends and one side: the divisions where the pin crossed z = 0 and z = 10 are gone.
    EXPECT_EQ(counts(cube).faces, 3);
    EXPECT_EQ(qrx::QRxSelectiveBoolean::SelectiveBooleanStage(), 0);

    int crossed = 0;
    ASSERT_TRUE(KAPI_HISTORY::roll_to_mark(nullptr, before, crossed).ok());
    // The handles made before the mark work again, and show the cube and the pin at their first
    // volumes.
    EXPECT_TRUE(HaveSizes({cube, pin}, {80 * pi, 1000}));
}

TEST_F(Cells, PiecesArePickedByTheirFaces) {
    // A volume of 0 stands for a null blank in the table below.
    constexpr double kNull = 0;
    // A cut at 12 gives 12 * 16 = 192 on the tracked side and 18 * 16 = 288 on the other; one at
    // 40 misses the bar. Where no face has the id, matching leaves nothing and not matching leaves
    // the whole 480.
    const struct {
        int id;
        bool matching;
        double cut, volume;
    } cases[] = {{7, true, 12, 192}, {7, false, 12, 288},   {8, true, 12, kNull}, {8, false, 12, 480},
                 {7, true, 40, 480}, {7, false, 40, kNull}, {0, true, 12, kNull}, {0, false, 12, 480}};
    for (const auto& c : cases) {
        QRxBODY blank = bar(), tool = wall_at(c.cut);
        EXPECT_OK(qrx::selective_boolean_using_keep_faces(blank, c.id, tool, c.matching));
        EXPECT_TRUE(tool.IsNULL());
        ASSERT_EQ(blank.IsNULL(), c.volume == kNull);
        if (blank.IsNULL()) continue;
        EXPECT_TRUE(is_solid_of(blank, c.volume));
        ObeVector<QRxFACE> tracked;
        qrx::FindFacesWithAttribute(blank, 7, tracked);
        // Id 7 stays on the end at x = 0, so only the 288 piece lacks it.
        EXPECT_EQ(tracked.size(), c.volume == 288 ? 0u : 1u);
    }
}

TEST_F(Cells, PiecesArePickedBySenseAndByIndex) {
    ObeVector<QRxBODY> sides;
    for (const bool sense : {false, true}) {
        QRxBODY tool = wall_at(12);
        qrx::CreateFaceTrackingAttrib(qrx::faces_of(tool), 3);
        EXPECT_OK(qrx::selective_boolean_find_first_matching_lump(sides.emplace_back(bar()), tool, sense,
                                                                  sense, 3, 4));
    }
    // The two senses must pick opposite pieces. As sizes are sorted, this does not fix which sense
    // gives which.
    EXPECT_TRUE(HaveSizes(sides, {192, 288}));

    QRxBODY blank = bar(), tool = wall_at(12);
    int index = 1;
    EXPECT_OK(qrx::selective_boolean_get_lump(blank, tool, index));
    EXPECT_TRUE(is_solid_of(blank, 288));
    // A second call with the same tool handle fails and must leave the blank as it was.
    EXPECT_TRUE(qrx::selective_boolean_get_lump(blank, tool, index).IsError());
    EXPECT_TRUE(is_solid_of(blank, 288));
    // The wall at 40 misses what is left, so there is no lump at index 1: the blank becomes null
    // and the index -1.
    EXPECT_OK(qrx::selective_boolean_get_lump(blank, tool = wall_at(40), index));
    EXPECT_TRUE(blank.IsNULL());
    EXPECT_EQ(index, -1);
}

TEST_F(Cells, SplitBody) {
    const auto disc = [&](double z, double radius = 10) {
        QRxBODY sheet;
        EXPECT_OK(qrx::make_bounding_disc(partition, {0, 0, z}, {0, 0, 1}, radius, sheet));
        return sheet;
    };
    // The plane z = 3 cuts a cap of height 2 off the ball: pi * 4 * (15 - 2) / 3 = 52 pi / 3. The
    // tube of radius 8 around the bore of radius 5 frees a ring of 10 * (64 - 25) pi = 390 pi.
    const struct {
        QRxBODY body, tool;
        Sizes volumes;
    } cases[] = {
        {Sphere({}, 5), disc(3), {52 * pi / 3, 448 * pi / 3}},
        {Sphere({}, 5), whole_plane({0, 0, 3}, {0, 0, 1}), {52 * pi / 3, 448 * pi / 3}},
        {HollowCube(), disc(5, 30), {500 - 18 * pi, 500 - 18 * pi}},
        {Torus({}, 10, 2), whole_plane({}, {1, 0, 0}), {40 * pi * pi, 40 * pi * pi}},
        {DrilledPlate(), Tube({20, 15, -1}, {20, 15, 11}, 8), {390 * pi, 12000 - 640 * pi}},
    };
    ObeVector<QRxBODY> tools, pieces;
    for (const auto& c : cases) {
        EXPECT_OK(qrx::split_body(c.body, tools = {c.tool}, pieces, partition, true));
        EXPECT_TRUE(HaveSizes(pieces, c.volumes));
        // Splitting uses up the body, so only the pieces may be used afterwards.
        EXPECT_FALSE(GetPointer(c.body)->alive());
    }
    // The disc at z = 20 misses the cube. The last argument decides which error reports that.
    EXPECT_TRUE(
        FailedWith(qrx::split_body(Cube(), tools = {disc(20)}, pieces, partition, false), 0xE0120248));
    EXPECT_TRUE(FailedWith(qrx::split_body(Cube(), tools = {disc(20)}, pieces, partition, true), 0xE012020A));
    // Discs of radius 10 about the z axis stop short of the corner (10, 10), about 14.1 away, so
    // neither cuts the cube through.
    EXPECT_TRUE(FailedWith(qrx::split_body(Cube(), tools = {disc(1), disc(2)}, pieces, partition, false),
                           0xE0120155));
}

TEST_F(Cells, ACopiedCellKeepsAttributesAndLeavesDanglingFacesOut) {
    // The second tool covers only z from 2 up, half the height of the bar, so it divides nothing
    // and just two cells result.
    ObeVector<QRxBODY> tools{wall_at(12), Parallelogram({5, -1, 2}, {0, 9, 0}, {0, 0, 9})};
    ObeVector<QRxCELL> cells;
    const QRxBODY body = bar();
    qrx::CreateExtentAttrib(FaceAt(body, {0, 2, 2}), qrx::FrontExtentEntity);
    ASSERT_OK(qrx::split_body_stage1(body, tools, cells, partition));
    ASSERT_EQ(cells.size(), 2u);
    QRxBODY piece;
    ASSERT_OK(qrx::make_body_from_cell(cells.front(), piece, partition));
    EXPECT_OK(qrx::split_body_stage2(body, partition));
    EXPECT_TRUE(is_solid_of(piece, 192));
    // 2 * 16 + 4 * 48 = 224 is the bare surface of the piece; the dangling face at x = 5 would add
    // to it.
    EXPECT_NEAR(area(piece), 224, 1e-9);
    EXPECT_TRUE(qrx::HasExtentAttrib(FaceAt(piece, {0, 2, 2})));
}

TEST_F(Cells, ChosenFacesAreSliced) {
    const QRxBODY cube = Cube();
    const ObeVector<QRxFACE> opposite{FaceAt(cube, {5, 5, 0}), FaceAt(cube, {5, 5, 10})};
    QRxBODY section;
    ASSERT_OK(qrx::selectively_slice(wall_at(4), nullptr, cube, &opposite, section));
    // Only the two chosen faces are cut, 10 each. A slice of the whole cube would measure 40.
    EXPECT_NEAR(length(section), 20, 1e-9);
    EXPECT_FALSE(qrx::are_faces_continuous(opposite));
    EXPECT_TRUE(qrx::are_faces_continuous(qrx::faces_of(cube)));
}

TEST_F(Cells, AWholePlaneIsAnOperand) {
    bool changed = false;
    // The plane acts as the half space behind its normal: below z = 4 the plate keeps 4 * (1200 -
    // 25 pi), above it 6 * (1200 - 25 pi).
    const QRxBODY below = DrilledPlate(), above = DrilledPlate(), section = whole_plane({0, 0, 4}, {0, 0, 1});
    EXPECT_OK(qrx::intersect(whole_plane({0, 0, 4}, {0, 0, 1}), below, changed));
    EXPECT_OK(qrx::subtract(whole_plane({0, 0, 4}, {0, 0, 1}), above, changed));
    EXPECT_TRUE(HaveSizes({below, above}, {4800 - 100 * pi, 7200 - 150 * pi}));
    // Made two-dimensional, the same plane is a sheet, and intersecting it leaves an area instead
    // of a volume.
    EXPECT_OK(qrx::make_body_2d(section));
    EXPECT_OK(qrx::intersect(DrilledPlate(), section, changed));
    EXPECT_TRUE(HaveSizes({section}, {1200 - 25 * pi}, area));

    const QRxBODY holed = whole_plane({0, 0, 4}, {0, 0, 1});
    EXPECT_OK(qrx::make_body_2d(holed));
    // Both balls are centred on the plane, so each punches a hole of radius 2, even 500 away from
    // the origin.
    for (const double x : {0, 500}) EXPECT_OK(qrx::subtract(Sphere({x, 0, 4}, 2), holed, changed));
    EXPECT_EQ(counts(holed), (Counts{1, 2, 2}));
    // Uniting with another whole plane is refused, and the sheet must stay usable for the
    // intersection that follows. That one keeps the hole at the origin and drops the far one.
    EXPECT_TRUE(qrx::unite(whole_plane({9, 0, 0}, {1, 0, 0}), holed, changed).IsError());
    EXPECT_OK(qrx::intersect(Block({-5, -5, 0}, {5, 5, 9}), holed, changed));
    EXPECT_TRUE(HaveSizes({holed}, {100 - 4 * pi}, area));

    const QRxBODY plate = DrilledPlate(), plane = whole_plane({0, 0, 4}, {0, 0, 1});
    ASSERT_OK(qrx::imprint_body(plate, plane));
    // The plate has seven faces, and the plane divides its four sides and the bore: 7 + 5 = 12.
    // The plane gets the section, the disc within the bore, and the rest.
    EXPECT_EQ(counts(plate).faces, 12);
    EXPECT_EQ(counts(plane).faces, 3);
    EXPECT_NEAR(area(FaceAt(plane, {1, 1, 4})), 1200 - 25 * pi, 1e-6);
    ASSERT_OK(qrx::imprint_body(Sphere({100, 0, 4}, 2), plane));
    EXPECT_NEAR(area(FaceAt(plane, {100, 0, 4})), 4 * pi, 1e-6);
}

TEST_F(Cells, MarkedImprintsSurviveCleaning) {
    const QRxBODY cube = Cube();
    ObeVector<QRxFACE> top{FaceAt(cube, {5, 5, 10})};
    ASSERT_OK(qrx::split_faces(wall_at(4), cube, top, false));
    // Without these marks cleaning would merge the two halves of the top again, as the second
    // clean shows.
    qrx::add_no_merge_attributes(cube);
    ASSERT_OK(qrx::clean_body(cube));
    EXPECT_EQ(counts(cube).faces, 7);
    // The null edge is there to show that removing a mark from nothing is accepted.
    for (const QRxEDGE& edge : {EdgeAt(cube, {4, 5, 10}), QRxEDGE()}) qrx::remove_no_merge_attribute(edge);
    ASSERT_OK(qrx::clean_body(cube));
    EXPECT_EQ(counts(cube).faces, 6);
}

TEST_F(Cells, SheetsAreBrokenAndTrimmed) {
    const auto upright = [](double low, double y = 0, double width = 10) {
        return Parallelogram({4, y, low}, {0, width, 0}, {0, 0, 8});
    };
    QRxBODY first = Rectangle(10, 10), second = upright(-3);
    ObeVector<QRxBODY> of_first, of_second;
    ASSERT_OK(qrx::break_bodies(first, second, of_first, of_second));
    // One piece stays in the body passed in and the others go to its list, so both are needed for
    // the full area.
    EXPECT_TRUE(HaveSizes({first, of_first.at(0)}, {40, 60}, area));
    EXPECT_TRUE(HaveSizes({second, of_second.at(0)}, {30, 50}, area));

    // Each point picks the piece to keep: x = 9 keeps the 6 x 10 part of the rectangle, and z = -2
    // the 3 x 10 part of the upright sheet.
    for (const auto& [x, z, areas] : {std::tuple{9.0, -2.0, Sizes{30, 60}}, {1.0, 2.0, {40, 50}}}) {
        ASSERT_OK(qrx::trim_bodies(first = Rectangle(10, 10), {x, 5, 0}, second = upright(-3), {4, 5, z}));
        EXPECT_TRUE(HaveSizes({first, second}, areas, area));
    }

    // A lump that is not cut is a piece of its own, once.
    first = United(Disk({-20, 0, 0}, {0, 0, 1}, 1), Rectangle(10, 10));
    ASSERT_OK(qrx::break_bodies(first, second = upright(-3), of_first = {}, of_second = {}));
    of_first.push_back(first);
    EXPECT_TRUE(HaveSizes(of_first, {pi, 40, 60}, area));

    // What overhangs by less than the fit tolerance is no piece.
    ASSERT_OK(
        qrx::break_bodies(first = Rectangle(10, 10), second = upright(-1e-4), of_first = {}, of_second = {}));
    EXPECT_TRUE(of_second.empty());
    // The sliver of 0.001 is dropped, not kept in the body: the tolerance here is about 8e-5, so
    // an area of 80 would fail.
    EXPECT_TRUE(HaveSizes({second}, {79.999}, area));

    // The narrow sheet only slits the square.
    ASSERT_OK(qrx::break_bodies(first = Rectangle(10, 10), second = upright(-3, 2, 5), of_first = {},
                                of_second = {}));
    EXPECT_EQ(counts(first), (Counts{1, 4, 4}));
    EXPECT_TRUE(HaveSizes({first, second, of_second.at(0)}, {15, 25, 100}, area));

    // This sheet starts at z = 1 and never meets the rectangle, which is an error and not an empty
    // result.
    EXPECT_TRUE(FailedWith(
        qrx::break_bodies(first = Rectangle(10, 10), second = upright(1), of_first = {}, of_second = {}),
        0xE012012E));
}

// At x = 5 the bodies overlap in a box of 5 x 6 x 6; at x = 10 they only touch. The union is 1360
// both times: 1000 + 540 - 180, and 1000 + 360.
TEST_F(Cells, TheEdgesOfWhatTwoBodiesShare) {
    for (const double x : {5, 10}) {
        const QRxBODY blank = Cube();
        QRxCellGraph of_tool, of_blank;
        ENTITY_LIST edges;
        bool overlap = false;
        ASSERT_OK(qrx::selective_boolean_union_and_intersection_cells(
            GetPointer(blank), GetPointer(Block({x, 2, 2}, {20, 8, 8})), of_tool, of_blank, overlap, edges));
        EXPECT_EQ(overlap, x == 5);
        // The twelve edges are those of the shared box. Mere contact gives none.
        EXPECT_EQ(edges.count(), overlap ? 12 : 0);
        ASSERT_OK(qrx::selective_boolean_stage2_from_graphs(GetPointer(blank), of_tool, of_blank));
        EXPECT_TRUE(is_solid_of(blank, 1360));
    }
}

TEST_F(Cells, AnEmbossKeepsTheCellOnItsSideOfAChannel) {
    const auto channel = [] {
        // The channel leaves a floor 3 thick and a slab 2 thick on top, so the pin at x = 6 meets
        // two separate cells, of 3 pi and 2 pi.
        const QRxBODY body = Subtracted(Cube(), Block({2, -1, 3}, {11, 11, 8}));
        qrx::add_attrib<QRxEmbossOriginalFaceAttribDef>(qrx::entity_of(FaceAt(body, {5, 5, 10})));
        return GetPointer(body);
    };
    const auto pin = [](double x) { return GetPointer(Cylinder({x, 5, -1}, {x, 5, 11}, 1)); };
    const VEK::position origin(0, 0, 5);
    const VEK::unit_vector up = VEK::normalise({0, 0, 1});
    outcome result;
    BODY* blank = channel();
    qrx::selective_boolean_intersection_emboss(result, &blank, pin(6), origin, up, -5);
    // 2 pi is the cell in the upper slab, beyond the origin along the given direction.
    EXPECT_TRUE(result.ok() && is_solid_of(blank, 2 * pi));
    // A new channel is needed each time because the call replaces the blank. The pin at 20 misses
    // it, which must give an error.
    qrx::selective_boolean_intersection_emboss(result, &(blank = channel()), pin(20), origin, up, -5);
    EXPECT_EQ(result.error_number(), 58000);
    for (const bool flip : {false, true}) {
        qrx::selective_boolean_intersection_emboss_inner_loops(result, &(blank = channel()), pin(6), origin,
                                                               up, -5, flip);
        // Only the flipped call may end with the upper cell; the other has to fail or give
        // something else.
        EXPECT_EQ(result.ok() && is_solid_of(blank, 2 * pi), flip);
    }
}

}  // namespace
}  // namespace test
