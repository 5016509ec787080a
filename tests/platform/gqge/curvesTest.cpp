/*
 * Checks the geometry library's curves, surfaces and intersections against values that can be
 * worked out by hand. Most tests run one set of checks over a table of shapes, so that analytic
 * and spline forms must give the same answers. Several go on to transform the shape and check it
 * again.
 */
#include <numbers>

#include <gtest/gtest.h>

#include "platform/gqge/axialSurfaces.h"
#include "platform/gqge/curve2d.h"
#include "platform/gqge/intersection.h"
#include "platform/gqge/nurbSurface.h"
#include "platform/gqge/plane.h"

namespace {

using std::numbers::pi;
using Point = GqGePoint3d;
using Vector = GqGeVector3d;

const Vector kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);
// Reaches x = ±5 and y = ±3 in the plane z = 0; the intersection tests below rely on these
// extremes.
const GqGeEllipArc3d kEllipse({}, kX, kY, 5, 3);

/// z = x y over [0, 2] x [0, 2].
GqGeNurbSurface saddle() {
    // The second parameter runs fastest, along y. At (u, v) the point is (2u, 2v, 4uv), so z is
    // the product of x and y.
    const Point corners[] = {{0, 0, 0}, {0, 2, 0}, {2, 0, 0}, {2, 2, 4}};
    const GqGeKnotVector knots(GqGeDoubleArray{0, 0, 1, 1});
    return {1, 1, GqGe::kOpen, GqGe::kOpen, 2, 2, corners, nullptr, knots, knots};
}

TEST(Curve, MeasuresInvertsAndReverses) {
    GqGeNurbCurve3d acrossSeam(GqGeCircArc3d({}, kZ, 2));
    const double period = acrossSeam.makePeriodic().period();
    // Runs from half a period to one and a half, a full turn across the seam, so the length is
    // still 4 pi for radius 2.
    ASSERT_TRUE(acrossSeam.setInterval({period / 2, period * 1.5}));
    // The three-point arc goes from angle 0 through pi to 3 pi / 2, three quarters of a circle of
    // radius 2, hence 3 pi. The half ellipse has its axes swapped but traces the same shape as
    // `kEllipse`, hence half its length.
    const struct {
        std::unique_ptr<GqGeCurve3d> curve;
        double length;
    } cases[] = {
        {GqGeLineSeg3d(Point(1, 1, 1), Point(4, 5, 1)).copy(), 5},
        {GqGeCircArc3d(Point(2, 0, 0), Point(-2, 0, 0), Point(0, -2, 0)).copy(), 3 * pi},
        {kEllipse.copy(), 25.526998863398},
        {GqGeNurbCurve3d(kEllipse).copy(), 25.526998863398},
        {GqGeNurbCurve3d(GqGeEllipArc3d({}, kY, kX, 3, 5, 0, pi)).copy(), 25.526998863398 / 2},
        {acrossSeam.copy(), 4 * pi},
        {acrossSeam.makeNonPeriodic().copy(), 4 * pi},
        {GqGePolyline3d({{0, 0, 0}, {1, 0, 0}, {1, 3, 0}}).copy(), 4},
    };
    for (const auto& [curve, length] : cases) {
        SCOPED_TRACE(curve->type());
        EXPECT_NEAR(curve->length(), length, 1e-9);
        const double start = curve->interval().lowerBound();
        const double param = curve->paramAtLength(start, 0.7 * length);
        EXPECT_NEAR(curve->length(start, param), 0.7 * length, 1e-9);
        const Point point = curve->evalPoint(param);
        // These curves all lie in planes of constant z, so moving the point along z leaves its
        // nearest curve point unchanged.
        EXPECT_NEAR(curve->paramOf(point + kZ), param, 1e-9);
        EXPECT_EQ(curve->reverseParam().evalPoint(-param), point);

        // The mirror changes handedness and the scaling doubles lengths, while `point` was taken
        // beforehand and must land on the moved curve.
        const GqGeMatrix3d map =
            GqGeMatrix3d::mirroring(GqGePlane({1, 0, 0}, Vector(1, 2, 3))) * GqGeMatrix3d::scaling(2);
        curve->transformBy(map);
        EXPECT_NEAR(curve->length(), 2 * length, 1e-9);
        EXPECT_TRUE(curve->isOn(map * point));
    }
}

TEST(Curve, BoxIsTight) {
    // With axes at 45 degrees, the half width in x is sqrt(25/2 + 9/2) = sqrt(17), and the same in
    // y.
    const BBox box = GqGeEllipArc3d({}, Vector(1, 1, 0), Vector(-1, 1, 0), 5, 3).orthoBoundBlock().box();
    EXPECT_EQ(box.maximum, Point(std::sqrt(17.0), std::sqrt(17.0), 0));
}

TEST(Spline, InterpolatesAndRefusesBadData) {
    // Equal first and last points make the curve periodic, and the doubled (1, 1, 0) gives a chord
    // of zero length that interpolation has to survive.
    const GqGePoint3dArray points{{0, 0, 0}, {1, 1, 0}, {1, 1, 0}, {2, 0, 1}, {1, -1, 0}, {0, 0, 0}};
    const GqGeNurbCurve3d curve(points);
    EXPECT_TRUE(curve.isPeriodic());
    for (const Point& point : points) EXPECT_TRUE(curve.isOn(point));

    EXPECT_TRUE(GqGeNurbCurve3d(GqGePoint3dArray{{1, 1, 0}, {1, 1, 0}}).isDegenerate());
    // Six control points of degree 3 need 6 + 3 + 1 = 10 knots, not four, so the curve stays
    // empty.
    EXPECT_EQ(GqGeNurbCurve3d(3, GqGeKnotVector(GqGeDoubleArray{0, 0, 1, 1}), points).numControlPoints(), 0);
}

TEST(Surface, InvertsAlongItsNormal) {
    const std::unique_ptr<GqGeSurface> surfaces[] = {GqGePlane({1, 2, 3}, Vector(1, 1, 1)).copy(),
                                                     GqGeCylinder(3, {1, 2, 3}, kY).copy(),
                                                     GqGeCone(-0.8, 0.6, {}, 3, kZ, kX).copy(),
                                                     GqGeEllipCone(0.8, 0.6, 5, 3, {}, kZ, kY).copy(),
                                                     GqGeSphere(-2, {1, 2, 3}).copy(),
                                                     GqGeTorus(10, 2, {}, kX).copy(),
                                                     saddle().copy()};
    const GqGePoint2d param(0.3, 0.8);
    for (const auto& surface : surfaces) {
        // A small step along the normal keeps the same nearest point, so the inversion must return
        // the parameters it started from.
        const Point off = surface->evalPoint(param) + surface->normalAt(param) * 0.1;
        EXPECT_EQ(surface->paramOf(off), param) << surface->type();
        const GqGeMatrix3d mirror = GqGeMatrix3d::mirroring(GqGePlane({}, kX));
        // Taken before `transformBy` changes the surface in place. The parameters are then looked
        // up again from the mirrored point, since the mirrored surface may be parametrised
        // differently; an angle of zero also requires that the normal keeps its side.
        const Vector normal = surface->normalAt(param);
        surface->transformBy(mirror);
        EXPECT_NEAR(surface->normalAt(surface->paramOf(mirror * off)).angleTo(mirror * normal), 0, 1e-6);
    }
}

TEST(Intersection, CurveWithSurface) {
    const GqGeLine3d xAxis;
    // Tangent contacts count once: the torus raised by 2 touches the x axis at ±10. A curve lying
    // in the surface, as on the cylinder or in the plane z = 0, gives no points. The line x = 1
    // meets the cone only at z = -1, not on the other side of its apex. Points are compared in
    // order along the curve, so (5, 0, 0) precedes (-5, 0, 0) on the ellipse.
    const struct {
        const GqGeCurve3d& curve;
        const GqGeSurface& surface;
        std::vector<Point> points;
    } cases[] = {
        {xAxis, GqGeTorus(10, 2, {}, kZ), {{-12, 0, 0}, {-8, 0, 0}, {8, 0, 0}, {12, 0, 0}}},
        {xAxis, GqGeTorus(10, 2, {0, 0, 2}, kZ), {{-10, 0, 0}, {10, 0, 0}}},
        {xAxis, GqGeSphere(2, {7, 2, 0}), {{7, 0, 0}}},
        {xAxis, GqGeCylinder(2, {0, 2, 0}, kX), {}},
        {xAxis, GqGeEllipCone(0.8, 0.6, 5, 3, {}, kZ, kY), {{-3, 0, 0}, {3, 0, 0}}},
        {GqGeLine3d(Point(1, 0, 0), kZ), GqGeCone(1, 1, {}, 2, kZ, kX), {{1, 0, -1}}},
        {kEllipse, GqGePlane({}, kY), {{5, 0, 0}, {-5, 0, 0}}},
        {kEllipse, GqGePlane({0, 3, 0}, kY), {{0, 3, 0}}},
        {kEllipse, GqGePlane(), {}},
        {GqGeLine3d(Point(1, 1.5, 0), kZ), saddle(), {{1, 1.5, 1.5}}},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(GqGeCurveSurfInt(row.curve, row.surface).points(), row.points) << "row " << &row - cases;
    }
}

TEST(Intersection, CurveWithCurve) {
    using Points = std::vector<Point>;
    EXPECT_EQ(GqGeCurveCurveInt3d(GqGeLine3d(), kEllipse).points(), (Points{{-5, 0, 0}, {5, 0, 0}}));
    EXPECT_EQ(GqGeCurveCurveInt3d(GqGeLine3d(Point(0, 3, 0), kX), kEllipse).points(), (Points{{0, 3, 0}}));
    // Radius 4 lies between the half axes 3 and 5, so the circle crosses once in each quadrant;
    // raised to z = 1 it misses the ellipse altogether.
    EXPECT_EQ(GqGeCurveCurveInt3d(GqGeCircArc3d({}, kZ, 4), GqGeNurbCurve3d(kEllipse)).numIntPoints(), 4);
    EXPECT_EQ(GqGeCurveCurveInt3d(GqGeCircArc3d({0, 0, 1}, kZ, 4), kEllipse).numIntPoints(), 0);
}

}  // namespace
