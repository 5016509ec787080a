/*
 * Checks queries that measure, classify, pick and trace silhouettes on bodies whose answers can be
 * worked out by hand. Most tests walk a table of shapes, call one query per row and compare the
 * result with the figure in the row. The tables mix plain shapes with voids, bores, splines and
 * bodies that carry a pending transform, since each takes the query down a different path. Results
 * start from values that differ from the expected ones, so a call that writes nothing does not
 * pass for a right answer.
 */
#include "platform/gqge/line3d.h"
#include "platform/vek/api/history.h"
#include "platform/vek/api/proximity.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "qrx/construction/copies.h"
#include "qrx/queries/kernelOperations.h"
#include "qrx/queries/kernelPoints.h"
#include "qrx/queries/nearestPoints.h"
#include "qrx/queries/picking.h"
#include "qrx/queries/profilePoints.h"
#include "qrx/queries/signature.h"
#include "qrx/queries/silhouettes.h"
#include "tests/qrx/queries/entities/fixtures.h"

namespace {

using namespace qrx;
using namespace test;
using xqrx::GetPointer;

using Proximity = ModelTest;

TEST_F(Proximity, MeasuresBetweenEntities) {
    // Distances run between boundaries, or are 0 where the material overlaps. The spheres have
    // centres 13 apart, as 3, 4, 12 gives 13, less the radii 2 and 3, which leaves 8. The pin
    // shares the axis of the bore, so the gap is 3 - 1 = 2. The cube moved up by 25 starts 15
    // above the other's top at 10, which shows that the transform is applied.
    const struct {
        const char* name;
        QRxENTITY first, second;
        double distance;
    } cases[] = {
        {"spheres", Sphere({}, 2), Sphere({3, 4, 12}, 3), 8},
        {"overlapping spheres", Sphere({}, 2), Sphere({3, 0, 0}, 3), 0},
        {"one in the other", Cube(), Sphere({5, 5, 5}, 1), 0},
        {"in a void", HollowCube(), Sphere({5, 5.5, 5}, 1), 1.5},
        {"pin in a bore", DrilledBlock(), Cylinder({5, 10, 5}, {5, 10, 9}, 1), 2},
        {"pending transform", Displaced(Cube(), {0, 0, 25}), Cube(), 15},
        {"skew edges", Segment({-1, 0, 0}, {1, 0, 0}), Segment({0, -1, 2}, {0, 1, 2}), 2},
        {"spline", Stretched(Sphere({}, 1), 1, 3, 2), Block({-5, 4, -5}, {5, 9, 5}), 1},
    };
    for (const auto& c : cases) {
        double distance = -1;
        EXPECT_OK(find_distance_between(c.first, c.second, distance)) << c.name;
        EXPECT_NEAR(distance, c.distance, 1e-6) << c.name;
    }
    // A null second entity gives this error and leaves the output as it was.
    double untouched = -1;
    EXPECT_TRUE(FailedWith(find_distance_between(Cube(), {}, untouched), 0xE0120147));
    EXPECT_EQ(untouched, -1);
}

TEST_F(Proximity, FindsTheNearestPointAndItsNormal) {
    // The torus tube has its centre at (10, 0, 0) in the plane of the point, and (20, 0, 5) lies
    // from it in the direction (2, 0, 1) / sqrt(5). Two units along that direction give the
    // nearest point, 10 + 4s and 2s.
    const double s = 1 / std::sqrt(5.0);
    // Normals point out of the material, so in the bore the normal runs towards the axis. A point
    // beyond the rim of a face gets the nearest corner, yet still the normal of the face.
    const struct {
        const char* name;
        QRxENTITY entity;
        GqGePoint3d from, nearest;
        GqGeVector3d normal;
    } cases[] = {
        {"torus", Torus({}, 10, 2), {20, 0, 5}, {10 + 4 * s, 0, 2 * s}, {2 * s, 0, s}},
        {"pole", Sphere({}, 2), {0, 0, 9}, {0, 0, 2}, {0, 0, 1}},
        {"bore", DrilledBlock(), {5, 11, 15}, {5, 13, 15}, {0, -1, 0}},
        {"from the material", Cube(), {5, 5, 9}, {5, 5, 10}, {0, 0, 1}},
        {"pending transform", Displaced(Sphere({}, 2), {9, 0, 0}), {9, 7, 0}, {9, 2, 0}, {0, 1, 0}},
        {"rim of a face", FaceAt(Cube(), {10, 5, 5}), {12, 12, 12}, {10, 10, 10}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        GqGePoint3d nearest;
        GqGeVector3d normal;
        EXPECT_TRUE(find_nearest_point_on_entity(c.entity, c.from, nearest, normal)) << c.name;
        EXPECT_TRUE(Near(nearest, c.nearest)) << c.name;
        EXPECT_TRUE(Near(normal, c.normal)) << c.name;
    }

    // With solid set, a point in the material is its own nearest point. Without it, the table
    // above sends the same point to the top at z = 10.
    GqGePoint3d nearest;
    EXPECT_TRUE(find_nearest_point_on_entity(Cube(), {5, 5, 9}, nearest, /*solid=*/true));
    EXPECT_TRUE(Near(nearest, {5, 5, 9}));
    // The line counts as endless: its base point is 100 away, but it passes over the sphere at y =
    // 5, which makes (0, 2, 0) the nearest point.
    const GqGeLine3d line(GqGePoint3d(100, 5, 0), GqGeVector3d::kXAxis);
    EXPECT_TRUE(find_nearest_point_on_face(faces_of(Sphere({}, 2)).front(), line, nearest));
    EXPECT_TRUE(Near(nearest, {0, 2, 0}));
}

TEST_F(Proximity, ClassifiesPoints) {
    using enum VEK::point_containment;
    // The cone ends in a point at (0, 0, 4), where it has a vertex and no top face.
    const QRxBODY drilled = DrilledBlock(), hollow = HollowCube(), cone = Cone({}, {0, 0, 4}, 2, 0);
    const QRxFACE top = FaceAt(drilled, {1, 1, 30}), bore = FaceAt(drilled, {8, 10, 15});
    // The sphere has radius 5 and is kept from z = 1 upwards. The point (4, 0, -3) is thus on the
    // surface of the dome but off the face.
    const QRxFACE dome = FaceAt(Intersected(Sphere({}, 5), Block({-9, -9, 1}, {9, 9, 9})), {0, 3, 4});
    // For a body, inside means in the material, so the bore and the void are outside. For a face,
    // it means on the surface and within the loops: the rim is on the boundary, 0.001 past it is
    // inside, and 0.001 above the plane is outside.
    const struct {
        QRxENTITY entity;
        VEK::position point;
        VEK::point_containment containment;
    } cases[] = {
        {drilled, {1, 1, 1}, kInside},
        {drilled, {5, 10, 15}, kOutside},
        {drilled, {8, 10, 15}, kOnBoundary},
        {hollow, {5, 5, 5}, kOutside},
        {hollow, {1, 1, 1}, kInside},
        {cone, {0, 0, 4}, kOnBoundary},
        {cone, {0, 0, 3}, kInside},
        {top, {5, 10, 30}, kOutside},
        {top, {5, 13, 30}, kOnBoundary},
        {top, {5, 13.001, 30}, kInside},
        {top, {1, 1, 30.001}, kOutside},
        {bore, {8, 10, 15}, kInside},
        {bore, {2, 10, 15}, kInside},
        {bore, {8, 10, 31}, kOutside},
        {dome, {0, 0, 5}, kInside},
        {dome, {4, 0, -3}, kOutside},
        {Rectangle(2, 2, Sided::kSingle), {1, 1, -1}, kOutside},
        {Displaced(Cube(), {20, 0, 0}), {25, 5, 5}, kInside},
    };
    for (const auto& c : cases) {
        // No row expects kUnknown, so a call that sets nothing fails.
        VEK::point_containment found = kUnknown;
        KAPI_INTERSECT_TEST::point_containment_test(c.point, GetPointer(c.entity), found);
        EXPECT_EQ(found, c.containment) << "case " << &c - cases;
    }
}

TEST_F(Proximity, ClassifiesHowAnEdgeOverlaps) {
    using enum VEK::edge_overlap_type;
    const QRxBODY drilled = DrilledBlock();
    const QRxFACE top = FaceAt(drilled, {1, 1, 30});
    const QRxEDGE line = Segment({}, {4, 0, 0});
    // The circle has the radius and axis of the bore, so at z = 30 it falls on the top rim and at
    // z = 15 on the bore's face.
    const auto ring = [](double z) { return edges_of(Circle({5, 10, z}, {0, 0, -1}, 3)).front(); };
    // The kind depends on what the edge is compared with: the ring at 15 is inside the bore's face
    // but on the body. The edge at x = 2.1 starts and ends on the top face and still is only
    // partly on it, because it crosses the hole between y = 9.23 and 10.77. The edge up the axis
    // of the bore meets no material and is apart.
    const struct {
        QRxEDGE edge;
        QRxENTITY other;
        VEK::edge_overlap_type kind;
    } cases[] = {
        {Segment({4, 0, 0}, {}), line, kCoincidesWithEdge},
        {Segment({1, 0, 0}, {2, 0, 0}), line, kWithinEdge},
        {Segment({-1, 0, 0}, {4, 0, 0}), line, kContainsEdge},
        {Segment({3, 0, 0}, {9, 0, 0}), line, kPartlyOnEdge},
        {Segment({1, -1, 0}, {1, 1, 0}), line, kTouchesEdge},
        {Segment({1, -1, 1}, {1, 1, 1}), line, kApart},
        {ring(30), EdgeAt(drilled, {5, 13, 30}), kCoincidesWithEdge},
        {ring(15), FaceAt(drilled, {8, 10, 15}), kInsideFace},
        {Segment({1, 0, 30}, {1, 20, 30}), top, kInsideFace},
        {Segment({0, 1, 30}, {0, 9, 30}), top, kAlongFaceBoundary},
        {Segment({2.1, 1, 30}, {2.1, 12, 30}), top, kPartlyOnFace},
        {Segment({1, 1, 29}, {1, 1, 31}), top, kTouchesFace},
        {ring(15), drilled, kOnBody},
        {Segment({1, 1, 1}, {1, 1, 2}), drilled, kInsideBody},
        {Segment({1, 1, 1}, {1, 1, 40}), drilled, kMeetsBody},
        {Segment({5, 10, 1}, {5, 10, 40}), drilled, kApart},
        {Segment({21, 1, 10}, {29, 2, 10}), Displaced(Cube(), {20, 0, 0}), kOnBody},
    };
    for (const auto& c : cases) {
        VEK::edge_overlap_type kind{-1};
        KAPI_LEGACY::compute_edge_overlap(GetPointer(c.edge), GetPointer(c.other), kind);
        EXPECT_EQ(kind, c.kind) << "case " << &c - cases;
    }

    // Only the second stretch lies on the top face; the first comes down to it from z = 40. One
    // stretch is enough to be on the body and on the face, but not to be interior to the face. The
    // flags start opposite to the expected answers.
    const BODY* wire = GetPointer(Polyline({{1, 1, 40}, {1, 1, 30}, {9, 1, 30}}));
    bool on_body = false, on_face = false, inside = true;
    qrxVEK::is_wire_on_body(wire, GetPointer(drilled), /*onCopy=*/false, on_body);
    qrxVEK::is_wire_on_face(wire, GetPointer(top), /*onCopy=*/true, on_face);
    qrxVEK::is_wire_on_surface_interior_to_face(wire, GetPointer(top), /*onCopy=*/false, inside);
    EXPECT_TRUE(on_body && on_face && !inside);
}

TEST_F(Proximity, PicksEntitiesAndLeavesNoRecord) {
    const QRxBODY body = DrilledBlock(), sphere = Sphere({}, 3);
    DELTA_STATE* mark = nullptr;
    // The mark is set after the bodies are built, so that the check at the end sees only what the
    // queries do.
    KAPI_HISTORY::set_mark(mark);

    EXPECT_NEAR(get_radius_of_cylindrical_face(find_face_at_point(body, {8, 10, 15}, 1e-3)), 3, 1e-12);
    // The point is on the axis of the bore, 3 away from the nearest face, and so is the one in its
    // mouth at z = 30.
    EXPECT_TRUE(find_face_at_point(body, {5, 10, 15}, 1e-3).IsNULL());
    EXPECT_TRUE(find_face_at_point(body, {5, 10, 30}, 1e-3).IsNULL());
    EXPECT_TRUE(find_face_at_point(sphere, {}, 1e-3).IsNULL());
    EXPECT_TRUE(find_face_at_point(sphere, {}, 4).IsNotNULL());
    // The tolerance is kept closely: 9e-6 off the sphere is a hit at 1e-5, and 1.1e-5 is a miss.
    EXPECT_TRUE(find_face_at_point(sphere, {0, 3.000009, 0}, 1e-5).IsNotNULL());
    EXPECT_TRUE(find_face_at_point(sphere, {0, 3.000011, 0}, 1e-5).IsNULL());

    ObeVector<QRxFACE> at_corner;
    find_faces_at_point(body, {}, at_corner, /*firstOnly=*/false, 1e-5);
    EXPECT_EQ(at_corner.size(), 3u);
    // Two faces are within reach, and the nearer one wins: the top is 0.1 away, the side at x = 0
    // about 0.1005.
    EXPECT_EQ(find_face_at_sample_point(body, {0.01, 5, 30.1}, 1), FaceAt(body, {1, 1, 30}));
    EXPECT_EQ(find_edge_at_point(body, {2, 10, 30}, 1e-5), EdgeAt(body, {5, 13, 30}));
    // Three edges meet at the origin at distance 0, and the one along x is the expected choice.
    EXPECT_EQ(find_edge_at_sample_point(body, {}, 1), EdgeAt(body, {5, 0, 0}));
    EXPECT_EQ(find_vertex_at_point(body, {0, 0, -1}, 1), find_vertex(body, {-50, -50, -50}));
    EXPECT_TRUE(partition->IsAtMark());
}

TEST_F(Proximity, ResolvesEverySignatureInACopy) {
    for (const QRxBODY& body :
         {DrilledBlock(), Torus({}, 10, 2), Displaced(Cone({}, {0, 0, 4}, 2, 0), {1, 2, 3})}) {
        QRxBODY copy;
        ASSERT_OK(copy_body(body, copy, partition));
        // Compares by index, which relies on the copy listing its faces, edges and vertices in the
        // order of the original.
        const auto expect_resolved = [&](const auto& originals, const auto& copies) {
            for (std::size_t i = 0; i < originals.size(); ++i)
                EXPECT_EQ(ResolveEntitySignature(copy, CreateEntitySignature(originals[i])), copies[i]);
        };
        expect_resolved(faces_of(body), faces_of(copy));
        expect_resolved(edges_of(body), edges_of(copy));
        expect_resolved(vertices_of(body), vertices_of(copy));
        EXPECT_FALSE(CreateEntitySignature(body).isValid());
        // The point is 3 from the rim of the drilled block and farther from the other two bodies,
        // so a reach of 2 finds nothing.
        EXPECT_TRUE(ResolveEntitySignature(body, CreateUnresolvedEntitySignature({5, 10, 30}, 2)).IsNULL());
    }
    // Copying does move the partition off its mark, which shows that IsAtMark can tell the
    // difference.
    EXPECT_FALSE(partition->IsAtMark());
    EXPECT_FALSE(CreateUnresolvedEntitySignature({}, -1).isValid());
}

TEST_F(Proximity, CopiesAnEdgeToWhereItsBodyLies) {
    EDGE* copy = nullptr;
    // The wire runs from x = 0 to 2 and its body moves it by 5 along y. The copied edge must have
    // that move in its own geometry, giving a middle of (1, 5, 0).
    const QRxBODY wire = Displaced(Polyline({{}, {2, 0, 0}}), {0, 5, 0});
    ASSERT_TRUE(qrxVEK::copy_edge_transformed(GetPointer(edges_of(wire).front()), copy).ok());
    EXPECT_TRUE(Near(to_gqge(qrxVEK::edge_mid_position(copy)), {1, 5, 0}));
}

using Silhouettes = ModelTest;

TEST_F(Silhouettes, LieOnTheFaceWhereTheSightTouchesIt) {
    const auto only = [](const QRxBODY& body) { return faces_of(body).front(); };
    const auto side = [] { return FaceAt(Cylinder({}, {0, 0, 4}, 2), {2, 0, 1}); };
    const QRxFACE dome = FaceAt(Intersected(Sphere({}, 5), Block({-9, -9, 0}, {9, 9, 9})), {0, 3, 4});
    // The hole starts on the axis and goes out along x, so it breaks the side only near x = 5.
    const QRxFACE holed =
        FaceAt(Subtracted(Cylinder({0, 0, -9}, {0, 0, 9}, 5), Cylinder({}, {9, 0, 0}, 1)), {0, 5, 0});
    // A sphere of radius 3 seen from 5 away shows a circle of radius 3 * 4 / 5 = 2.4, which is 4.8
    // pi long. The holed cylinder has two lines of 18, less the 2 that the hole takes from one, so
    // 34. The cone has two slant lines of 5. The torus seen along its axis shows circles of radius
    // 12 and 8. No length means that only the tangency is checked.
    const struct {
        const char* name;
        QRxFACE face;
        GqGePoint3d eye;
        bool parallel;
        std::optional<double> length;
        double tolerance = 1e-6;
    } cases[] = {
        {"sphere", only(Sphere({}, 5)), {10, 20, 30}, true, 10 * kPi},
        {"sphere in perspective", only(Sphere({}, 3)), {0, 5, 0}, false, 4.8 * kPi},
        {"dome", dome, {30, 10, 0}, true, 5 * kPi},
        {"cylinder, along its seam", side(), {0, 9, 0}, true, 8},
        {"cylinder in perspective", side(), {9, 9, 9}, false, 8},
        {"cylinder along its axis", side(), {0, 0, 9}, true, 0},
        {"cylinder with a hole", holed, {0, 9, 0}, true, 34},
        {"cone", FaceAt(Cone({}, {0, 0, 4}, 3, 0), {1.5, 0, 2}), {9, 9, 1}, true, 10},
        {"plane", only(Rectangle(1, 1)), {1, 2, 3}, true, 0},
        {"torus along its axis", only(Torus({}, 10, 2)), {0, 0, 9}, true, 40 * kPi},
        {"tilted torus", only(Torus({}, 10, 2)), {3, 4, 20}, true, std::nullopt, 5e-3},
        {"spline", only(Stretched(Sphere({}, 1), 2, 2, 3)), {0, 0.001, 50}, true, 4 * kPi, 5e-3},
    };
    for (const auto& c : cases) {
        for (const auto get : {get_silhouette_edges, get_ahl_silhouette_edges}) {
            SCOPED_TRACE(c.name);
            ObeVector<QRxEDGE> edges;
            // The result tells whether there is any silhouette. An absent length also differs from
            // 0, so the tilted torus must yield edges.
            EXPECT_EQ(get(c.face, {}, c.eye, {}, c.parallel, edges, true, {}), c.length != 0);
            double total = 0;
            for (const QRxEDGE& edge : edges) {
                total += length(edge);
                const VEK::position point = qrxVEK::edge_mid_position(GetPointer(edge));
                // In a parallel view the sight is the same everywhere, from the origin to the eye.
                // In perspective it runs from the point on the edge to the eye.
                const VEK::unit_vector sight(to_kernel(c.eye) - (c.parallel ? VEK::position() : point));
                EXPECT_NEAR(dot(normal_at(GetPointer(c.face), point), sight), 0, c.tolerance);
            }
            // Without a given length the total is compared with itself and passes.
            EXPECT_NEAR(total, c.length.value_or(total), c.tolerance * 10);
        }
    }
}

}  // namespace
