/*
 * Checks intersection, containment, adjacency and orientation queries against small solids whose
 * answers can be worked out by hand. Most tests build bodies or curves through the shared fixture,
 * call one function per table row and compare counts, lengths or entity kinds. Later tests also
 * cover fillet recognition, faces made from surface values, and a union that modifies its blank.
 * Output lists are often declared inside the loop, because some of the functions append to what
 * they are given.
 */
#include "platform/vek/api/tolerance.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/edgeFillet.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/consistency.h"
#include "qrx/construction/filletChains.h"
#include "qrx/construction/intersections.h"
#include "qrx/construction/matchFaces.h"
#include "qrx/construction/neighbours.h"
#include "qrx/construction/planarity.h"
#include "qrx/construction/rayTests.h"
#include "qrx/construction/sameSurface.h"
#include "qrx/construction/valueIntersections.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/predicates.h"
#include "tests/qrx/construction/geometry/fixture.h"

namespace test {
namespace {

using namespace qrx;
using testing::DoubleNear;
using testing::ElementsAre;
using testing::Pointwise;
using testing::UnorderedElementsAre;

using Intersections = GeometryTest;

// Reduces a result to one letter per entity, in the order found: "f" for a face, "e" for an edge,
// "v" for a vertex. A string such as "ee" thus checks both number and kind.
std::string KindsOf(const ObeVector<QRxENTITY>& entities) {
    std::string initials;
    for (const QRxENTITY& entity : entities) initials += xqrx::GetPointer(entity)->type_name()[0];
    return initials;
}

// The distances are true lengths even when the direction is not a unit vector. From (-3, -3, 5)
// along (1, 1, 0), the cube's upright edges at (0, 0) and (10, 10) lie 3√2 and 13√2 away. Hitting
// an edge or vertex must report that one entity, not the faces that meet there.
TEST_F(Intersections, RaysHitOneEntityForEachCrossing) {
    const QRxBODY moved = Cube();
    // Moves the body by its transform, so the last row can show that hits are reported in the
    // moved position: 100 and 110 instead of 0 and 10.
    set_transform(moved, GqGeMatrix3d::translation({0, 0, 100}));
    const struct {
        QRxBODY body;
        Point start;
        Vector direction;
        std::string kinds;
        std::vector<double> distances;
    } cases[] = {
        {Torus({}, 10, 2), {-20, 0, 0}, kX, "ffff", {8, 12, 28, 32}},
        {Sphere({}, 2), {0, 0, -5}, kZ, "ff", {3, 7}},
        {Cube(), {-3, -3, 5}, {1, 1, 0}, "ee", {3 * std::sqrt(2), 13 * std::sqrt(2)}},
        {Cube(), {-1, 0, 0}, kX, "vv", {1, 11}},
        {Cube(), {5, 5, 0}, kZ, "ff", {0, 10}},
        {DrilledPlate(), {20, 15, 5}, kY, "ff", {5, 15}},
        {DrilledPlate(), {20, 15, -5}, kZ, "", {}},
        {Circle({}, kZ, 2), {0, -5, 0}, kY, "ee", {3, 7}},
        {moved, {5, 5, 0}, kZ, "ff", {100, 110}},
    };
    // The row must be bound by reference, since its address minus the start of the table gives the
    // index shown on failure.
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        QRxRayTestBody tester;
        ObeVector<QRxENTITY> hits;
        std::vector<double> distances;
        tester.test(row.start, row.direction, 1e-4, 0, row.body, hits, distances);
        EXPECT_EQ(tester.GetTestResult(), row.kinds.empty() ? QRxRayTestBody::kMissed : QRxRayTestBody::kHit);
        EXPECT_EQ(KindsOf(hits), row.kinds);
        EXPECT_THAT(distances, Pointwise(DoubleNear(1e-7), row.distances));
    }
}

TEST_F(Intersections, PointsInBodiesAndFaces) {
    const QRxBODY torus = Torus({}, 10, 2);
    EXPECT_EQ(point_body_containment({0, 0, 0}, torus), PointBodyContainment::kOutside);
    EXPECT_EQ(point_body_containment({10, 0, 0}, torus), PointBodyContainment::kInside);
    EXPECT_EQ(point_body_containment({12, 0, 0}, torus), PointBodyContainment::kOnBoundary);

    const QRxBODY plate = DrilledPlate();
    ObeVector<QRxENTITY> found;
    // The point is 0.001 above a corner of the plate, inside the 0.01 tolerance, so the three
    // faces meeting there are all found.
    ASSERT_OK(find_by_point({0, 0, 10.001}, plate, QRxDualCurrency::eFace, found, nullptr, 0.01));
    EXPECT_EQ(found.size(), 3u);
    // The point is on the axis of the hole, 5 from the nearest material, so a tolerance of 1 finds
    // no face.
    EXPECT_TRUE(find_face_by_point({20, 15, 10}, plate, 1).IsNULL());

    const QRxFACE top = find_face_by_point({1, 1, 10}, plate, 0);
    Point point;
    ASSERT_TRUE(find_sample_interior_point(top, point));
    EXPECT_EQ(point_face_containment(point, top), PointFaceContainment::kInside);
    // Dropped straight down, this point lands in the hole instead of on the face. With the last
    // flag false the call still succeeds; with true it must report an error.
    EXPECT_OK(find_normal_point_to_face({20, 15, 12}, top, point, false));
    EXPECT_TRUE(find_normal_point_to_face({20, 15, 12}, top, point, true).IsError());
}

TEST_F(Intersections, EdgesWithEdges) {
    const GqGeCircArc3d circle({}, kZ, kX, 5);
    const struct {
        // Brace initialisation of this aggregate keeps the temporary curves alive as long as the
        // table. Giving the struct a constructor would end that and leave the references dangling.
        const GqGeCurve3d& other;
        Points points;
    } cases[] = {
        {GqGeLineSeg3d(Point(-9, 0, 0), Point(9, 0, 0)), {{5, 0, 0}, {-5, 0, 0}}},
        {GqGeLineSeg3d(Point(3, 4, -1), Point(3, 4, 1)), {{3, 4, 0}}},
        {GqGeLineSeg3d(Point(-1, 7, 0), Point(7, 1, 0)), {{3, 4, 0}}},
        {GqGeLineSeg3d(Point(3, 4, 0), Point(9, 9, 9)), {{3, 4, 0}}},
        {GqGeCircArc3d({}, kZ, kY, 5, 0, pi), {{0, 5, 0}, {0, -5, 0}}},
        {GqGeNurbCurve3d(GqGeCircArc3d({6, 0, 0}, kZ, 5)), {{3, 4, 0}, {3, -4, 0}}},
        {GqGeCircArc3d({}, kZ, 4), {}},
    };
    // Points are compared by index, so the order in the table matters. The line from (-1, 7) to
    // (7, 1) satisfies 3x + 4y = 25 and only touches the circle, at (3, 4), which must count once.
    // The half circle lies on the circle itself, and such an overlap is reported by its two ends.
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        Points points;
        ObeVector<double> first, second;
        const QRxEDGE other = Edge(row.other);
        ASSERT_OK(intersect_Edge_Edge(Edge(circle), other, true, points, first, second, false));
        ASSERT_EQ(points.size(), row.points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_LT(points[i].distanceTo(row.points[i]), 1e-6);
            // The second parameter list belongs to the other edge, so evaluating that edge there
            // must give the same point.
            EXPECT_EQ(edge_param_position(other, second[i]), points[i]);
        }
    }
}

TEST_F(Intersections, EdgesTouchWithinTheToleranceInForce) {
    // Two lines that pass 5e-4 apart meet only while a scope makes the kernel's tolerance larger than that.
    const QRxEDGE along = Edge({0, 0, 0}, {10, 0, 0});
    const QRxEDGE across = Edge({5, 5e-4, -5}, {5, 5e-4, 5});
    // Runs the intersection afresh on each call, so the answer depends on the tolerance in force
    // at that moment.
    const auto touches = [&] {
        Points points;
        ObeVector<double> first, second;
        EXPECT_OK(intersect_Edge_Edge(along, across, true, points, first, second, false));
        return points.size() == 1;
    };
    EXPECT_FALSE(touches());
    {
        // Each scope object sets the tolerance until its block ends, and then the previous value
        // returns. The gap of 5e-4 is under 1e-3 but over 1e-5, so the answers switch as the
        // blocks open and close.
        const KAPI_LEGACY::auto_resabs loose(1e-3);
        EXPECT_TRUE(touches());
        {
            const KAPI_LEGACY::auto_resabs tight(1e-5);
            EXPECT_FALSE(touches());
            // A NaN must not disturb the scopes: the lines stay apart here, and the tolerance of
            // 1e-3 is back once this block ends.
            const KAPI_LEGACY::auto_resabs ignored(std::nan(""));
            EXPECT_FALSE(touches());
        }
        EXPECT_TRUE(touches());
    }
    EXPECT_FALSE(touches());
}

// The plate's top spans x from 0 to 40 with a hole from 15 to 25 at y = 15. An edge lying in it
// along that line is therefore cut into two edges, while one that pierces the face or touches its
// corner gives a vertex. An edge down the axis of the hole meets nothing.
TEST_F(Intersections, EdgesAndFacesWithFaces) {
    const QRxBODY plate = DrilledPlate();
    const QRxFACE top = FaceAt(plate, {1, 1, 10});
    const QRxFACE bore = FaceAt(plate, {25, 15, 5});
    const struct {
        QRxEDGE edge;
        QRxFACE face;
        std::string kinds;
    } cases[] = {
        {Edge({-5, 15, 10}, {45, 15, 10}), top, "ee"}, {Edge({1, 1, 0}, {1, 1, 20}), top, "v"},
        {Edge({20, 15, 0}, {20, 15, 20}), top, ""},    {Edge({-5, 15, 5}, {45, 15, 5}), bore, "vv"},
        {Edge({-1, 1, 10}, {1, -1, 10}), top, "v"},    {Edge(GqGeCircArc3d({5, 5, 10}, kX, 2)), top, "vv"},
    };
    for (const auto& row : cases) {
        ObeVector<QRxENTITY> found;
        ASSERT_OK(intersect_Edge_Face(row.edge, row.face, found, false));
        EXPECT_EQ(KindsOf(found), row.kinds) << &row - cases;
    }

    // The disk tilts by a quarter: across the bore, y from 10 to 20, its height runs from 6.25 to
    // 3.75. It stays inside the plate's thickness of 10, so the section is one whole closed
    // ellipse.
    const QRxFACE slant = FaceAt(Disk({20, 15, 5}, {0, 1, 4}, 50), {20, 15, 5});
    QRxBODY section;
    ASSERT_OK(intersect_Face_Face(bore, slant, section, false));
    EXPECT_TRUE(is_sound(section));
    EXPECT_EQ(counts(section), (Counts{0, 1, 1}));
    EXPECT_TRUE(is_planar_wire(section));
}

TEST_F(Intersections, WholeSurfaces) {
    // The face is only 1 high, yet it is cut below by planes at heights 50 and 7. The hits exist
    // only because the unbounded surfaces behind the faces are used.
    const QRxFACE cylinder = FaceAt(Cylinder({}, {0, 0, 1}, 3), {3, 0, 0.5});
    // A disk of radius 1 is enough to stand for its whole plane.
    const auto plane = [](const Point& point, const Vector& normal) {
        return FaceAt(Disk(point, normal, 1), point);
    };
    ObeVector<QRxEDGE> edges;
    ASSERT_OK(intersect_FaceSurf_FaceSurf(cylinder, plane({0, 0, 50}, {0, 1, 1}), edges, partition));
    ASSERT_EQ(edges.size(), 1u);
    // A plane at 45 degrees to the axis stretches the radius 3 to 3√2 = 4.242641 in one direction
    // and leaves it at 3 in the other.
    EXPECT_NEAR(make_ellipse(edges[0], segment)->majorRadius(), 4.242641, 1e-6);
    EXPECT_NEAR(make_ellipse(edges[0], segment)->minorRadius(), 3, 1e-9);
    EXPECT_TRUE(intersect_FaceSurf_FaceSurf(cylinder, {}, edges, partition).IsError());

    Points points;
    FindIntersectionOfFaceSurfaces(cylinder, plane({}, kX), plane({0, 0, 7}, kZ), points);
    EXPECT_THAT(points, UnorderedElementsAre(Point(0, 3, 7), Point(0, -3, 7)));

    OwnedCurves saddles;
    // The cylinder of radius 2 passes right through the one of radius 3, entering and leaving by
    // separate closed loops.
    FindIntersectionOfFaceSurfaces(cylinder, FaceAt(Cylinder({}, {1, 0, 0}, 2), {0.5, 2, 0}), saddles);
    ASSERT_EQ(saddles.size(), 2u);
    EXPECT_TRUE(saddles[0]->isClosed() && saddles[1]->isClosed());

    // A cone with cosine 1 and sine 0 does not taper, so this is a tube of radius 3. It cuts the
    // sphere of radius 5 at z = 4 and z = -4, in two circles with a total length of 12π.
    const GqGeEllipCone tube(1, 0, 3, 3, {}, kZ, kX);
    const struct {
        const GqGeSurface& first;
        const GqGeSurface& second;
        double length;
    } cases[] = {
        {GqGeSphere(5, {}), GqGePlane({0, 3, 0}, kY), 8 * pi},
        {GqGeSphere(5, {}), tube, 12 * pi},
        {GqGeTorus(10, 2, {}, kZ), GqGePlane(), 40 * pi},
        {GqGeTorus(10, 2, {}, kZ), GqGePlane({}, kY), 8 * pi},
        {Saddle(), GqGePlane({1, 0, 0}, kX), std::sqrt(8)},
        {GqGeEllipCone(1, 0, 5, 3, {}, kZ, kX), GqGePlane(), 25.526999},
        {GqGeSphere(5, {}), GqGePlane({0, 6, 0}, kY), 0},
    };
    // Total length stands in for the shape of the curves. The torus cut at its middle plane gives
    // circles of radius 12 and 8, hence 40π. The last plane misses the sphere, and the call must
    // still return true, with no curves.
    for (const auto& row : cases) {
        OwnedCurves curves;
        ASSERT_TRUE(intersection_GqGeSurface_GqGeSurface(row.first, row.second, curves, points, nullptr))
            << &row - cases;
        EXPECT_NEAR(curves.length(), row.length, 1e-4) << &row - cases;
    }
}

// The second segment stops at y = 1, short of the first. The plain call finds nothing, while the
// last flag of the longer one extends the segments, so the hit (4, 0) has a parameter outside the
// second segment's own range.
TEST_F(Intersections, GeometryLibraryCurves) {
    const GqGeLineSeg2d first({0, 0}, {10, 0});
    const GqGeLineSeg2d second({4, 3}, {4, 1});
    GqArray<GqGePoint2d> hits;
    GqArray<double> onFirst, onSecond;
    EXPECT_FALSE(intersect_GqGeCurve2d_GqGeCurve2d(first, second, hits));
    ASSERT_OK(intersect_GqGeCurve2d_GqGeCurve2d(first, second, hits, onFirst, onSecond, true));
    ASSERT_EQ(hits.length(), 1);
    EXPECT_TRUE(hits[0] == GqGePoint2d(4, 0) && first.evalPoint(onFirst[0]) == hits[0] &&
                second.evalPoint(onSecond[0]) == hits[0]);

    GqGeLineSeg2d clipped;
    // The line runs along the lower side of the box towards negative x, and the clipped piece
    // keeps that direction, from (2, 0) to (0, 0).
    ASSERT_TRUE(intersect_Line_Box({{5, 0}, GqGeVector2d(-1, 0)}, {0, 0}, {2, 1}, clipped));
    EXPECT_TRUE(clipped.startPoint() == GqGePoint2d(2, 0) && clipped.endPoint() == GqGePoint2d(0, 0));
    // This line touches the box only at a corner, which does not count as an intersection.
    EXPECT_FALSE(intersect_Line_Box({{0, 0}, GqGeVector2d(-1, 1)}, {0, 0}, {2, 1}, clipped));

    // The starting point shows that results are appended: it must still come first at the end, and
    // the failed call must add nothing.
    Points points{{9, 9, 9}};
    // The arc ends at 0.5 radians, but x = 3 is reached at about 0.93. Only the call that extends
    // the curve finds a hit, and it then gives both points of the full circle, (3, 4) and (3, -4).
    const GqGeCircArc3d arc({}, kZ, kX, 5, 0, 0.5);
    EXPECT_FALSE(
        intersection_GqGeCurve3d_GqGeSurface(arc, GqGePlane({3, 0, 0}, kX), points, nullptr, false, 0));
    EXPECT_TRUE(
        intersection_GqGeCurve3d_GqGeSurface(arc, GqGePlane({3, 0, 0}, kX), points, nullptr, true, 0));
    const GqGeCylinder cylinder =
        make_cylinder(get_surface_equation(FaceAt(Cylinder({}, {0, 0, 1}, 3), {3, 0, 0.5})), partition);
    EXPECT_TRUE(intersection_GqGeCurve3d_GqGeSurface(GqGeLineSeg3d(), cylinder, points, nullptr, false, 0));
    EXPECT_THAT(points, ElementsAre(Point(9, 9, 9), Point(3, 4, 0), Point(3, -4, 0), Point(-3, 0, 0),
                                    Point(3, 0, 0)));

    const GqGeKnotVector knots(GqGeDoubleArray{0, 0, 0, 0, 1, 1, 1, 1});
    // The reach moves the two inner control points past each other. At 0.5 the curve is a plain
    // arch, at 1 both derivatives vanish at the middle and form a cusp, and at 2 the curve crosses
    // itself in a loop.
    const auto bezier = [&](double reach) {
        return GqGeNurbCurve3d(3, knots, {{0, 0, 0}, {reach, 1, 0}, {1 - reach, 1, 0}, {1, 0, 0}});
    };
    EXPECT_FALSE(is_curve_has_trim_errors(bezier(0.5)));
    EXPECT_TRUE(is_curve_has_trim_errors(bezier(1)));
    EXPECT_TRUE(is_curve_has_trim_errors(bezier(2)));
}

TEST_F(Intersections, BodiesThatMeetLeaveNoRecord) {
    const QRxBODY cube = Cube();
    const QRxBODY pin = Cylinder({5, 5, 5}, {5, 5, 15}, 2);
    const QRxBODY beside = Block({10, 0, 0}, {20, 10, 10});
    HISTORY_STREAM* stream = xqrx::GetPointer(cube)->stream();
    // The mark must come after the bodies are built, since their creation is recorded too. From
    // here on the queries may leave no change in the stream, which the last line of the test
    // checks.
    stream->set_mark();

    OwnedCurves curves;
    find_intersection_curves(segment, cube, pin, curves);
    // The pin starts inside the cube and leaves through the top only, so there is one circle of
    // radius 2, with length 4π.
    EXPECT_NEAR(curves.length(), 4 * pi, 1e-9);
    int count = 0;
    ObeVector<QRxFACE> ofCube, ofPin;
    ASSERT_OK(find_body_body_intersections(cube, pin, count, ofCube, ofPin));
    EXPECT_THAT(ofCube, ElementsAre(FaceAt(cube, {1, 1, 10})));
    EXPECT_THAT(ofPin, ElementsAre(FaceAt(pin, {7, 5, 12})));

    ObeVector<QRxBODY> adjacent;
    // The cube itself and the pin that penetrates it are not neighbours, and the body listed twice
    // is returned once.
    get_adjacent_bodies(cube, {cube, pin, beside, beside}, adjacent);
    EXPECT_THAT(adjacent, ElementsAre(beside));
    QRxMatchFaces::Matches faces, edges;
    ASSERT_OK(QRxMatchFaces(partition, cube, beside, 1e-6).computeMatches(faces, &edges));
    EXPECT_EQ(faces.size(), 1u);
    EXPECT_EQ(edges.size(), 4u);
    EXPECT_TRUE(stream->at_mark());
}

TEST_F(Intersections, NeighboursAndFlags) {
    const QRxBODY cube = Cube();
    const QRxFACE top = FaceAt(cube, {5, 5, 10});
    // The starting face counts as soon as one ring is asked for: 1 + 4 sides = 5, and the second
    // ring adds the bottom. Zero rings give an empty list.
    for (const auto& [rings, count] : {std::pair(0, 0u), {1, 5u}, {2, 6u}}) {
        ObeVector<QRxFACE> faces;
        get_all_adjacent_faces(top, faces, rings);
        EXPECT_EQ(faces.size(), count);
    }
    // The flag means hidden, so passing true makes the face invisible.
    set_face_visibility(top, true);
    EXPECT_FALSE(is_face_visible(top));
    set_face_visibility(top, false);
    EXPECT_TRUE(is_face_visible(top));

    // The cone narrows by 0.5 over a height of 10, a bend of about 2.86 degrees. That lies between
    // the limits of 3 and 1, which are therefore in degrees.
    const QRxBODY kinked = United(Cylinder({}, {0, 0, 10}, 3), Cone({0, 0, 10}, {0, 0, 20}, 3, 2.5));
    EXPECT_TRUE(is_NearTangentEdge(EdgeAt(kinked, {0, 3, 10}), 3));
    EXPECT_FALSE(is_NearTangentEdge(EdgeAt(kinked, {0, 3, 10}), 1));
    EXPECT_FALSE(is_planar_wire(Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}})));
}

TEST_F(Intersections, ConsistencyAndOrientation) {
    // Makes the side face of a cylinder of height 1 about the z axis. Faces at different heights
    // still share one surface if their radii agree.
    const auto side = [](double radius, double z) {
        return FaceAt(Cylinder({0, 0, z}, {0, 0, z + 1}, radius), {radius, 0, z + 0.5});
    };
    EXPECT_FALSE(FacesAllOnSameSurface({side(3, 0), side(4, 0)}));
    EXPECT_TRUE(FacesAllConsistentRobust({side(3, 0), side(3, 5)}));
    EXPECT_TRUE(EdgesAllConsistent({Edge({}, {1, 0, 0}), Edge({3, 0, 0}, {4, 0, 0})}));
    // Both edges lie on one line in either check; only the reversed direction of the second makes
    // this pair inconsistent.
    EXPECT_FALSE(EdgesAllConsistent({Edge({}, {1, 0, 0}), Edge({4, 0, 0}, {3, 0, 0})}));

    const QRxBODY cube = Cube();
    for (const Point& point : {Point(5, 0, 10), Point(10, 5, 10), Point(5, 10, 10), Point(0, 5, 10)}) {
        // The cross product turns the offset from the centre by 90 degrees: at (5, 0, 10) the
        // offset (0, -5, 0) gives (5, 0, 0). The curve starts out the opposite way, so it must be
        // reversed to run anticlockwise around the top face.
        const Vector anticlockwise = kZ.crossProduct(point - Point(5, 5, 10));
        GqGeLineSeg3d curve(point, -anticlockwise);
        QRxEDGE edge;
        OrientCurveByGivenFaces({FaceAt(cube, {5, 5, 10})}, curve, edge);
        EXPECT_EQ(edge, EdgeAt(cube, point));
        EXPECT_TRUE(curve.direction().isCodirectionalTo(anticlockwise));
    }

    const GqGePlane plane;
    Point farthest;
    // Distance is signed against the plane's normal. The cube reaches 10 above the plane, but the
    // winner is the sphere's lowest point, at -5 - 2 = -7.
    ASSERT_TRUE(GetFarmostPoint({cube, Sphere({1, 2, -5}, 2), Sphere({}, 3)}, &plane, farthest));
    EXPECT_EQ(farthest, Point(1, 2, -7));
}

TEST_F(GeometryTest, FilletsAreFoundFromTheirFaces) {
    QRxBODY cube = Cube();
    QRxEdgeFillet fillet(cube, partition, nullptr);
    fillet.SetConstBlends({EdgeAt(cube, {5, 0, 10})}, 2, false, false);
    ASSERT_OK(fillet.Compute());
    std::vector<CFilletInformation> found;
    // The bottom face is given alone, before the full set, to show that only the faces passed in
    // are considered.
    get_filletface_from_faces({FaceAt(cube, {5, 5, 0})}, found);
    EXPECT_TRUE(found.empty());
    get_filletface_from_faces(faces_of(cube), found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].radius, 2, 1e-9);
    ASSERT_EQ(found[0].faces.size(), 1u);
    // A quarter of a cylinder of radius 2 along an edge of length 10 has area π/2 * 2 * 10 = 10π.
    EXPECT_NEAR(area(found[0].faces[0]), 10 * pi, 1e-6);
}

TEST_F(GeometryTest, FacesOnSurfaceValues) {
    QRxFACE face;
    QRxBODY body;
    ASSERT_TRUE(MakeFaceFromGqGeSurface(GqGeSphere(2, {1, 2, 3}), face, body));
    EXPECT_NEAR(area(face), 16 * pi, 1e-6);
    // A spline surface yields a face without a body, whereas the plane below yields both. The call
    // stands first in the condition because the later operands read what it fills in.
    EXPECT_TRUE(MakeFaceFromGqGeSurface(Saddle(), face, body) && is_SplineFace(face) && body.IsNULL());
    EXPECT_TRUE(MakeFaceFromGqGeSurface(GqGePlane({1, 2, 3}, kZ), face, body) && !body.IsNULL());
}

TEST_F(GeometryTest, UnionGivesTheEdgesOfTheCommonMaterial) {
    // The first block shares a 5 x 4 x 3 box with the cube: its edges total 4 * 12 = 48, and the
    // union has volume 2000 - 60 = 1940. The second block is apart from the cube, so the volumes
    // simply add up.
    const std::tuple<Point, double, double> cases[] = {{{5, 6, 7}, 4 * (5 + 4 + 3), 1940},
                                                       {{20, 0, 0}, 0, 2000}};
    for (const auto& [corner, commonLength, united] : cases) {
        const QRxBODY blank = Cube();
        OwnedCurves curves;
        // Starts as the opposite of the expected answer, so the check passes only if the call
        // really writes the flag.
        bool overlap = commonLength == 0;
        ASSERT_OK(compute_union_and_intersection_curves(Block(corner, corner + Vector(10, 10, 10)), blank,
                                                        overlap, curves));
        EXPECT_EQ(overlap, commonLength > 0);
        EXPECT_NEAR(curves.length(), commonLength, 1e-9);
        // The blank is modified in place and holds the union afterwards, even when the two blocks
        // do not touch.
        EXPECT_TRUE(is_solid_of(blank, united));
    }
}

}  // namespace
}  // namespace test
