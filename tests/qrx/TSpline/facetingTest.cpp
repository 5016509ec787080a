/*
 * Checks how T-spline bodies, faces and edges are turned into triangles and polylines, both for
 * the control cage and for the smooth surface, and how faces are converted to Bezier patches. Each
 * test builds a primitive, attaches it to a block body through the fixture's carry(), and then
 * queries it through the TSx wrappers. Facets collects the output arrays and judges them as a
 * whole by enclosed volume and by whether the mesh closes. The final test also converts a
 * hand-made NURBS surface, to pin down knot, weight and point order.
 */
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tspline/topology.h"
#include "qrx/TSpline/beziers.h"
#include "qrx/TSpline/faceting.h"
#include "qrx/TSpline/handles.h"
#include "qrx/TSpline/primitives.h"
#include "qrx/TSpline/surfaceStore.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace {

using namespace TSWrapper;

const GqGePlane kWorld;

// Points and normals run in parallel; each three consecutive indices form one triangle, and its
// corner order gives its orientation.
struct Facets {
    std::vector<GqGePoint3d> points;
    std::vector<GqGeVector3d> normals;
    std::vector<int> indices;

    // Sums the signed volumes of the tetrahedra from the origin to each triangle, a · (b × c) / 6.
    // The result means something only for a closed mesh. It is positive when the triangles wind
    // counter-clockwise seen from outside, so a positive volume also checks orientation.
    double volume() const {
        double v = 0;
        for (std::size_t k = 0; k + 2 < indices.size(); k += 3) {
            const GqGePoint3d &a = points[indices[k]], &b = points[indices[k + 1]],
                              &c = points[indices[k + 2]];
            v += (a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) +
                  a.z * (b.x * c.y - b.y * c.x)) /
                 6;
        }
        return v;
    }
    /// Whether the triangles, their corners welded where they coincide exactly, close: every side is met once
    /// each way.
    bool closed() const {
        std::map<std::tuple<double, double, double>, int> weld;
        std::vector<int> id;
        // A new position gets the current map size as its id, while a repeated one keeps the id of
        // its first appearance. Comparison is exact, so neighbouring faces must produce
        // bit-identical coordinates along their shared border.
        for (const GqGePoint3d& p : points)
            id.push_back(weld.emplace(std::tuple{p.x, p.y, p.z}, int(weld.size())).first->second);
        std::map<std::pair<int, int>, int> sides;
        for (std::size_t k = 0; k + 2 < indices.size(); k += 3)
            for (int s = 0; s < 3; ++s) {
                const int a = id[indices[k + s]], b = id[indices[k + (s + 1) % 3]];
                if (a == b) continue;  // a collapsed side at a pole
                // Sides are directed: two neighbours with matching orientation cross their common
                // side as (a, b) and (b, a). A flipped triangle would count (a, b) twice, and a
                // gap would leave (b, a) absent.
                ++sides[{a, b}];
            }
        for (const auto& [side, count] : sides)
            if (count != 1 || sides.count({side.second, side.first}) == 0 ||
                sides.at({side.second, side.first}) != 1)
                return false;
        // An empty mesh, or one whose triangles all collapse to a point, does not count as closed.
        return !sides.empty();
    }
};

class Faceting : public test::ModelTest {
protected:
    ~Faceting() override {
        // Runs before the carriers are destroyed, so the body handles are still there to name the
        // cache entries to clear.
        for (const QRxBODY& body : carriers) ClearTSplineSurfaceCache(body, true);
    }
    // Gives the surface a body to be queried through and records that body for the destructor. The
    // block's own shape plays no part in the expected values. EXPECT is used because a gtest
    // ASSERT cannot appear in a function that returns a value.
    QRxBODY carry(tspline::Surface* surface) {
        EXPECT_NE(surface, nullptr);
        const QRxBODY body = test::Block(1, 1, 1);
        SetTSplineInCache(body, surface);
        carriers.push_back(body);
        return body;
    }
    std::vector<QRxBODY> carriers;
};

TEST_F(Faceting, TheCageOfABoxAndOfOneFace) {
    tspline::Surface* box = nullptr;
    ASSERT_TRUE(
        CreateBoxPrimitive(nullptr, kWorld, {0, 0, 0}, {4, 3, 2}, box, nullptr, 3, 2, 1, false, false, false)
            .ok());
    const QRxBODY body = carry(box);
    Facets cage;
    ASSERT_TRUE(TSxBODY(body).facet_body(true, 0.1, cage.points, cage.normals, cage.indices));
    // A 3 x 2 x 1 box has 2 * (6 + 3 + 2) = 22 faces. Four points each give 88, so corners are not
    // shared between faces, and two triangles each give 44. This is why closed() has to weld
    // first.
    EXPECT_EQ(cage.points.size(), 88u);
    EXPECT_EQ(cage.indices.size(), 3u * 44);
    EXPECT_NEAR(cage.volume(), 24, 1e-9);
    EXPECT_TRUE(cage.closed());

    tspline::Surface* square = nullptr;
    ASSERT_TRUE(
        CreatePlanePrimitive(nullptr, kWorld, {0, 0, 0}, {8, 8, 0}, square, nullptr, 8, 8, false, false)
            .ok());
    const QRxBODY plane = carry(square);
    Facets one;
    ASSERT_TRUE(TSxFACE(plane, 0).facet_face(true, 0, one.points, one.normals, one.indices));
    EXPECT_EQ(one.points.size(), 4u);
    ASSERT_EQ(one.normals.size(), 4u);
    for (const GqGeVector3d& n : one.normals) EXPECT_EQ(n, one.normals[0]);
    EXPECT_NEAR(one.normals[0].z, 2, 1e-12);  // twice the area of the unit square, not unit
    // The quad is split as a fan from its first corner.
    EXPECT_EQ(one.indices, (std::vector<int>{0, 1, 2, 0, 2, 3}));

    // Missing elements: false, the outputs as they were.
    Facets kept = one;
    EXPECT_FALSE(TSxFACE(plane, 999).facet_face(true, 0, kept.points, kept.normals, kept.indices));
    EXPECT_FALSE(TSxFACE(plane, 0xFFFFFFFF).facet_face(false, 0.01, kept.points, kept.normals, kept.indices));
    EXPECT_FALSE(TSxEDGE(plane, 999).facet_edge(true, 0, kept.points));
    EXPECT_FALSE(TSxEDGE(plane, 999).facet_edge(false, 0.01, kept.points));
    EXPECT_EQ(kept.points.size(), 4u);
}

TEST_F(Faceting, ASmoothTorusClosesWithTheVolumeOfItsPatches) {
    tspline::Surface* ring = nullptr;
    ASSERT_TRUE(
        CreateTorusPrimitive(nullptr, kWorld, {0, 0, 0}, 1, 5, ring, nullptr, 8, 8, false, false, false)
            .ok());
    const QRxBODY body = carry(ring);
    double patches = 0;
    {
        // The braces end the lock object's life before facet_body is called below.
        const tspline::ChainLock read(ring->instance);
        patches = tsplines_CFnExtract_volume(read.surface());
    }
    Facets smooth;
    ASSERT_TRUE(TSxBODY(body).facet_body(false, 1e-3, smooth.points, smooth.normals, smooth.indices));
    EXPECT_TRUE(smooth.closed());
    EXPECT_NEAR(smooth.volume(), 98.455, 0.003 * 98.455);
    // Chords of 1e-3 on a body of size 12 lose about that much depth over its area.
    EXPECT_NEAR(smooth.volume(), patches, 2e-3 * 250);
    EXPECT_EQ(smooth.normals.size(), smooth.points.size());
    for (const GqGeVector3d& n : smooth.normals) EXPECT_NEAR(n.length(), 1, 1e-9);

    // Edges: the smooth polyline and the hull segment both start at the start vertex.
    std::vector<TSxEDGE> edges;
    TSxBODY(body).get_all_edges(edges);
    // An 8 x 8 torus has 128 edges, so the fixed indices are in range; the three samples keep the
    // test short.
    for (const TSxEDGE& edge : {edges[0], edges[5], edges.back()}) {
        std::vector<GqGePoint3d> line, segment;
        ASSERT_TRUE(edge.facet_edge(false, 1e-3, line));
        ASSERT_TRUE(edge.facet_edge(true, 0, segment));
        // A curved edge needs at least one point between its ends; two points would be just the
        // chord.
        ASSERT_GE(line.size(), 3u);
        EXPECT_NEAR(line.front().distanceTo(edge.get_start_vertex().get_position(false)), 0, 1e-9);
        EXPECT_NEAR(line.back().distanceTo(edge.get_end_vertex().get_position(false)), 0, 1e-9);
        ASSERT_EQ(segment.size(), 2u);
        EXPECT_NEAR(segment[0].distanceTo(edge.get_start_vertex().get_position(true)), 0, 1e-12);
    }
    // Tolerance 0 takes the minimum geometry size.
    Facets fine;
    ASSERT_TRUE(TSxFACE(body, 0).facet_face(false, 0, fine.points, fine.normals, fine.indices));
    EXPECT_GT(fine.points.size(), 100u);
}

TEST_F(Faceting, CappedCylindersCloseAndCarryTheirCurvatures) {
    tspline::Surface* can = nullptr;
    ASSERT_TRUE(CreateCylinderPrimitive(nullptr, kWorld, {0, 0, 0}, 2, 5, can, nullptr, 8, 2, false, false,
                                        false, true)
                    .ok());
    const QRxBODY body = carry(can);
    Facets smooth;
    std::vector<GqGePoint2d> values;
    ASSERT_TRUE(TSxBODY(body).facet_body(1e-3, smooth.points, smooth.normals, values, smooth.indices));
    EXPECT_TRUE(smooth.closed());
    // Must hold before the loop below, which indexes values by point number.
    ASSERT_EQ(values.size(), smooth.points.size());
    {
        const tspline::ChainLock read(can->instance);
        // The chords lie within 1e-3 of a surface of area about 88.
        const double patches = tsplines_CFnExtract_volume(read.surface());
        // The can is convex, so facets with corners on its surface cut inside it and can only lose
        // volume. The torus is not convex, hence its two-sided check.
        EXPECT_LT(smooth.volume(), patches);
        EXPECT_NEAR(smooth.volume(), patches, 1e-3 * 88);
    }
    // Half way up the side, the surface curves by about 1 / 2 round the axis and not along it.
    int seen = 0;
    for (std::size_t k = 0; k < smooth.points.size(); ++k) {
        const GqGePoint3d& p = smooth.points[k];
        if (std::abs(p.z - 2.5) > 1e-9) continue;
        ++seen;
        // The radius is 2, giving 1 / 2; the absolute value leaves the sign convention open.
        EXPECT_NEAR(std::abs(values[k].y), 0.5, 0.05);
        EXPECT_NEAR(values[k].x, 0, 1e-6);
    }
    // Without this the loop would pass unnoticed if no point lay at half height.
    EXPECT_GT(seen, 0);
    Facets cage;
    ASSERT_TRUE(TSxBODY(body).facet_body(true, 0, cage.points, cage.normals, cage.indices));
    EXPECT_TRUE(cage.closed());
    EXPECT_GT(cage.volume(), 0);
}

TEST_F(Faceting, BezierFacesOfATorus) {
    tspline::Surface* ring = nullptr;
    ASSERT_TRUE(
        CreateTorusPrimitive(nullptr, kWorld, {0, 0, 0}, 1, 5, ring, nullptr, 8, 8, false, false, false)
            .ok());
    const QRxBODY body = carry(ring);
    std::vector<TSxFACE> faces;
    TSxBODY(body).get_all_faces(faces);
    for (const TSxFACE& face : {faces[0], faces[9], faces.back()}) {
        std::vector<VEK::FACE*> made = face.getBeziers();
        // Not an ASSERT, so a wrong count still reaches the deletion of the patches below.
        EXPECT_EQ(made.size(), 1u);
        DeleteFaceBeziers(made);
    }
    EXPECT_TRUE(TSxFACE(body, 999).getBeziers().empty());

    // The classic form's knots gain their outer ends, and points their weights' division.
    std::vector<tsplines_Point> points(16);
    // x runs fastest here: k = 1 is (1, 0, 0) and k = 4 is (0, 1, 0).
    for (int k = 0; k < 16; ++k) points[k] = {double(k % 4), double(k / 4), 0, 1};
    // Homogeneous coordinates with weight 2: the position is (2, 4, 6) / 2 = (1, 2, 3).
    points[0] = {2, 4, 6, 2};
    std::vector<double> knots{0, 0, 0, 1, 1, 1};
    const tspline::Container<tsplines_Point> p(points);
    const tspline::Container<double> kv(knots);
    const tspline::NurbsSurface nurbs(
        tsplines_NurbsSurface3d_create(p.get(), kv.get(), kv.get(), 4, 4, false, false));
    std::optional<VEK::bs3_surface> bs3;
    ASSERT_TRUE(ToBs3Surface(nurbs.get(), bs3));
    // Four control points of degree 3 take 4 + 3 + 1 = 8 knots in the classic form, against the
    // six given, so 0 and 1 are each repeated once more.
    EXPECT_EQ(bs3->knots_u(), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
    ASSERT_TRUE(bs3->rational());
    EXPECT_EQ(bs3->weights()[0], 2);
    EXPECT_EQ(bs3->control_points()[0].x(), 1);
    EXPECT_EQ(bs3->control_points()[0].y(), 2);
    EXPECT_EQ(bs3->control_points()[0].z(), 3);
    // The converted net runs fastest in the second direction, index = 4 * i + j, the transpose of
    // the input order.
    EXPECT_EQ(bs3->control_points()[1].y(), 1);  // (i, j) = (0, 1) is the library's point 4: (0, 1, 0)
    EXPECT_EQ(bs3->control_points()[4].x(), 1);  // (1, 0) is its point 1
}

}  // namespace
