/*
 * Supplies the curves, surfaces and maps that the geometry tests loop over, along with a tolerant
 * comparison that prints both values when it fails. The samples mix analytic shapes, most of them
 * tilted and off the origin, with small splines, so that an error hidden by a standard frame can
 * show. Tests usually pick their parameters through the inner part of a range, which keeps them
 * off poles, apexes and ends.
 */
#pragma once

#include <gtest/gtest.h>

#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/math/transf.h"

namespace VEK {

inline constexpr double kPi = std::numbers::pi;

// Works for types that have is_equal and x, y and z, such as positions and vectors. The default
// tolerance is absolute, so derivatives taken by differences need a wider one.
template <class Value>
testing::AssertionResult near(const Value& actual, const Value& expected, double tolerance = 1e-9) {
    if (is_equal(actual, expected, tolerance)) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << actual.x() << ", " << actual.y() << ", " << actual.z() << ") is not (" << expected.x()
           << ", " << expected.y() << ", " << expected.z() << ")";
}

/// A twisted cubic of two spans.
inline bs3_curve twisted_spline() {
    const position points[] = {{0, 0, 0}, {1, 2, 0}, {3, 3, 1}, {5, 0, 2}, {7, 1, 0}};
    // The inner knot 1 is single, so the second derivative is continuous there and the third
    // jumps. The result of make is dereferenced unchecked, so an edit must keep 5 + 3 + 1 = 9
    // knots.
    return *bs3_curve::make(3, points, {}, std::vector<double>{0, 0, 0, 0, 1, 2, 2, 2, 2});
}

/// A closed uniform cubic, given unclamped.
inline bs3_curve closed_spline() {
    // The last three points repeat the first three, as many as the degree, which joins the curve
    // smoothly to itself. With these knots the range is 3 to 7.
    const position points[] = {{2, 0, 0}, {0, 3, 1}, {-2, 0, 0}, {0, -1, 0},
                               {2, 0, 0}, {0, 3, 1}, {-2, 0, 0}};
    return *bs3_curve::make(3, points, {}, std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
}

inline bs3_surface wavy_patch() {
    std::vector<position> points;
    for (int i = 0; i < 4; ++i) {
        // The second index runs fastest, which is the order the grid of 4 by 3 is passed in. For i
        // = 1 and j = 2 the point is (3, 8, 1.6).
        for (int j = 0; j < 3; ++j) points.emplace_back(3 * i, 4 * j, (i + j) % 2 + 0.3 * i * j);
    }
    return *bs3_surface::make(2, 4, 2, 3, points, {}, std::vector<double>{0, 0, 0, 1, 2, 2, 2},
                              std::vector<double>{0, 0, 0, 1, 1, 1});
}

template <class Equation>
struct Sample {
    const char* name;
    // Constant and shared, so a test that wants to change the equation must copy it first.
    std::shared_ptr<const Equation> equation;
};

inline std::vector<Sample<curve>> sample_curves() {
    const unit_vector tilt(0, 3, 4);
    return {
        {"line", straight({1, 2, 3}, tilt, 2).make_copy()},
        {"circle", ellipse({1, 2, 3}, tilt, {5, 0, 0}).make_copy()},
        {"flat ellipse", ellipse({1, 2, 3}, tilt, {5, 0, 0}, 0.4).make_copy()},
        {"tall ellipse", ellipse({1, 2, 3}, tilt, {2, 0, 0}, 3).make_copy()},
        {"spline", intcurve(twisted_spline()).make_copy()},
        {"reversed spline", intcurve(twisted_spline(), true).make_copy()},
        {"periodic spline", intcurve(closed_spline()).make_copy()},
    };
}

/// Each in both senses.
inline std::vector<Sample<surface>> sample_surfaces() {
    const position centre(1, 2, 3);
    const unit_vector tilt(0, 3, 4);
    std::vector<Sample<surface>> samples = {
        {"plane", plane(centre, tilt).make_copy()},
        {"cylinder", cone(centre, tilt, {3, 0, 0}).make_copy()},
        {"elliptical cylinder", cone(centre, tilt, {3, 0, 0}, 0.5).make_copy()},
        {"widening cone", cone(centre, tilt, {3, 0, 0}, 1, 0.4).make_copy()},
        {"narrowing elliptical cone", cone(centre, tilt, {3, 0, 0}, 0.6, -0.3).make_copy()},
        {"sphere", sphere(centre, 4, tilt, x_axis).make_copy()},
        {"doughnut", torus(centre, tilt, 10, 2, x_axis).make_copy()},
        {"apple", torus(centre, tilt, 2, 3, x_axis).make_copy()},
        {"lemon", torus(centre, tilt, -2, 5, x_axis).make_copy()},
        {"spline", spline(wavy_patch()).make_copy()},
    };
    // Loops over a copy, because push_back may reallocate the vector and invalidate the iterators
    // of a loop over it.
    for (Sample<surface> sample : std::vector(samples)) {
        std::unique_ptr<surface> negated = sample.equation->make_copy();
        negated->negate();
        samples.push_back({sample.name, std::move(negated)});
    }
    return samples;
}

/// A part of a range, of which the ends are regular.
inline interval inner_part(const interval& range) {
    // Lopsided on purpose in effect: a range of 0 to 2 gives 0.4 to 1.4, so its middle, 0.9, is
    // not the middle of the whole.
    return range.bounded() ? interval(range.interpolate(0.2), range.interpolate(0.7)) : interval(-0.4, 0.7);
}

inline std::vector<transf> sample_maps() {
    // Points are multiplied from the left, so the rotation acts before the translation. The first
    // three maps are similarities, the third also flips handedness, and the last stretches the
    // axes unequally.
    const transf motion = rotate_transf(0.7, {1, 2, 2}) * translate_transf({4, -5, 6});
    return {motion, motion * scale_transf(2.5), motion * reflect_transf(x_axis),
            motion * scale_transf(1, 2, 3)};
}

}  // namespace VEK
