/*
 * Puts questions about edge chains, face groups, edge directions and flat profiles to the query
 * functions and compares the answers with small bodies whose geometry can be worked out by hand.
 * Chains, Edges and Profiles are aliases of one fixture class, so the names only group the tests.
 * Entities are mostly picked by a point that lies on them. Many queries return a flag or count and
 * fill an output passed in, and several tests hand the same output to one call after another, so
 * the order of those calls matters.
 */
#include "platform/gqge/extension/external.h"
#include "platform/gqge/line3d.h"
#include "platform/gqge/plane.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/nonMergeable.h"
#include "platform/vek/model/topology.h"
#include "qrx/queries/curves.h"
#include "qrx/queries/grouping.h"
#include "qrx/queries/planarBodies.h"
#include "qrx/queries/planarEdges.h"
#include "qrx/queries/predicates.h"
#include "qrx/queries/profilePoints.h"
#include "qrx/queries/significantEdges.h"
#include "tests/qrx/queries/entities/fixtures.h"

namespace {

using namespace qrx;
using namespace test;
using testing::ElementsAre;
using testing::SizeIs;
using testing::UnorderedElementsAreArray;

using Chains = ModelTest;

TEST_F(Chains, FollowTheTangentsRoundAStadium) {
    const QRxBODY prism = StadiumPrism();
    const ObeVector<QRxEDGE> rim = edges_of(FaceAt(prism, {5, 0, 5}));
    ASSERT_THAT(rim, SizeIs(4));

    // The list named tangent starts with the seed edge. The first call below reports the 3 others,
    // the second adds none, and the final comparison would also catch an edge listed twice.
    ObeVector<QRxEDGE> g1, smooth, planar, tangent{rim[0]};
    find_smooth_G1_edge_seq(rim[0], g1);
    EXPECT_EQ(find_smooth_edge_seq(rim[0], smooth), 4);
    EXPECT_TRUE(GetChainedEdgesOnSamePlane({rim[0], rim[1]}, planar));
    EXPECT_EQ(get_tangent_continuous_edges_on_sheet(rim[0], tangent, EExcludedEdgeType::kBoundaryEdges), 3);
    EXPECT_EQ(get_tangent_continuous_edges_on_sheet(rim[0], tangent, EExcludedEdgeType::kInnerEdges), 0);
    for (const ObeVector<QRxEDGE>& chain : {g1, smooth, planar, tangent})
        EXPECT_THAT(chain, UnorderedElementsAreArray(rim));

    const QRxFACE side = FaceAt(prism, {5, 3, 2});
    ObeVector<QRxFACE> faces;
    // From one flat side the smooth joints lead to both round ends and the opposite side, which
    // makes 3. The top and bottom meet the sides at right angles and do not count.
    for (const int version : {-1, 2299}) EXPECT_EQ(find_tangent_faces(side, faces, true, version), 3);
    // Marks the two seams of the far flat side at y = -3. With the stop in force the walk still
    // reaches the round ends but not that side, so the count drops from 3 to 2.
    for (const double x : {0, 10}) VEK::set_non_mergeable(xqrx::GetPointer(EdgeAt(prism, {x, -3, 2})));
    EXPECT_EQ(find_tangent_faces(side, faces, /*stopAtNoMergeEdges=*/true, -1), 2);
    EXPECT_EQ(find_tangent_faces(side, faces, /*stopAtNoMergeEdges=*/false, -1), 3);
}

TEST_F(Chains, CloseInAPlaneOrAlongAnOpenBoundary) {
    const QRxBODY ell = Ell(), sheet = Subtracted(Rectangle(10, 10), Cylinder({5, 5, -1}, {5, 5, 1}, 1));
    const auto on = [](const QRxBODY& body, std::vector<GqGePoint3d> points) {
        ObeVector<QRxEDGE> edges;
        for (const GqGePoint3d& point : points) edges.push_back(EdgeAt(body, point));
        return edges;
    };
    // Two picked edges can fix a plane, and the chain must close within it. The L shape's top
    // closes with 6 edges. The cube's opposite edges share a diagonal plane that holds no edge to
    // join them, so only 1 comes back. A single straight edge fixes no plane, while a circle is
    // closed by itself. The sheet's outer boundary gives 4 edges, without the hole's circle in the
    // same plane.
    const struct {
        const char* name;
        ObeVector<QRxEDGE> picked;
        bool closed;
        std::size_t size;
    } cases[] = {
        {"parallel edges", on(ell, {{5, 0, 5}, {7, 5, 5}}), true, 6},
        {"across the body", on(Cube(), {{5, 0, 0}, {5, 10, 10}}), false, 1},
        {"skew edges", on(ell, {{5, 0, 5}, {0, 5, 0}}), false, 2},
        {"one straight edge", on(ell, {{5, 0, 5}}), false, 1},
        {"one circle", on(sheet, {{5, 6, 0}}), true, 1},
        {"open boundary", on(sheet, {{5, 0, 0}, {0, 5, 0}}), true, 4},
    };
    for (const auto& c : cases) {
        ObeVector<QRxEDGE> chain;
        EXPECT_EQ(GetChainedEdgesOnSamePlane(c.picked, chain), c.closed) << c.name;
        EXPECT_THAT(chain, SizeIs(c.size)) << c.name;
    }
    GqGePlane plane;
    // Both segments lie on the x axis, and edges on one line leave the plane undetermined.
    EXPECT_FALSE(edges_to_plane({Segment({}, {1, 0, 0}), Segment({2, 0, 0}, {3, 0, 0})}, plane));
}

TEST_F(Chains, DoNotRunForEverRoundACycleThatMissesTheirStart) {
    // A tail from x = -5 to 0 leads into a triangle. A walk that starts on the tail can circle the
    // triangle without returning to its first edge, so waiting for the start would never end. The
    // lasso has 4 edges, which bounds the chain.
    const QRxBODY lasso = Polyline({{-5, 0, 0}, {0, 0, 0}, {4, -2, 0}, {4, 2, 0}, {0, 0, 0}});
    ObeVector<QRxEDGE> picked{EdgeAt(lasso, {-2, 0, 0}), EdgeAt(Cube(), {0, 5, 0})}, chain;
    EXPECT_FALSE(GetChainedEdgesOnSamePlane(picked, chain));
    EXPECT_LE(chain.size(), 4u);
}

TEST_F(Chains, AreGroupedByTheirVerticesAndFaceSetsByWhatIsTheirOwn) {
    const QRxBODY body = DrilledBlock();
    std::vector<ObeVector<QRxEDGE>> groups;
    group_contiguous_edges(edges_of(body), groups);
    // The block's 12 edges hang together through their corners, while each rim of the hole touches
    // no other edge and forms its own group.
    EXPECT_THAT(groups, testing::UnorderedElementsAre(SizeIs(12), SizeIs(1), SizeIs(1)));

    const ObeVector<QRxFACE> f = faces_of(body);
    std::vector<ObeVector<QRxFACE>> unique;
    // A face found in more than one set is dropped from all of them, and repeats within a set
    // count once: f[1] goes, leaving f[0] and f[2].
    EXPECT_TRUE(get_unique_graph_faces({{f[0], f[1], f[0]}, {f[1], f[2]}}, unique));
    // The first set loses its only face, which makes the answer false. Results are appended to
    // those of the first call, so four entries are expected, the third of them empty.
    EXPECT_FALSE(get_unique_graph_faces({{f[0]}, {f[0], f[3]}}, unique));
    EXPECT_THAT(unique, ElementsAre(ElementsAre(f[0]), ElementsAre(f[2]), SizeIs(0), ElementsAre(f[3])));
}

TEST_F(Chains, MarkTheFacesWhoseParametersRunAcrossTheirNeighbours) {
    const QRxBODY prism = StadiumPrism();
    const QRxFACE left = FaceAt(prism, {-3, 0, 2}), right = FaceAt(prism, {13, 0, 2});
    ObeVector<QRxFACE> marked;
    EXPECT_FALSE(get_uv_inconsistent_faces({left, right}, marked));

    // Both ends have u along the axis, so a flat side either agrees with both or is marked alone.
    const QRxFACE side = FaceAt(prism, {5, 3, 2});
    // The direction of u on the flat side is read from its surface instead of being assumed: a
    // small z component means that u runs across the prism's axis.
    const bool crosswise = std::abs(xqrx::GetPointer(side)->equation()->derivative({}, 1, 0).z()) < 0.5;
    EXPECT_EQ(get_uv_inconsistent_faces({left, side, right}, marked), crosswise);
    // The bool serves as the element count, so the expected list holds the side once or is empty.
    EXPECT_THAT(marked, UnorderedElementsAreArray(ObeVector<QRxFACE>(crosswise, side)));
}

using Edges = ModelTest;

TEST_F(Edges, CompareByEndsAndCurve) {
    // The chord and the half circle share their end points, so only the curve between them tells
    // them apart.
    const QRxEDGE chord = Segment({0, -3, 0}, {0, 3, 0}), arc = EdgeAt(StadiumPrism(), {-3, 0, 0});
    EXPECT_TRUE(compare_edges(chord, Segment({0, -3, 0}, {0, 3, 0})) && compare_edges(arc, arc));
    // The same segment run backwards counts as different, which is why the arc is then tried
    // against the chord in both directions.
    EXPECT_FALSE(compare_edges(chord, Segment({0, 3, 0}, {0, -3, 0})));
    EXPECT_FALSE(compare_edges(arc, chord) || compare_edges(arc, Segment({0, 3, 0}, {0, -3, 0})));
    // An edge at the cone's apex does not even compare equal to itself.
    for (const QRxEDGE& edge : edges_of(Cone({}, {0, 0, 1}, 1, 0)))
        EXPECT_EQ(compare_edges(edge, edge), !isEdgeApexOfACone(edge));
}

TEST_F(Edges, ProjectToACircleAlongTheirCylinder) {
    const QRxBODY pipe = Subtracted(Cylinder({1, 2, 0}, {1, 2, 20}, 3), Cylinder({-9, 2, 20}, {9, 2, 20}, 5));
    // The cutter's lowest line is at z = 20 - 5 = 15, which meets the pipe at x = 1 + 3 = 4. Seen
    // along z, this curved edge is the pipe's circle, moved to the height of the given point, z =
    // 7. The direction has length 2, which must not affect the radius.
    const QRxEDGE saddle = EdgeAt(pipe, {4, 2, 15});
    GqGePoint3d centre;
    double radius = 0;
    ASSERT_TRUE(has_circular_projection(saddle, {0, 0, 7}, {0, 0, 2}, centre, radius));
    EXPECT_TRUE(Near(centre, {1, 2, 7}, 1e-5));
    EXPECT_NEAR(radius, 3, 1e-5);
    // Seen at a slant, the edge no longer projects to a circle.
    EXPECT_FALSE(has_circular_projection(saddle, {}, {0, 1, 1}, centre, radius));
}

TEST_F(Edges, StandForTheirFaceByAxisWeightAndLength) {
    const QRxBODY body = DrilledBlock();
    const QRxFACE top = FaceAt(body, {1, 1, 30});
    const ObeVector<QRxEDGE> along_x{EdgeAt(body, {5, 0, 30}), EdgeAt(body, {5, 20, 30})};
    const QRxEDGE along_y = EdgeAt(body, {0, 5, 30}), rim = EdgeAt(body, {5, 13, 30});
    QRxEdgeWeightMap weights;
    weights[along_y] = 1;
    weights[rim] = 2;
    // Without weights an edge along x wins, although it is 10 long and those along y are 20.
    EXPECT_THAT(along_x, testing::Contains(find_significant_edge(top, nullptr, nullptr)));
    // Weight 1 beats weight 2, and it also overrides the preference for x.
    EXPECT_EQ(find_significant_edge(top, nullptr, &weights), along_y);
    // The listed edges are left out, so length decides: 20 along y against 6 pi, about 18.85, for
    // the rim.
    EXPECT_NEAR(length(find_significant_edge(top, &along_x, nullptr)), 20, 1e-9);

    // Starting from true shows that the call really writes false for the open edge. The expected
    // -y follows the outer loop counterclockwise as seen from above.
    bool closed = true;
    EXPECT_TRUE(Near(find_significant_edge_direction(along_y, top, &closed, {}), {0, -1, 0}));
    EXPECT_FALSE(closed);
    EXPECT_TRUE(Near(find_significant_edge_direction(rim, top, &closed, {}), {1, 0, 0}));
    EXPECT_TRUE(closed);

    // Each entry holds an axis, whether it counts as horizontal, and whether it is reversed. The
    // first has length 2, so only direction matters.
    const std::tuple<GqGeVector3d, bool, bool> senses[] = {{{2, 0, 0}, true, false},
                                                           {{-1, 0, 0}, true, true},
                                                           {{0, 1, 0}, false, false},
                                                           {{0, -1, 0}, false, true}};
    for (auto [axis, horizontal, reversed] : senses) {
        std::pair<bool, bool> found;
        find_significant_axis_sense(axis, top, &found.first, &found.second);
        EXPECT_EQ(found, std::pair(horizontal, reversed));
    }
}

TEST_F(Edges, OfExternalCurvesAnswerWithoutLeavingAnEntity) {
    const GqGeExternalCurve3d circle(VEK::ellipse({}, VEK::z_axis, {2, 0, 0})), undefined;
    GqGeVector3d tangent;
    EXPECT_TRUE(is_curve_closed(&circle) && is_curve_periodic(circle) &&
                get_tangent_unit_vector(circle, 0, tangent));
    EXPECT_TRUE(Near(tangent, {0, 1, 0}));
    // The range is an angle of 2 pi, not the circumference of 4 pi that radius 2 would give.
    EXPECT_NEAR(curve_param_range(circle).length(), 2 * kPi, 1e-12);
    EXPECT_FALSE(is_curve_closed(&undefined) || curve_param_range(undefined).isBounded());
    // Checks that the questions above left no change behind in the partition.
    EXPECT_TRUE(partition->IsAtMark());
}

using Profiles = ModelTest;

QRxBODY Ring(double x, double radius) { return Circle({x, 0, 0}, {0, 0, 1}, radius); }

TEST_F(Profiles, ContainOverlapOrMissEachOther) {
    using enum PlanarWireBodyContainment;
    // Equal rings count as the first inside the second. The short segment lies within its ring but
    // encloses nothing, so the pair is reported as apart.
    const std::tuple<QRxBODY, QRxBODY, PlanarWireBodyContainment> cases[] = {
        {Ring(0, 1), Ring(0, 3), kFirstInSecond},        {Ring(0, 3), Ring(0, 1), kSecondInFirst},
        {Ring(0, 1), Ring(3, 3), kOverlapping},          {Ring(0, 1), Ring(10, 3), kApart},
        {Ring(0, 3), Ring(0, 3), kFirstInSecond},        {Ring(7, 900), Ring(0, 3000), kFirstInSecond},
        {Polyline({{}, {1, 0, 0}}), Ring(0, 3), kApart},
    };
    for (const auto& [a, b, answer] : cases) EXPECT_EQ(IsPlanarWireBodyContained(a, b), answer);

    const auto disk = [](double x, double radius) { return Disk({x, 0, 0}, {0, 0, 1}, radius); };
    EXPECT_TRUE(IsPlanarFaceBodyContained(disk(1, 1), disk(0, 3)));
    EXPECT_FALSE(IsPlanarFaceBodyContained(disk(5, 1), disk(0, 3)));
    EXPECT_TRUE(IsPlanarFaceBodyIntersected(disk(3, 1), disk(0, 3)));
    EXPECT_FALSE(IsPlanarFaceBodyIntersected(disk(5, 1), disk(0, 3)));
}

TEST_F(Profiles, AreCrossedByAnAxisOnlyWhenTheyLieOnBothSides) {
    const QRxBODY ring = Ring(5, 2);
    const GqGeVector3d z = GqGeVector3d::kZAxis;
    // The ring spans x from 3 to 7. At 3.001 the axis cuts it, at 3 it only touches, and the
    // diagonal through (8, 0) passes at 3 / sqrt 2, about 2.12, outside the radius of 2. An axis
    // along the plane's normal gives true even at x = 99.
    EXPECT_TRUE(AxisCrossesWire(z, {3.001, 9, 0}, {0, 1, 0}, ring));
    EXPECT_FALSE(AxisCrossesWire(z, {3, 9, 0}, {0, 1, 0}, ring));
    EXPECT_FALSE(AxisCrossesWire(z, {8, 0, 0}, {1, 1, 0}, ring));
    EXPECT_TRUE(AxisCrossesWire(z, {99, 0, 0}, z, ring));
}

TEST_F(Profiles, HaveAnAreaACentroidAndANormal) {
    // The triangle runs clockwise as seen from +z. Its area still comes out as a positive 4 * 3 /
    // 2 = 6, while its normal points to -z.
    const QRxBODY triangle = Polyline({{0, 0, 2}, {0, 3, 2}, {4, 0, 2}, {0, 0, 2}}),
                  open = Polyline({{}, {2, 0, 0}, {2, 2, 0}});
    double area = 0;
    ASSERT_OK(find_wire_area(get_wire(triangle), area));
    EXPECT_NEAR(area, 6, 1e-12);
    ASSERT_OK(find_wire_area(get_wire(Ring(5, 2)), area));
    EXPECT_NEAR(area, 4 * kPi, 1e-12);
    EXPECT_FALSE(find_wire_area(get_wire(open), area).IsOk());

    GqGePoint3d point;
    ASSERT_OK(wire_centroid(edges_of(FaceAt(StadiumPrism(), {5, 0, 5})), 1e-6, point));
    EXPECT_TRUE(Near(point, {5, 0, 5}));
    EXPECT_TRUE(FailedWith(wire_centroid(ObeVector<QRxEDGE>(), 1e-6, point), 0xE0120147));

    GqGeVector3d normal;
    ASSERT_TRUE(find_normal_to_profile(triangle, normal));
    EXPECT_TRUE(Near(normal, {0, 0, -1}));
    ASSERT_TRUE(find_normal_to_profile(Disk({}, {0, 1, 0}, 2), normal));
    EXPECT_TRUE(Near(normal, {0, 1, 0}));
    EXPECT_FALSE(find_normal_to_profile(Polyline({{}, {1, 0, 0}}), normal));

    // The corner at (4, 0, 2) is the farthest from the y axis; both others are 2 away.
    ASSERT_TRUE(find_point_on_profile(triangle, GqGeLine3d(GqGePoint3d(), GqGeVector3d::kYAxis), point));
    EXPECT_TRUE(Near(point, {4, 0, 2}));
    GqGePoint3d end;
    // A closed wire has no start or end to report, so the call returns false.
    EXPECT_FALSE(find_wire_start_end(triangle, point, end));
    ASSERT_TRUE(find_wire_start_end(open, point, end));
    EXPECT_TRUE(Near(point, {}) && Near(end, {2, 2, 0}));
}

}  // namespace
