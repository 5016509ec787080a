/*
 * Puts curves onto bodies by splitting faces, drawing silhouettes, projecting wires, joining
 * points across faces and intersecting sweeps, and checks them mainly by total length. The shapes
 * are chosen so that the length can be worked out by hand, and tables of cases run one operation
 * with varying options. Several tests reuse one operation object, so they also show that a later
 * compute follows the newest settings and drops the earlier result. Others ask which input face or
 * edge a result came from.
 */
#include <numbers>

#include "platform/gqge/arc3d.h"
#include "platform/gqge/extension/values.h"
#include "platform/gqge/line3d.h"
#include "platform/gqge/matrix3d.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/cosmeticHitLines.h"
#include "qrx/Shape/normalProjection.h"
#include "qrx/Shape/silhouetteCurve.h"
#include "qrx/Shape/splitFace.h"
#include "qrx/Shape/sweepIntersect.h"
#include "qrx/Shape/wireOnFaces.h"
#include "qrx/construction/bodyEdits.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/recordingTagManager.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

using CurvesOnFaces = ModelTest;
using std::numbers::pi;

// Adds up the lengths of the separate edges, so the result does not depend on how many pieces a
// curve is split into.
double total_length(const ObeVector<QRxEDGE>& edges) {
    double sum = 0;
    for (const QRxEDGE& edge : edges) sum += length(edge);
    return sum;
}

/// Free-form, with the half axes 10, 5 and 7.5.
QRxBODY Ellipsoid() {
    const QRxBODY body = Sphere({0, 0, 0}, 5);
    // The lengths of the axis vectors act as scale factors: the radius 5 times 2, 1 and 1.5 gives
    // 10, 5 and 7.5.
    const GqGeMatrix3d stretch = GqGeMatrix3d().setCoordSystem({0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 0, 1.5});
    // A fatal assertion needs a function that returns void, so this one uses the form that carries
    // on.
    EXPECT_OK(qrx::transform_body_non_uniform_scale(stretch, body));
    return body;
}
// Perimeter of the ellipse with half axes 10 and 5, which is the section at z = 0.
constexpr double kEllipsoidEquator = 48.442241;

TEST_F(CurvesOnFaces, ASplitTouchesOnlyItsFacesAndSurvivesCleaning) {
    QRxBODY cylinder = Cylinder({0, 0, 0}, {0, 0, 20}, 10);
    const QRxFACE side = FaceAt(cylinder, {0, 10, 3});
    RecordingTagManager tags(QRxTagManager::kOldAnnotations);
    QRxSplitFace split(&tags);
    EXPECT_TRUE(FailedWith(split.compute(), 0xE012021D));
    split.set_face_set({side});
    split.set_blank_body(cylinder);
    split.set_wire_3d(false);
    // The tool lies in the plane z = 10 + x / 2 and crosses the side between z = 5 and z = 15,
    // clear of both caps. The cut is an ellipse with half axes 10 and 11.18, hence the length of
    // 66.592.
    split.set_split_tool(Parallelogram({-16, -16, 2}, {32, 0, 16}, {0, 32, 0}));
    ASSERT_OK(split.compute());
    EXPECT_NEAR(total_length(split.get_intersection_edges()), 66.592, 1e-3);
    EXPECT_EQ(tags.FacesFrom(side).size(), 2u);
    // Cleaning must not merge the two halves of the side again. They and the two caps make four
    // faces, and the old handle now stands for one half: 400 pi / 2 = 200 pi.
    ASSERT_OK(qrx::clean_body(cylinder));
    EXPECT_EQ(counts(cylinder).faces, 4);
    EXPECT_NEAR(area(side), 200 * pi, 1e-4);
    EXPECT_TRUE(is_solid_of(cylinder, 2000 * pi));

    // Lies beyond the cylinder and misses it. The failed compute must also empty the list of edges
    // left by the successful one.
    split.set_split_tool(Parallelogram({30, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    EXPECT_TRUE(FailedWith(split.compute(), 0xE012021F));
    EXPECT_TRUE(split.get_intersection_edges().empty());

    const QRxBODY cube = Cube();
    split.set_face_set({FaceAt(cube, {5, 5, 10})});
    split.set_wire_3d(true);
    // The first leg climbs the wall y = 0, which is not in the face set, and adds nothing. The
    // second crosses the top for 10 of its 15 units. The cut adds one face, three edges (itself
    // and two divided borders) and two vertices to the cube's 6, 12 and 8.
    split.set_split_tool(Polyline({{4, 0, 0}, {4, 0, 10}, {4, 15, 10}}));
    ASSERT_OK(split.compute());
    EXPECT_NEAR(total_length(split.get_intersection_edges()), 10, 1e-6);
    EXPECT_EQ(counts(cube), (Counts{7, 15, 10}));
}

TEST_F(CurvesOnFaces, Silhouettes) {
    const QRxBODY torus = Torus({0, 0, 0}, 10, 3), cylinder = Cylinder({0, 0, 0}, {0, 0, 20}, 10);
    const QRxBODY capsule =
        United(United(Cylinder({0, 0, 0}, {0, 0, 9}, 2), Sphere({0, 0, 0}, 2)), Sphere({0, 0, 9}, 2));
    const struct {
        QRxBODY body;
        GqGeVector3d direction;
        bool outermost, fixedOnly;
        // Along its axis the torus shows circles of radius 13 and 7, together 40 pi, of which the
        // outermost is 26 pi. The cylinder seen at a slant has two lines of 20 and half of each
        // rim, so 40 + 20 pi. Seen from the side, leaving out extrusion edges removes the rims and
        // keeps 40. The capsule has two lines of 9 and two half circles of radius 2, so 18 + 4 pi.
        double length;
    } cases[] = {
        {Sphere({1, 1, 1}, 10), {1, 2, 3}, false, false, 20 * pi},
        {torus, {0, 0, 1}, false, false, 40 * pi},
        {torus, {0, 0, 1}, true, false, 26 * pi},
        {Ellipsoid(), {0, 0, 1}, false, true, kEllipsoidEquator},
        {Cube(), {1, 2, 3}, false, true, 60},
        {cylinder, {1, 1, 1}, true, true, 40 + 20 * pi},
        {cylinder, {0, 1, 0}, true, false, 40 + 20 * pi},
        {cylinder, {0, 1, 0}, false, true, 40},
        {DrilledPlate(), {0, 0, 1}, false, false, 140 + 10 * pi},
        {DrilledPlate(), {0, 0, 1}, true, false, 140},
        {capsule, {0, 0, 1}, false, false, 4 * pi},
        {capsule, {0, 1, 0}, true, true, 18 + 4 * pi},
    };
    for (const auto& test : cases) {
        QRxSilhouetteCurve silhouette(test.body, test.direction, partition, nullptr);
        // Despite its name this call takes the option in; like the next one it has to come before
        // compute.
        silhouette.getOutermostResult(test.outermost);
        silhouette.excludeExtrusionEdges(test.fixedOnly);
        ObeVector<QRxEDGE> edges;
        ASSERT_OK(silhouette.compute(edges));
        // The pointer difference prints the index of the failing case.
        EXPECT_NEAR(total_length(edges), test.length, 1e-3) << &test - cases;
        if (test.body != torus) continue;
        ObeVector<QRxENTITY> progenitors;
        ASSERT_OK(silhouette.getProgenitorEntities(edges.front(), progenitors));
        EXPECT_THAT(progenitors, testing::ElementsAre(QRxENTITY(FaceAt(torus, {13, 0, 0}))));
    }
}

TEST_F(CurvesOnFaces, NormalProjections) {
    const QRxBODY ball = Sphere({0, 0, 0}, 5), ring = Circle({0, 0, 8}, {0, 0, 1}, 6);
    const QRxBODY line = Polyline({{-5, 15, 30}, {45, 15, 30}});
    const QRxBODY step = United(Cube(), Block({10, 0, 0}, {20, 10, 4}));
    const struct {
        QRxBODY body, wire;
        // A point on the face that should receive the projection. It decides between several
        // possible images, such as the near and the far side of the ball.
        std::optional<GqGePoint3d> help;
        double length, lowest;
        // The ring's points are 10 from the ball's centre, so the radius 5 halves them: radius 3
        // at z = 4, or z = -4 on the far side. On the plate 40 of the line's 50 units lie above it
        // and the hole takes 10, leaving 30 in two edges. On the step 9 units fall at z = 10 and 9
        // at z = 4. The tube's line spans a quarter turn at radius 2, so pi.
        int edges;
    } cases[] = {
        {ball, ring, GqGePoint3d(0, 0, 5), 6 * pi, 4, 1},
        {ball, ring, GqGePoint3d(0, 0, -5), 6 * pi, -4, 1},
        {Ellipsoid(), Circle({0, 0, 0}, {0, 0, 1}, 20), {}, kEllipsoidEquator, 0, 1},
        {DrilledPlate(), line, {}, 30, 10, 2},
        {DrilledPlate(), line, GqGePoint3d(3, 15, 0), 30, 0, 2},
        {step, Polyline({{1, 5, 20}, {19, 5, 20}}), {}, 18, 4, 2},
        {Tube({0, 0, 0}, {0, 0, 9}, 2), Polyline({{4, -4, 3}, {4, 4, 3}}), {}, pi, 3, 1},
    };
    for (auto test : cases) {
        QRxNormalProjection projection;
        projection.setPartition(partition);
        projection.setWireBody(test.wire);
        projection.setProjectionBody(test.body);
        if (test.help) {
            QRxFACE face = FaceAt(test.body, *test.help);
            projection.setFaceHelppoint(face, *test.help, nullptr);
        }
        ASSERT_OK(projection.compute());
        const QRxBODY image = projection.getProjection();
        EXPECT_TRUE(is_sound(image));
        EXPECT_NEAR(length(image), test.length, 1e-4);
        EXPECT_NEAR(bounds(image).low().z(), test.lowest, 1e-5);
        EXPECT_EQ(counts(image).edges, test.edges);
        if (test.body != ball) continue;
        QRxEDGE from;
        QRxFACE on;
        const QRxEDGE edge = EdgeAt(image, {3, 0, test.lowest});
        ASSERT_OK(projection.getProgenitorEdge(edge, from));
        ASSERT_OK(projection.getProgenitorFace(edge, on));
        EXPECT_EQ(from, EdgeAt(ring, {6, 0, 8}));
        EXPECT_EQ(on, FaceAt(ball, {5, 0, 0}));
        // The ring's own edge is an input and no part of the image, so it has no progenitor.
        EXPECT_TRUE(FailedWith(projection.getProgenitorEdge(EdgeAt(ring, {6, 0, 8}), from), 0xE01201BF));
    }
}

TEST_F(CurvesOnFaces, WiresOnFaces) {
    const QRxBODY cylinder = Cylinder({0, 0, -5}, {0, 0, 20}, 10), cube = Cube();
    const struct {
        QRxBODY body;
        std::vector<GqGePoint3d> points;
        bool periodic;
        // Empty where no wire can be made: the cube's top and bottom share no edge, and on the
        // plate the hole lies between the points. On the cylinder a quarter turn of 5 pi and a
        // rise of 10 give the hypotenuse. Across the cube's edge the unfolded path is 5 + 3 = 8 by
        // 6, hence 10.
        std::optional<double> length;
    } cases[] = {
        {cylinder, {{10, 0, 0}, {0, 10, 10}}, false, std::hypot(5 * pi, 10)},
        {cylinder, {{10, 0, 3}, {0, 10, 3}, {-10, 0, 3}, {0, -10, 3}}, true, 20 * pi},
        {cube, {{5, 2, 10}, {10, 8, 7}}, false, 10},
        {cube, {{5, 0, 4}, {10, 5, 4}, {5, 10, 4}, {0, 5, 4}}, true, 40},
        {cube, {{5, 5, 10}, {5, 5, 0}}, false, {}},
        {DrilledPlate(), {{5, 15, 10}, {35, 15, 10}}, false, {}},
    };
    for (const auto& test : cases) {
        ObeVector<QRxFACE> faces;
        std::vector<GqGePoint2d> points;
        for (const GqGePoint3d& point : test.points) {
            const FACE* face = xqrx::GetPointer(faces.emplace_back(FaceAt(test.body, point)));
            // The operation takes points in the parameters of their faces, so faces and points
            // must stay in step, one face for each point.
            points.push_back(GqGe::to_gqge(face->equation()->param(GqGe::to_kernel(point))));
        }
        RecordingTagManager tags(QRxTagManager::kSDKTracking);
        QRxWireOnFaces operation(faces, points, &tags);
        operation.SetPeriodic(test.periodic);
        QRxBODY wire;
        if (!test.length) {
            EXPECT_TRUE(FailedWith(operation.compute(wire), 0xE0120266));
            continue;
        }
        ASSERT_OK(operation.compute(wire));
        EXPECT_TRUE(is_sound(wire));
        EXPECT_NEAR(length(wire), *test.length, 1e-5);
        std::vector<void*> progenitors;
        operation.GetProgenitors(EdgeAt(wire, test.points.front()), progenitors);
        EXPECT_EQ(static_cast<Progenitor*>(progenitors.at(0))->entity, xqrx::GetPointer(faces.front()));

        // One point fewer than faces must be refused.
        points.pop_back();
        EXPECT_TRUE(FailedWith(QRxWireOnFaces(faces, points, nullptr).compute(wire), 0xE0120266));
    }
}

TEST_F(CurvesOnFaces, SweepsMeetInAWire) {
    QRxBODY circle = Circle({0, 0, 0}, {0, 0, 1}, 5), line = Polyline({{-8, 0, -8}, {8, 0, 8}});
    QRxBODY aside = Polyline({{20, 0, 0}, {30, 0, 5}}), cube = Block({-9, -9, 40}, {9, 9, 50}), result;
    QRxSweepIntersect operation;
    // The direction does not limit the sweep by its length: the curve found spans z from -5 to 5,
    // though the vector is 3 long. It is the ellipse of the cylinder with the plane z = x, with
    // half axes 5 and 7.07, so 38.202 long.
    operation.setSweep1(circle, {0, 0, 3}, false);
    operation.setSweep2(line, {0, 1, 0}, false);
    ASSERT_OK(operation.compute(result));
    EXPECT_NEAR(length(result), 38.202, 1e-3);
    EXPECT_TRUE(is_sound(result));
    // The circle must still be a bare wire, without the swept face on it.
    EXPECT_EQ(counts(circle).faces, 0);

    operation.setSweep2(aside, {0, 1, 0}, false);
    EXPECT_TRUE(FailedWith(operation.compute(result), 0xE01201BD));
    EXPECT_TRUE(result.IsNULL());

    QRxFACE top = FaceAt(cube, {0, 0, 50});
    // The body takes the place of the second sweep. The cylinder of radius 5 passes through its
    // bottom and top, giving two circles of 10 pi; naming the top face leaves one of them.
    operation.setBody2(cube);
    ASSERT_OK(operation.compute(result));
    EXPECT_NEAR(length(result), 20 * pi, 1e-6);
    operation.setFaceOfBody2(top);
    ASSERT_OK(operation.compute(result));
    EXPECT_NEAR(length(result), 10 * pi, 1e-6);
}

TEST_F(CurvesOnFaces, HitLinesGoOnAfterAFailureAndReportIt) {
    const QRxBODY lines = Polyline({{0, 0, 50}, {1, 0, 50}});
    GqGeCircArc3d arc(GqGePoint3d(5, 0, 0), GqGePoint3d(0, 5, 0), GqGePoint3d(-5, 0, 0));
    GqGeLineSeg3d segment(GqGePoint3d(0, 0, 9), GqGePoint3d(7, 0, 9));
    GqGeLine3d endless(GqGePoint3d(0, 0, 20), GqGeVector3d(1, 0, 0));
    QRxCosmeticHitLines operation(lines, {}, 0, 0, 0, false, {}, nullptr);
    EXPECT_TRUE(FailedWith(operation.compute({&arc, nullptr, &endless, &segment}), 0xE0120155));
    // The wire starts with length 1 and gains 10 from the arc, the distance between its ends, and
    // 7 from the segment. The null entry and the endless line add nothing, but they do not keep
    // the segment after them from being added.
    EXPECT_NEAR(length(lines), 18, 1e-9);
}

}  // namespace
}  // namespace test
