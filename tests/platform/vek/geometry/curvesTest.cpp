/*
 * Checks the kernel's curves, B-splines and parameter-space curves against values that can be
 * found another way: difference quotients, sums of chords and small examples worked by hand. The
 * general tests run over the shared samples within an inner part of their range, while the special
 * cases build their own curves. Because the samples are shared and constant, a test that limits,
 * negates or moves a curve does so on a copy.
 */
#include "platform/vek/geometry/coincidence.h"
#include "platform/vek/geometry/pcurve.h"
#include "tests/platform/vek/geometry/samples.h"

namespace VEK {
namespace {

TEST(Curves, DerivativesInversionAndLengthAgreeWithThePoints) {
    for (const auto& [name, path] : sample_curves()) {
        SCOPED_TRACE(name);
        const interval part = inner_part(path->param_range());
        const double t = part.interpolate(0.37);
        constexpr double kStep = 1e-5;
        // Central differences: the error falls with the square of the step, so 1e-5 leaves room
        // within the tolerance of 1e-6.
        EXPECT_TRUE(near(path->derivative(t),
                         (path->evaluate(t + kStep) - path->evaluate(t - kStep)) / (2 * kStep), 1e-6));
        EXPECT_TRUE(near(path->derivative(t, 2),
                         (path->derivative(t + kStep) - path->derivative(t - kStep)) / (2 * kStep), 1e-6));
        // The point is moved 0.1 off the curve at a right angle to the tangent, so its nearest
        // point on the curve is still the one at t.
        EXPECT_NEAR(path->param(path->evaluate(t) + any_perpendicular(path->derivative(t)) * 0.1), t, 1e-9);

        // Chords fall short of the arc, but by little. The circle of radius 5 is followed over
        // half a turn, so a chord spans pi / 2000 and the total is short by about 1.6e-6, within
        // the 1e-5 allowed below.
        const int chords = 2000;
        double length = 0;
        box bounds(path->evaluate(part.low()));
        for (int i = 1; i <= chords; ++i) {
            const position point = path->evaluate(part.interpolate(1.0 * i / chords));
            length += distance(point, path->evaluate(part.interpolate((i - 1.0) / chords)));
            bounds |= point;
        }
        EXPECT_NEAR(path->length(part.low(), part.high()), length, 1e-5);
        // Measured backwards from the high end, so both calls must agree on the sign of a length.
        EXPECT_NEAR(path->length_param(part.high(), path->length(part.high(), t)), t, 1e-9);
        EXPECT_TRUE(near(path->bound(part).low(), bounds.low(), 1e-5));
        EXPECT_TRUE(near(path->bound(part).high(), bounds.high(), 1e-5));
    }
}

TEST(Curves, LimitsFollowNegationAndTransforms) {
    for (const auto& [name, path] : sample_curves()) {
        for (const transf& map : sample_maps()) {
            SCOPED_TRACE(name);
            const interval part = inner_part(path->param_range());
            const std::unique_ptr<curve> moved = path->make_copy();
            moved->limit(part);
            moved->negate();
            // Has to come before the map is applied, since afterwards the curve lies elsewhere and
            // no longer coincides with the original.
            EXPECT_EQ(compare_curves(*moved, *path), coincidence::opposite_sense);
            *moved *= map;
            EXPECT_FALSE(moved->periodic());
            EXPECT_EQ(compare_curves(*moved, *path), coincidence::none);
            // Negation swaps the ends, so the low end of the copy is the image of the part's high
            // end.
            EXPECT_TRUE(near(moved->evaluate(moved->param_range().low()), path->evaluate(part.high()) * map));
            EXPECT_TRUE(near(moved->evaluate(moved->param_range().mid()), path->evaluate(part.mid()) * map));
        }
    }
}

TEST(Curves, AGuessChoosesTheTurnOrTheEnd) {
    const ellipse circle({}, z_axis, {2, 0, 0});
    EXPECT_NEAR(circle.param({0, -2, 0}), -kPi / 2, 1e-12);
    // The angles -pi / 2 and 3 pi / 2 name the same point. The guess of 5 is nearer to 4.71 than
    // to -1.57.
    EXPECT_NEAR(circle.param({0, -2, 0}, 5), 1.5 * kPi, 1e-12);

    const position corners[] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 0, 0}};
    const intcurve triangle(*bs3_curve::make(1, corners, {}, std::vector<double>{0, 1, 2, 3}));
    EXPECT_TRUE(triangle.closed() && !triangle.periodic());
    // The origin is both the start and the end of the triangle, so the guess decides between 0 and
    // 3.
    EXPECT_EQ(triangle.param({}, 0.2), 0);
    EXPECT_EQ(triangle.param({}, 2.9), 3);
    EXPECT_EQ(triangle.geometric_discontinuities(1), (std::vector<double>{1, 2}));
    EXPECT_EQ(intcurve(twisted_spline()).geometric_discontinuities(3), std::vector<double>{1});

    double reached = 0;
    // From the corner at parameter 1 there remain sides of 3 and 5. The request for 100 therefore
    // stops at the end and reports the 8 that was reached.
    EXPECT_EQ(triangle.length_param(1, 100, &reached), 3);
    EXPECT_NEAR(reached, 8, 1e-12);
}

TEST(BSplines, ReportAClampedDefinitionThatRebuildsThem) {
    const bs3_curve closed = closed_spline();
    EXPECT_TRUE(closed.periodic() && closed.closed());
    EXPECT_EQ(closed.param_range(), interval(3, 7));
    const auto rebuilt = bs3_curve::make(3, closed.control_points(), closed.weights(), closed.knots());
    ASSERT_TRUE(rebuilt);
    // The period is 7 - 3 = 4, so 8.3 on the closed curve is the same point as 4.3 on the rebuilt
    // one.
    EXPECT_TRUE(near(rebuilt->evaluate(4.3), closed.evaluate(8.3)));

    const auto overTheSeam = closed.subset({6, 8.5});
    ASSERT_TRUE(overTheSeam);
    EXPECT_TRUE(near(overTheSeam->evaluate(8), closed.evaluate(4)));

    bs3_curve rest = twisted_spline();
    // Parameter 2 is the end of the range, so there is nothing to split off. The next split
    // returns the front piece and leaves the rest in place.
    EXPECT_FALSE(rest.split(2));
    EXPECT_EQ(rest.split(0.5)->param_range(), interval(0, 0.5));
    EXPECT_EQ(rest.param_range(), interval(0.5, 2));
}

TEST(BSplines, RefuseBadData) {
    const position points[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
    const auto make = [&](int degree, std::vector<double> weights, std::vector<double> knots) {
        return bs3_curve::make(degree, points, weights, knots).has_value();
    };
    // Three points of degree 2 need 3 + 2 + 1 = 6 knots. The refusals below vary this: a zero
    // weight, too few weights, too few knots, descending knots, and a degree of 3 that three
    // points can't carry though its 7 knots would fit.
    EXPECT_TRUE(make(2, {1, 2, 1}, {0, 0, 0, 1, 1, 1}));
    EXPECT_FALSE(make(2, {1, 0, 1}, {0, 0, 0, 1, 1, 1}));
    EXPECT_FALSE(make(2, {1, 1}, {0, 0, 0, 1, 1, 1}));
    EXPECT_FALSE(make(2, {}, {0, 0, 0, 1, 1}));
    EXPECT_FALSE(make(2, {}, {1, 1, 1, 0, 0, 0}));
    EXPECT_FALSE(make(3, {}, {0, 0, 0, 0, 1, 1, 1}));
}

TEST(Pcurves, ApplyTheirSenseAndOffset) {
    const par_pos points[] = {{0, 0}, {4, 1}};
    pcurve trace(*bs2_curve::make(1, points, {}, std::vector<double>{0, 0, 2, 2}),
                 cone({}, z_axis, {1, 0, 0}), true);
    trace.shift({0, 2 * kPi});
    // Reversal negates the parameter, so 0 to 2 becomes -2 to 0. Parameter -1 is then the spline's
    // 1, at (2, 0.5) before the shift, and the rate of 4 / 2 in u turns into -2.
    EXPECT_EQ(trace.param_range(), interval(-2, 0));
    EXPECT_NEAR(trace.param({2, 0.5 + 2 * kPi}), -1, 1e-12);
    EXPECT_NEAR(trace.derivative(-1).du, -2, 1e-12);
    EXPECT_NEAR(trace.param_on_surface({1, 0, 0}, 0).v, 2 * kPi, 1e-12);
}

}  // namespace
}  // namespace VEK
