/*
 * Checks geometric queries on curves, surfaces, pcurves and spline copies of bodies, mostly
 * against values that can be worked out by hand. Bodies come from the shape helpers, a point picks
 * the face, and the query runs on that face or its equation. The curves and pcurve copies handed
 * out belong to the test, which deletes them. The last test stands apart, without the model
 * fixture: it covers the integer-keyed containers.
 */
#include "platform/gqge/arc3d.h"
#include "platform/gqge/nurbSurface.h"
#include "platform/gqge/plane.h"
#include "platform/gqge/spline3d.h"
#include "platform/vek/model/topology.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/evaluators.h"
#include "qrx/construction/kernelGeometry.h"
#include "qrx/queries/adjustedPcurves.h"
#include "qrx/queries/bodyForms.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/curveEquations.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/integerKeyed.h"
#include "qrx/queries/pcurves.h"
#include "qrx/queries/predicates.h"
#include "qrx/queries/splineCurves.h"
#include "qrx/queries/surfaceEquations.h"
#include "qrx/queries/surfaceRanges.h"
#include "qrx/queries/transientTags.h"
#include "qrx/session/conversions.h"
#include "qrx/session/dualCurrency.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

using namespace qrx;
using std::numbers::pi;
using Equations = ModelTest;

// The point selects the face, so it has to lie on it: (12, 0, 0) is on the outer equator of the
// torus with radii 10 and 2.
QRxsurface SurfaceAt(const QRxBODY& body, const GqGePoint3d& point) {
    return get_surface_equation(FaceAt(body, point));
}

TEST_F(Equations, CurvesMeasureAndStroke) {
    const GqGeEllipArc3d arc({}, {1, 0, 0}, {0, 1, 0}, 5, 3);
    const QRxcurve ellipse = make_curve(&arc);
    EXPECT_NEAR(qrx::length(ellipse, 0, 2 * pi), 25.526999, 1e-6);
    // Parameter 0 is the end of the long axis, where the curvature is 5 / 3² = 5/9 and points back
    // to the centre, hence the negative x.
    EXPECT_TRUE(eval_curvature(ellipse, 0) == GqGeVector3d(-5.0 / 9, 0, 0));
    EXPECT_EQ(continuity_level(ellipse), 3);
    delete_curve(ellipse);

    // Each segment spans one unit of parameter, so the curve runs from 0 to 2. The corner at 1
    // breaks the tangent, which gives level 0.
    const GqGePolyline3d corner({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    const QRxcurve kinked = make_curve(&corner);
    EXPECT_EQ(continuity_level(kinked), 0);
    ObeVector<GqGePoint3d> points(5);
    std::int32_t count = 0;
    get_strokes(kinked, 0.5, 9, 0.01, count, points);
    // From 0.5 on, the start, the corner and the end are enough. The vector began with five
    // elements, so back() being the end point shows that no unused ones are left behind it.
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(points.front() == GqGePoint3d(0.5, 0, 0) && points.back() == GqGePoint3d(1, 1, 0));

    QRxsplinecurve3d before, after;
    split_curve(get_bs3_curve(kinked), 0.5, before, after);
    EXPECT_TRUE(get_spline_param_range(before) == GqGeInterval(0, 0.5) &&
                get_spline_param_range(after) == GqGeInterval(0.5, 2));
    EXPECT_TRUE(subset_curve(after, GqGeInterval::boundedBelow(1)).IsNULL());
    delete_curve(before);
    delete_curve(after);
    delete_curve(kinked);
}

TEST_F(Equations, SurfacesMeasureAndDraw) {
    QRxsurface torus = SurfaceAt(Torus({}, 10, 2), {12, 0, 0});
    QRxsurface cylinder = SurfaceAt(Cylinder({}, {0, 0, 4}, 3), {3, 0, 1});
    QRxsurface sphere = SurfaceAt(Sphere({}, 2), {2, 0, 0});
    double area = 0, achieved = 0;
    ASSERT_TRUE(surface_area(torus, 1e-6, area, achieved));
    // The area of a torus is 4π² · 10 · 2 = 80π². The cylinder's equation has no ends, unlike the
    // body it came from, so no area can be given for it.
    EXPECT_NEAR(area, 80 * pi * pi, 1e-6);
    EXPECT_FALSE(surface_area(cylinder, 1e-6, area, achieved));

    GqGePoint3d low, high;
    surface_bound(torus, low, high);
    EXPECT_TRUE(high == GqGePoint3d(12, 12, 2));
    surface_bound(cylinder, low, high);
    EXPECT_TRUE(low == GqGePoint3d(1, 1, 1));
    EXPECT_TRUE(legacy_is_surface_singular(sphere, true, pi / 2));
    EXPECT_FALSE(legacy_is_surface_singular(sphere, false, pi));

    GqGeInterval u, v;
    EXPECT_FALSE(sphere_uv_range(torus, u, v));
    // A cylinder is accepted as a cone here. The box reaches up to z = 3, so the line at the upper
    // end of u lies there or above; four steps give five points, the last repeating the first.
    ASSERT_TRUE(cone_uv_range(cylinder, {{-5, -5, 1}, {5, 5, 3}}, u, v));
    GqGePoint3dArray ring;
    ASSERT_TRUE(cone_uv_param_line(cylinder, true, u.upperBound(), 4, v, ring));
    EXPECT_EQ(ring.length(), 5);
    EXPECT_TRUE(ring[0] == ring[4] && ring[1].z >= 3);
}

TEST_F(Equations, TangentPlaneOfADome) {
    std::vector<GqGePoint3d> points;
    // Integer division makes i / 3 and i % 3 the row and column of a 3 by 3 grid, of which only
    // the middle point is raised.
    for (int i = 0; i < 9; ++i) points.emplace_back(i / 3, i % 3, i == 4 ? 4 : 0);
    const GqGeKnotVector knots(GqGeDoubleArray{0, 0, 0, 1, 1, 1});
    GqGeNurbSurface dome(2, 2, GqGe::kOpen, GqGe::kOpen, 3, 3, points.data(), nullptr, knots, knots);
    GqGePlane plane;
    // The vector is matched with the surface normal. The dome is the graph of 16u(1-u)v(1-v) over
    // x = 2u, y = 2v, so a normal leaning by 0.3 and 0.1 occurs on it, but a horizontal one
    // cannot.
    EXPECT_TRUE(VectorParallelTangent({0.3, 0.1, 1}, &dome, plane));
    EXPECT_FALSE(VectorParallelTangent({1, 0, 0}, &dome, plane));
}

TEST_F(Equations, PcurvesJoinUpAndFollowTheirCoedges) {
    const QRxBODY notched = Subtracted(Cylinder({}, {0, 0, 4}, 3), Block({-5, -1, 3}, {5, 1, 5}));
    QRxBODY spline;
    ASSERT_TRUE(get_spline_body(Subtracted(Cylinder({}, {0, 0, 10}, 3), Cylinder({-5, 1, 5}, {5, 1, 5}, 1.5)),
                                &spline, partition));
    // A window spans the face once, plus 1% at each end: a turn of a whole rim, not one turn for each rim.
    const double turn = 2 * pi * 1.02;
    const struct {
        QRxFACE face;
        bool closed;
        std::optional<VEK::par_vec> window = {};
    } cases[] = {
        {FaceAt(Cylinder({}, {0, 0, 9}, 4), {4, 0, 1}), false, VEK::par_vec(9 * 1.02, turn)},
        {FaceAt(Subtracted(Cylinder({}, {0, 0, 9}, 4), Cylinder({0, -9, 4}, {0, 9, 4}, 1)), {4, 0, 1}), false,
         VEK::par_vec(9 * 1.02, turn)},
        {FaceAt(spline, {3, 0, 1}), false},
        {FaceAt(notched, {3, 0, 1}), false},
        {FaceAt(DrilledPlate(), {1, 1, 10}), true},
        {FaceAt(Cone({}, {0, 0, 4}, 3, 0), {1.5, 0, 2}), false},
        {FaceAt(Subtracted(Sphere({}, 5), Cylinder({-9, 0, 1}, {0, 0, 1}, 2)), {5, 0, 0}), true},
        {FaceAt(Intersected(Sphere({}, 5), Cube()), {3, 0.1, std::sqrt(15.99)}), true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        std::vector<LoopAndPCurves> loops;
        GqGePoint2d low, high;
        bool closed = false;
        ASSERT_TRUE(get_adjusted_pcurves(row.face, loops, low, high, &closed, nullptr));
        EXPECT_EQ(closed, row.closed);
        if (row.window) {
            EXPECT_NEAR(high.x - low.x, row.window->du, 1e-9);
            EXPECT_NEAR(high.y - low.y, row.window->dv, 1e-9);
        }
        for (const LoopAndPCurves& loop : loops) {
            for (std::size_t i = 0; i < loop.coedges.size(); ++i) {
                // Pcurves match the coedges by index, and a null one stands exactly where the edge
                // has no curve.
                ASSERT_EQ(loop.pcurves[i].IsNULL(), !loop.coedges[i]->edge()->equation());
                if (loop.pcurves[i].IsNULL()) continue;
                // At 0.3 of the range a pcurve running against its coedge would give another
                // point; the middle would hide that.
                const double t = loop.coedges[i]->param_range().interpolate(0.3);
                GqGePoint2d uv;
                pcurve_point_from_param(loop.pcurves[i], t, uv);
                EXPECT_LT(face_position(row.face, uv)
                              .distanceTo(coedge_param_position(xqrx::MakeCurrency(loop.coedges[i]), t)),
                          1e-5);
                EXPECT_TRUE(VEK::par_box(to_kernel(low), to_kernel(high)).contains(to_kernel(uv), 1e-6));
                double found = 0;
                pcurve_param_from_point(loop.pcurves[i], uv, nullptr, &found, nullptr);
                EXPECT_NEAR(found, t, 1e-6);
                delete_pcurve_copy(loop.pcurves[i]);
            }
        }
    }
}

TEST_F(Equations, SplineBodiesKeepTheirShapeAndTags) {
    const QRxBODY bodies[] = {DrilledPlate(), HollowCube(), Torus({}, 10, 2), Cone({}, {0, 0, 4}, 3, 0),
                              Intersected(Sphere({}, 5), Cube())};
    for (const QRxBODY& body : bodies) {
        SCOPED_TRACE(&body - bodies);
        AttachTransientTagToEntity(faces_of(body).back(), 42, true);
        QRxBODY spline;
        ASSERT_TRUE(get_spline_body(body, &spline, partition));
        EXPECT_TRUE(is_solid_of(spline, volume(body)));
        std::int32_t tag = 0;
        // The tag went onto the last face of the source, so this lookup relies on the copy listing
        // its faces in the same order.
        EXPECT_TRUE(FindEntityTag(QRxENTITY(faces_of(spline).back()), tag) && tag == 42);
        for (const QRxFACE& face : faces_of(spline)) EXPECT_TRUE(is_SplineFace(face));
        for (const QRxEDGE& edge : edges_of(spline))
            EXPECT_FALSE(is_LinearEdge(edge) || is_EllipticalEdge(edge));
        EXPECT_TRUE(is_sound(Subtracted(spline, Block({-20, -20, -20}, {50, 50, 1}))));
    }
    QRxBODY sheet;
    ASSERT_TRUE(get_spline_body(FaceAt(bodies[0], {25, 15, 5}), &sheet, false, false, partition));
    EXPECT_NEAR(area(sheet), 100 * pi, 1e-6);
}

TEST(IntegerKeyed, MissingKeysAreNeverInserted) {
    QRxIntegerKeyFixedSizeMap<std::uint32_t> map;
    // Reading a missing key throws and leaves the map unchanged, unlike std::map, whose operator[]
    // inserts it.
    EXPECT_THROW(map[3], std::out_of_range);
    EXPECT_FALSE(map.IsValueValid(3));

    QRxIntegerKeyFixedSizeVector<std::uint64_t> slots(2);
    // Two slots take keys 0 and 1, and key 2 is refused rather than growing the vector. A copy has
    // its own values, so writing to it leaves the source unset.
    EXPECT_FALSE(slots.SetValue(2, 7));
    auto copy = slots;
    EXPECT_TRUE(copy.SetValue(1, 7) && copy[1] == 7 && !slots.IsValueValid(1));
}

}  // namespace
}  // namespace test
