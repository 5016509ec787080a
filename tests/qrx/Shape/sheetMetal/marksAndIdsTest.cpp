/*
 * Exercises the sheet metal helpers of qrx on small models whose sizes, angles and volumes can be
 * worked out by hand. The tests build their bodies with the support helpers, pick faces and edges
 * by a point that lies on them, call the function under test and compare the result with geometry
 * or ids. Body handles refer to shared kernel data, so a call that takes a const handle can still
 * change the body, and later checks through the same handle see the change. For that reason the
 * order of calls inside a test matters, while each test makes its own bodies.
 */
#include <unistd.h>

#include <filesystem>
#include <numbers>

#include "platform/gqge/arc3d.h"
#include "platform/vek/api/unfold.h"
#include "qrx/ObeZodu/kernelFiles.h"
#include "qrx/Shape/bendJunctions.h"
#include "qrx/Shape/contourRoll.h"
#include "qrx/Shape/deformation.h"
#include "qrx/Shape/loftedFlangeRegions.h"
#include "qrx/Shape/robustIds.h"
#include "qrx/Shape/unfold.h"
#include "qrx/attributes/saveRestoreDef.h"
#include "qrx/attributes/sheetMetalMarks.h"
#include "qrx/construction/evaluators.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/navigation.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"
#include "tests/support/model/sheetShapes.h"

namespace test {
namespace {

using std::numbers::pi;
using SheetMarks = ModelTest;

/// The bracket laid flat on its 30 leg, k 0.44: its bend's front face lies in x 30..36.094690 at z = 2.
QRxBODY FlatBracket() {
    const QRxBODY bracket = Bracket();
    QRxUnfold unfold;
    unfold.set_body(bracket);
    // Thickness, inner radius 3 and k fix the flat length of the quarter bend: (3 + 0.44 * 2) * pi
    // / 2 = 6.094690, which added to the leg's 30 gives the 36.094690 that the junction test
    // expects.
    unfold.set_thickness(2);
    // The fixed face keeps its place and its normal, so the flat part has its front at z = 2 and
    // coordinates on the 30 leg stay valid after unfolding.
    unfold.set_alignment(FaceAt(bracket, {10, 10, 2}), {10, 10, 2}, {0, 0, 1});
    unfold.set_default_deformation_method(new ConstantK(0.44));
    EXPECT_OK(unfold.compute());
    // Unfolding works on the body behind the handle, so this same handle now refers to the flat
    // part.
    return bracket;
}

// The empty third member means that no partial pieces are given; the piece test below fills it
// with a coedge and two parameters.
QRxLoftedFlangeSpan SpanOf(const QRxBODY& wire, bool faceted = false, bool reversed = false) {
    return {qrx::coedges_of(wire), faceted, {}, reversed};
}

// The corner turns from +x to +y, and walking it reversed flips the turn, hence the opposite
// convexity for the same wire. Two empty spans must be accepted and stay undetermined.
TEST_F(SheetMarks, ARegionBendsTheWayItsSpansTurn) {
    const QRxBODY corner = Polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    const QRxBODY straight = Polyline({{0, 0, 5}, {10, 0, 5}});
    const QRxBODY crossing = Polyline({{0, 0, 5}, {0, 10, 5}});
    const struct {
        QRxLoftedFlangeSpan first;
        QRxLoftedFlangeSpan second;
        QRxLoftedFlangeRegion::Convexity convexity;
    } cases[] = {
        {SpanOf(corner), SpanOf(straight), QRxLoftedFlangeRegion::kConvex},
        {SpanOf(corner, false, true), SpanOf(straight), QRxLoftedFlangeRegion::kConcave},
        // Straight spans do not turn, and crossing start directions decide only for faceted spans.
        {SpanOf(straight), SpanOf(crossing), QRxLoftedFlangeRegion::kUndetermined},
        {SpanOf(Polyline({{0, 0, 0}, {10, 0, 0}}), true), SpanOf(crossing), QRxLoftedFlangeRegion::kConvex},
        {{}, {}, QRxLoftedFlangeRegion::kUndetermined},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QRxLoftedFlangeRegion(c.first, c.second).GetConvexity(), c.convexity);
    }

    const QRxLoftedFlangeRegion region(SpanOf(Polyline({{0, 0, 0}, {10, 0, 0}})), SpanOf(straight));
    // The middles of the spans are (5, 0, 0) and (5, 0, 5), and the expected point lies 0.15 of
    // the way from the first to the second: 0.15 * 5 = 0.75, not the halfway 2.5.
    EXPECT_TRUE(region.GetPosition().isEqualTo({5, 0, 0.75}));
    EXPECT_TRUE(QRxLoftedFlangeRegion({}, {}).GetPosition().isEqualTo({0, 0, 0}));

    // A piece that runs across the end of a closed edge has its middle there.
    const QRxBODY circle = Circle({0, 0, 0}, {0, 0, 1}, 10);
    const QRxCOEDGE round = qrx::coedges_of(circle).front();
    // The piece runs from 0.9 through the seam to 0.1, a length of 0.2, so its middle is 0.9 + 0.1
    // = 1.0, the start of the circle. A plain average of the two parameters would give 0.5, the
    // opposite side.
    const QRxLoftedFlangeSpan across({round}, false, {{round, 0.9, 0.1}}, false);
    const QRxLoftedFlangeRegion wrapped(across, across);
    EXPECT_TRUE(wrapped.GetPosition().isEqualTo(qrx::coedge_start_position(round)));

    QRxLoftedFlangeRegion edited = region;
    edited.SetFaces({{{}, {}, QRxFACE(), true}});
    // Giving the region its own list back must keep the one record, even if the getter hands out a
    // reference to the list being replaced.
    edited.SetFaces(edited.GetFaces());
    ASSERT_EQ(edited.GetFaces().size(), 1u);
    EXPECT_TRUE(edited.GetFaces()[0].isBend());
}

TEST_F(SheetMarks, OffsetFacesOfABracket) {
    const QRxBODY bracket = Bracket();
    // The bend's axis runs along y through x = 30, z = 5. The points at 45 degrees on radius 5 and
    // radius 3 pick its outer and inner faces, which are therefore 2 apart.
    const QRxFACE outer = FaceAt(bracket, {30 + 5 * std::cos(pi / 4), 10, 5 - 5 * std::sin(pi / 4)});
    const QRxFACE inner = FaceAt(bracket, {30 + 3 * std::cos(pi / 4), 10, 5 - 3 * std::sin(pi / 4)});
    const QRxFACE top = FaceAt(bracket, {10, 10, 2});
    const QRxFACE bottom = FaceAt(bracket, {10, 10, 0});
    const QRxFACE end = FaceAt(bracket, {0, 10, 1});
    const struct {
        QRxFACE first;
        QRxFACE second;
        bool offset;
        double distance;
    } cases[] = {{outer, inner, true, 2}, {inner, outer, true, 2}, {top, bottom, true, 2},
                 {top, top, true, 0},     {top, end, false, 0},    {outer, top, false, 0}};
    for (const auto& c : cases) {
        // A value that no case expects, so a call that reports an offset without writing the
        // distance cannot pass, not even for the case of distance 0.
        double distance = -7;
        EXPECT_EQ(qrx::is_offset_face(c.first, c.second, distance), c.offset);
        if (c.offset) {
            EXPECT_NEAR(distance, c.distance, 1e-9);
        }
    }

    // Coaxial cones of one half angle lie apart by the difference of their radii times its cosine.
    const QRxFACE inside = FaceAt(Cone({0, 0, 0}, {0, 0, 10}, 5, 0), {2.5, 0, 5});
    const QRxFACE outside = FaceAt(Cone({0, 0, 0}, {0, 0, 10}, 7, 2), {4.5, 0, 5});
    const QRxFACE steeper = FaceAt(Cone({0, 0, 0}, {0, 0, 10}, 7, 0), {3.5, 0, 5});
    double apart = 0;
    EXPECT_TRUE(qrx::is_offset_face(inside, outside, apart));
    EXPECT_NEAR(apart, 2 / std::sqrt(1.25), 1e-9);
    EXPECT_FALSE(qrx::is_offset_face(inside, steeper, apart));

    const GqGeVector3d up = qrx::get_normal_at_singularity(top, {10, 10, 2});
    EXPECT_TRUE(up.isEqualTo({0, 0, 1}));
    EXPECT_TRUE(qrx::get_normal_at_singularity(QRxFACE(), {0, 0, 0}).isEqualTo(GqGeVector3d::kIdentity));
    const QRxBODY cone = Cone({0, 0, 0}, {0, 0, 10}, 5, 0);
    // The apex has no single normal, so only the unit length is checked and not the direction.
    const GqGeVector3d atApex = qrx::get_normal_at_singularity(FaceAt(cone, {2.5, 0, 5}), {0, 0, 10});
    EXPECT_NEAR(atApex.length(), 1, 1e-9);
}

TEST_F(SheetMarks, RollIdsAreRenamedThroughAFile) {
    // As the host does, so that the marks are written to files.
    TalvernSDKAttribSaveRestoreDefBase::registerSDKAttributes();
    const QRxBODY block = Block({0, 0, 0}, {10, 10, 10});
    // The two tagged faces, top and y = 0 side, meet in the edge at y = 0, z = 10, which is looked
    // up again after loading.
    ASSERT_OK(qrx::tag_contour_roll_data(FaceAt(block, {5, 5, 10}), qrx::kStartFace, "a", 4, 1.5));
    ASSERT_OK(qrx::tag_contour_roll_data(FaceAt(block, {5, 0, 5}), qrx::kEndFace, "b", 4, 1.5));
    qrx::PrependStringToRobustIds(block, "7");
    const auto rolls = [](const QRxBODY& body) {
        std::vector<qrx::RollId> ids;
        std::vector<double> radii, angles;
        std::vector<ObeVector<QRxFACE>> faces;
        std::vector<ObeVector<QRxEDGE>> edges;
        EXPECT_OK(qrx::get_contour_roll_entities_data(body, ids, radii, angles, faces, edges));
        // Only the ids are sorted, to make the comparison independent of the order in which they
        // are found. The edge groups keep their own order, so they must not be paired with the
        // sorted ids by index.
        std::vector<qrx::RollId> sorted = ids;
        std::ranges::sort(sorted);
        return std::pair(sorted, edges);
    };

    // The process id keeps test processes running at the same time from writing to one file.
    const std::string path = testing::TempDir() + "qrx-rolls-" + std::to_string(getpid());
    ASSERT_OK(qrx::save(block, path.c_str(), /*text=*/false, 1));
    QRxBODY loaded;
    ASSERT_OK(qrx::load(loaded, partition, path.c_str(), /*text=*/false, false));
    std::filesystem::remove(path);

    ASSERT_EQ(rolls(block).first, (std::vector<qrx::RollId>{"7,a", "7,b"}));
    const auto [ids, edges] = rolls(loaded);
    ASSERT_EQ(ids, (std::vector<qrx::RollId>{"7,a", "7,b"}));
    const QRxEDGE loadedShared = EdgeAt(loaded, {5, 0, 10});
    for (const auto& group : edges) EXPECT_EQ(std::ranges::count(group, loadedShared), 1);

    qrx::ReplaceStringInRobustIds(loaded, "7,", "");
    EXPECT_EQ(rolls(loaded).first, (std::vector<qrx::RollId>{"a", "b"}));
    // An empty search text matches once, at the front: "a" becomes "Xa".
    qrx::ReplaceStringInRobustIds(loaded, "", "X");
    EXPECT_EQ(rolls(loaded).first, (std::vector<qrx::RollId>{"Xa", "Xb"}));
    qrx::ReplaceStringInRobustIds(loaded, "much longer than any id", "");
    qrx::ReplaceStringInRobustIds(loaded, "q", "r");
    EXPECT_EQ(rolls(loaded).first, (std::vector<qrx::RollId>{"Xa", "Xb"}));
}

// The number 4294967295 is written as -1, and the list is filled up with -1 to four numbers before
// the old id. Both faces end with the same id, so the set holds it once; had the empty list
// changed the side's id, a third entry would appear. The entry "kept" shows that ids are added to
// the caller's set.
TEST_F(SheetMarks, PunchIdsTakeTheirFeaturesInFront) {
    const QRxBODY block = Block({0, 0, 0}, {10, 10, 10});
    const QRxFACE top = FaceAt(block, {5, 5, 10});
    const QRxFACE side = FaceAt(block, {5, 0, 5});
    for (const QRxFACE& face : {top, side}) qrx::set_robust_position_tracking(face, GqGeMatrix3d(), "P");
    qrx::prepend_features_ids_to_punch_id(top, {5, 4294967295u});
    qrx::prepend_features_ids_to_punch_id(side, {5, 4294967295u});
    qrx::prepend_features_ids_to_punch_id(side, {});
    std::set<qrx::RobustId> ids{"kept"};
    qrx::get_robust_punch_ids(block, ids);
    EXPECT_EQ(ids, (std::set<qrx::RobustId>{"5,-1,-1,-1,P", "kept"}));
}

TEST_F(SheetMarks, StrippingTakesOnlyTheFlatBendRecords) {
    const QRxBODY flat = FlatBracket();
    const QRxFACE bend = FaceAt(flat, {33, 10, 2});
    ASSERT_TRUE(qrx::AttachBendOrderAttrib(bend, 3));
    // Asks the kernel anew at each call, so it can be used before and after stripping; the
    // positions and normals it receives are not needed.
    const auto recorded = [&] {
        VEK::KAPI_UNFOLD records;
        VEK::position a, b;
        VEK::unit_vector na, nb;
        return records
            .get_defm_data_attrib_data(static_cast<FACE*>(xqrx::GetPointer(bend)), false, a, na, b, nb)
            .ok();
    };
    ASSERT_TRUE(recorded());
    qrx::strip_sheetmetal_attribs(flat);
    EXPECT_FALSE(recorded());
    std::uint32_t order = 0;
    EXPECT_TRUE(qrx::GetBendOrder(bend, order));
    EXPECT_EQ(order, 3u);
    EXPECT_TRUE(qrx::is_flat_pattern_front_face(bend));
}

TEST_F(SheetMarks, JunctionsOfAFlatBendFace) {
    const QRxBODY flat = FlatBracket();
    const QRxFACE bend = FaceAt(flat, {33, 10, 2});
    for (const bool stripped : {false, true}) {
        // Stripping cannot be undone here, so the round with the record has to come first.
        if (stripped) qrx::strip_sheetmetal_attribs(flat);
        QRxEDGE first, second;
        std::vector<GqGePlane> planes;
        std::vector<GqGeVector3d> directions;
        qrx::GetBendJunctionEdges(bend, first, second, planes, directions);
        ASSERT_FALSE(first.IsNULL() || second.IsNULL()) << stripped;
        ASSERT_EQ(planes.size(), 2u);
        ASSERT_EQ(directions.size(), 2u);
        const double xs[2] = {qrx::edge_start_position(first).x, qrx::edge_start_position(second).x};
        EXPECT_NEAR(std::min(xs[0], xs[1]), 30, 1e-6) << stripped;
        EXPECT_NEAR(std::max(xs[0], xs[1]), 36.094690, 1e-6) << stripped;
        for (std::size_t k = 0; k < 2; ++k) {
            const double x = planes[k].pointOnPlane().x;
            EXPECT_NEAR(std::abs(planes[k].normal().x), 1, 1e-9);
            // Into the zone, which lies between the two planes; without the record the planes face the point
            // of the face's plane.
            if (!stripped) {
                // At x = 30 the normal must be +1, giving 1 * 3.047345; at x = 36.094690 it must
                // be -1, giving -1 * -3.047345. Both products are positive.
                EXPECT_GT(planes[k].normal().x * (33.047345 - x), 0) << k;
            }
            EXPECT_NEAR(std::min(std::abs(x - 30), std::abs(x - 36.094690)), 0, 1e-6);
            EXPECT_NEAR(std::abs(directions[k].y), 1, 1e-9);
        }
    }
    QRxEDGE first, second;
    std::vector<GqGePlane> planes;
    std::vector<GqGeVector3d> directions;
    // A bend that is still curved has no flat junctions: the fresh edges stay null and no plane is
    // added.
    qrx::GetBendJunctionEdges(FaceAt(Bracket(), {30 + 5 * std::cos(pi / 4), 10, 5 - 5 * std::sin(pi / 4)}),
                              first, second, planes, directions);
    EXPECT_TRUE(first.IsNULL() && second.IsNULL() && planes.empty());
}

TEST_F(SheetMarks, DetailCurvesSplitFaces) {
    QRxBODY cube = Block({0, 0, 0}, {10, 10, 10});
    GqGeCircArc3d circle({5, 5, 10}, {0, 0, 1}, 2);
    // The circle lies inside the top face and cuts it into a disc and a remainder, so six faces
    // become seven while the volume stays 1000. The curve is a local that later calls use again,
    // so the function must not take ownership of it.
    EXPECT_OK(qrx::SplitFacesWithDetailEdges({&circle}, cube));
    EXPECT_EQ(counts(cube).faces, 7);
    EXPECT_NEAR(area(FaceAt(cube, {5, 5, 10})), 4 * pi, 1e-6);
    EXPECT_NEAR(area(FaceAt(cube, {1, 1, 10})), 100 - 4 * pi, 1e-6);
    EXPECT_TRUE(is_solid_of(cube, 1000));
    EXPECT_OK(qrx::SplitFacesWithDetailEdges({}, cube));
    // A curve that gives no wire fails, and the splits after it are still made.
    QRxBODY other = Block({0, 0, 0}, {10, 10, 10});
    const HuxResult failed = qrx::SplitFacesWithDetailEdges({nullptr, &circle}, other);
    EXPECT_TRUE(failed.IsError());
    EXPECT_EQ(counts(other).faces, 7);
    QRxBODY none;
    EXPECT_OK(qrx::SplitFacesWithDetailEdges({&circle}, none));

    EXPECT_FALSE(qrx::contains_open_volume_comprehensive_test(cube));
    EXPECT_TRUE(qrx::contains_open_volume_comprehensive_test(Rectangle(4, 5)));
    EXPECT_FALSE(qrx::contains_open_volume_comprehensive_test(QRxBODY()));
}

TEST_F(SheetMarks, AWireAcrossAHole) {
    const QRxBODY plate = Subtracted(Block({-5, -5, 0}, {9, 7, 1}), Block({0, 0, -1}, {4, 2, 2}));
    const QRxFACE top = FaceAt(plate, {-4, -4, 1});
    const auto vertex_at = [&](const GqGePoint3d& at) {
        for (const QRxVERTEX& vertex : qrx::vertices_of(top)) {
            if (qrx::get_position(vertex).isEqualTo(at)) return vertex;
        }
        return QRxVERTEX();
    };
    // The first three vertices are corners of the hole and the last belongs to the outer loop.
    // Neighbouring corners are already joined by an edge, so the one wire expected is the diagonal
    // from the first to the third, sqrt(4 * 4 + 2 * 2) = sqrt(20).
    const std::vector<QRxVERTEX> vertices{vertex_at({0, 0, 1}), vertex_at({4, 0, 1}), vertex_at({4, 2, 1}),
                                          vertex_at({-5, -5, 1})};
    ASSERT_TRUE(std::ranges::none_of(vertices, [](const QRxVERTEX& v) { return v.IsNULL(); }));
    QRxBODY wires;
    qrx::add_edge_between_vertices_on_same_inner_loop(vertices, top, wires);
    ASSERT_FALSE(wires.IsNULL());
    EXPECT_EQ(counts(wires).edges, 1);
    EXPECT_NEAR(length(wires), std::sqrt(20.0), 1e-9);
    QRxBODY none;
    qrx::add_edge_between_vertices_on_same_inner_loop({vertices[0]}, top, none);
    EXPECT_TRUE(none.IsNULL());
}

TEST_F(SheetMarks, AMultiFlangeUnitesIntoItsFirstBody) {
    const QRxBODY first = Block({0, 0, 0}, {10, 10, 10});
    const QRxFACE kept = FaceAt(first, {1, 1, 0});
    // The list starts with one entry to show that curves are appended: the entry stays at index 0
    // and six more follow.
    std::vector<GqGeCurve3d*> curves{nullptr};
    bool overlapped = false;
    ASSERT_TRUE(qrx::unite_bodies_and_find_intersection_curves({first, Block({5, 5, 5}, {15, 15, 15})},
                                                               overlapped, curves, false));
    EXPECT_TRUE(overlapped);
    // The blocks share a cube of side 5, so the union has 1000 + 1000 - 125 = 1875. It replaces
    // the first body in place, and a face that the second block does not reach keeps its identity.
    EXPECT_TRUE(is_solid_of(first, 1875));
    EXPECT_EQ(FaceAt(first, {1, 1, 0}), kept);
    ASSERT_EQ(curves.size(), 7u);
    EXPECT_EQ(curves[0], nullptr);
    for (std::size_t k = 1; k < curves.size(); ++k) {
        GqGePoint3d start, end;
        ASSERT_TRUE(curves[k]->hasStartPoint(start) && curves[k]->hasEndPoint(end));
        EXPECT_NEAR(start.distanceTo(end), 5, 1e-9);
        // The caller owns the curves it receives and has to delete them.
        delete curves[k];
    }

    const QRxBODY beside = Block({0, 0, 0}, {10, 10, 10});
    std::vector<GqGeCurve3d*> touching;
    ASSERT_TRUE(qrx::unite_bodies_and_find_intersection_curves({beside, Block({10, 0, 0}, {20, 10, 10})},
                                                               overlapped, touching, false));
    // The flag still holds true from the call above, so the function has to reset it when bodies
    // only touch.
    EXPECT_FALSE(overlapped);
    EXPECT_TRUE(is_solid_of(beside, 2000));
    for (GqGeCurve3d* curve : touching) delete curve;

    std::vector<GqGeCurve3d*> none;
    const QRxBODY alone = Block({0, 0, 0}, {1, 1, 1});
    // A null body among the inputs makes the call fail, with the valid body and the curve list
    // left as they were.
    EXPECT_FALSE(qrx::unite_bodies_and_find_intersection_curves({alone, QRxBODY()}, overlapped, none, false));
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(is_solid_of(alone, 1));
}

}  // namespace
}  // namespace test
