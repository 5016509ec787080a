/*
 * Fits curves to sampled polylines and checks the resulting kind, length and end conditions. A
 * fitter must first be given its points; type, tolerance and neighbouring curves can then be set
 * before computing. The result is read both as a kernel curve and as a geometry library curve. One
 * test covers the choice of curve type, the other the joins to neighbours and the reporting of
 * failure.
 */
#include <numbers>

#include "platform/gqge/arc3d.h"
#include "platform/gqge/line3d.h"
#include "platform/gqge/spline3d.h"
#include "platform/vek/geometry/curves.h"
#include "qrx/construction/curveFromPolyline.h"
#include "tests/support/model/modelTest.h"

namespace {

using Fitter = qrx::QRxCurveFromPolyline;
constexpr double kPi = std::numbers::pi;

// Takes 41 samples, with both ends t = 0 and t = 1 included.
GqGePolyline3d Sampled(GqGePoint3d (*point)(double)) {
    GqGePoint3dArray points;
    for (int i = 0; i <= 40; ++i) points.append(point(i / 40.0));
    return GqGePolyline3d(points);
}

// Sweeps 4 radians clockwise at radius 5, so the arc is 20 long and stays open.
GqGePoint3d OnArc(double t) { return {5 * std::cos(4 * t), -5 * std::sin(4 * t), 1}; }
GqGePoint3d OnWave(double t) { return {10 * t, std::sin(6 * t), 0}; }

using CurveFits = test::ModelTest;

TEST_F(CurveFits, FitsTheKindThatIsAskedForOrTheSimplest) {
    using VEK::curve_type;
    const struct {
        GqGePoint3d (*point)(double);
        std::optional<Fitter::EFitType> type;
        curve_type kind;
        double length;
    } cases[] = {
        {[](double t) { return GqGePoint3d(3 * t * t, 4 * t * t, 0); }, {}, curve_type::straight, 5},
        {OnArc, {}, curve_type::ellipse, 20},
        {OnArc, Fitter::kSpline, curve_type::intcurve, 20},
        {OnArc, Fitter::kCircle, curve_type::ellipse, 10 * kPi},
        {[](double t) { return GqGePoint3d(2 * std::cos(kPi * t), 1, std::sin(kPi * t)); }, Fitter::kEllipse,
         curve_type::ellipse, 4.844224},
        {[](double t) { return OnArc(t * kPi / 2); }, Fitter::kClosedSpline, curve_type::intcurve, 10 * kPi},
    };
    // Without a type the fitter picks the simplest kind that fits. Asking for a circle closes the
    // arc, so the length grows from 20 to 10π. Circles and ellipses share one kernel kind.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.length);
        Fitter fitter;
        ASSERT_TRUE(fitter.create(Sampled(row.point), nullptr, nullptr));
        if (row.type) fitter.setFitGeomType(*row.type);
        ASSERT_TRUE(fitter.compute(nullptr));
        double unused;
        EXPECT_EQ(fitter.getCurve(unused)->get_type(), row.kind);
        const std::unique_ptr<GqGeCurve3d> curve = fitter.makeCurve(nullptr);
        ASSERT_TRUE(curve);
        EXPECT_NEAR(curve->length(), row.length, 5e-3);
        // A closed result may begin anywhere, but an open one must begin at the first sample.
        EXPECT_TRUE(curve->isClosed() || curve->startPoint().isEqualTo(row.point(0), {1e-6, 1e-6}));
    }
}

TEST_F(CurveFits, MeetsItsNeighbours) {
    Fitter fitter;
    // Neighbours are refused until the points have been supplied.
    EXPECT_FALSE(fitter.setStart({}, true));
    ASSERT_TRUE(fitter.create(Sampled(OnWave), nullptr, nullptr));
    EXPECT_FALSE(fitter.setFitGeomType(static_cast<Fitter::EFitType>(7)));
    fitter.setSplineFitTol(0.05);
    // The arc about (-3, 4) ends at (0, 0), where the wave begins. Its direction there is (0.8,
    // 0.6), and its curvature is 1/5 towards the centre, (-0.12, 0.16). A smooth join must take
    // over both.
    ASSERT_TRUE(fitter.setStart(GqGeCircArc3d({-3, 4, 0}, {0, 0, 1}, {1, 0, 0}, 5, -2, std::atan2(-4, 3)),
                                false, Fitter::kJoinSmooth));
    ASSERT_TRUE(fitter.setEnd(GqGeLineSeg3d(GqGePoint3d(10, -5, 0), GqGePoint3d(10, 5, 0)), true,
                              Fitter::kJoinOnCurve));
    ASSERT_TRUE(fitter.compute(nullptr));
    double unused;
    const VEK::curve& curve = *fitter.getCurve(unused);
    EXPECT_TRUE(is_equal(curve.evaluate_tangent(curve.param_range().low()), {0.8, 0.6, 0}));
    EXPECT_TRUE(is_equal(curve.evaluate_curvature(curve.param_range().low()), {-0.12, 0.16, 0}));

    fitter.setFitGeomType(Fitter::kLine);
    outcome result;
    // A wave cannot be fitted by a line, so the call must return false and also put an error in
    // the result. It stands on the left so that it runs before the result is read.
    EXPECT_FALSE(fitter.compute(&result) || result.ok());
}

}  // namespace
