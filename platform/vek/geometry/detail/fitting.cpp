/*
 * Fits straight lines, planes, circles and ellipses to a list of points, and gives a result only
 * when all the points lie on it within the tolerance. The fits start from the same three widely
 * spaced points. The circle fit takes its normal, and so its direction, from the plane fit, and
 * the ellipse fit tries a circle before it solves for a general conic. The list must not be empty,
 * since the first point is read unchecked.
 */
#include "platform/vek/geometry/detail/fitting.h"

#include <algorithm>
#include <cmath>

#include <math_SVD.hxx>

namespace VEK::detail {
namespace {

template <class Measure>
position farthest(std::span<const position> points, Measure measure) {
    // Of equally far points the first wins, so that repeated calls on the same list choose the
    // same triangle.
    return *std::ranges::max_element(points, {}, measure);
}

/// Three of the points that span as large a triangle as is cheaply found; the first is the first point.
std::array<position, 3> spread_triangle(std::span<const position> points) {
    const position a = points.front();
    const position b = farthest(points, [&](const position& p) { return distance(p, a); });
    // The cross product's length is the distance from the line ab times the fixed length of ab, so
    // it ranks points by their distance from that line.
    return {a, b, farthest(points, [&](const position& p) { return cross(p - a, b - a).len(); })};
}

template <class Curve>
std::optional<Curve> if_through(const Curve& candidate, std::span<const position> points, double tolerance) {
    const auto on = [&](const position& p) { return candidate.test_point_tol(p, tolerance); };
    return std::ranges::all_of(points, on) ? std::optional(candidate) : std::nullopt;
}

}  // namespace

std::optional<straight> fit_line(std::span<const position> points, double tolerance) {
    const auto [a, b, c] = spread_triangle(points);
    // `b` is the point farthest from `a`, so if these two coincide, all do, and there is no
    // direction to normalise.
    if (is_equal(a, b, tolerance)) return {};
    return if_through(straight(a, normalise(b - a)), points, tolerance);
}

std::optional<plane_frame> fit_plane(std::span<const position> points, double tolerance) {
    const auto [a, b, c] = spread_triangle(points);
    const vector area = cross(b - a, c - a);
    // Dividing both sides by the length of ab shows that this compares the distance of `c` from
    // the line ab with the tolerance. Coincident points give 0 <= 0 and also leave here.
    if (area.len() <= tolerance * distance(a, b)) return {};

    const unit_vector normal = normalise(area);
    double winding = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (std::abs(dot(points[i] - a, normal)) > tolerance) return {};
        // Sums twice the signed area of the fan of triangles from `a`. For (1,0), (0,1), (-1,0)
        // the triangle gives a normal along -z and the sum is -2, so the normal flips to +z, about
        // which the points run anticlockwise.
        if (i > 0) winding += dot(cross(points[i - 1] - a, points[i] - a), normal);
    }
    return plane_frame{a, winding < 0 ? -normal : normal};
}

std::optional<ellipse> fit_circle(std::span<const position> points, double tolerance) {
    const std::optional<plane_frame> frame = fit_plane(points, tolerance);
    if (!frame) return {};
    const auto [a, b, c] = spread_triangle(points);
    const vector toB = b - a;
    const vector toC = c - a;
    const vector area = cross(toB, toC);
    // The circumcentre relative to `a`. With toB = (2,0) and toC = (0,2) it is (1,1). The plane
    // fit has already refused a zero area, so the division holds.
    const vector toCentre = cross(toC * toB.len_sq() - toB * toC.len_sq(), area) / (2 * area.len_sq());
    return if_through(ellipse(a + toCentre, frame->normal, -toCentre), points, tolerance);
}

std::optional<ellipse> fit_ellipse(std::span<const position> points, double tolerance) {
    constexpr int kUnknowns = 5;
    // A circle has p = q = 0 below, which would leave the direction of the major axis
    // undetermined.
    if (std::optional<ellipse> circle = fit_circle(points, tolerance)) return circle;
    const std::optional<plane_frame> frame = fit_plane(points, tolerance);
    const int count = static_cast<int>(points.size());
    // Five points can meet five unknowns exactly and so prove nothing; at least six are needed.
    if (!frame || count <= kUnknowns) return {};

    // (1/2 + p) x^2 + q xy + (1/2 - p) y^2 + d x + e y + f = 0, in coordinates of about unit size.
    const auto [first, second, third] = spread_triangle(points);
    const position origin = interpolate(0.5, first, second);
    const vector xUnit = second - origin;
    const vector yUnit = cross(frame->normal, xUnit);
    math_Matrix terms(1, count, 1, kUnknowns);
    math_Vector values(1, count);
    for (int row = 1; row <= count; ++row) {
        const double x = dot(points[row - 1] - origin, xUnit) / xUnit.len_sq();
        const double y = dot(points[row - 1] - origin, yUnit) / yUnit.len_sq();
        int column = 1;
        for (const double term : {x * x - y * y, x * y, x, y, 1.0}) terms(row, column++) = term;
        // The two squared coefficients are fixed to add up to 1, which moves this part to the
        // right-hand side and rules out the all-zero solution.
        values(row) = -(x * x + y * y) / 2;
    }
    math_SVD solver(terms);
    if (!solver.IsDone()) return {};
    math_Vector solution(1, kUnknowns);
    solver.Solve(values, solution, 1e-14);
    const double p = solution(1), q = solution(2), d = solution(3), e = solution(4), f = solution(5);

    const double spread = std::hypot(p, q / 2);
    // The quadratic part has eigenvalues 1/2 + spread and 1/2 - spread, and this is four times
    // their product. It is positive only for an ellipse; a parabola gives 0 and a hyperbola less.
    const double determinant = 1 - 4 * spread * spread;
    if (determinant < resnor) return {};
    // The centre is where both partial derivatives of the equation vanish.
    const double centreX = (q * e - (1 - 2 * p) * d) / determinant;
    const double centreY = (q * d - (1 + 2 * p) * e) / determinant;
    // Minus the equation's value at the centre. At 0 or below, the conic is a single point or has
    // no real points.
    const double level = -(f + (d * centreX + e * centreY) / 2);
    if (level <= 0) return {};
    // The major axis lies along the smaller eigenvalue. For x^2 + 4y^2 = 1, p is -0.3 and q is 0,
    // so the turn is 0, the level 0.2, the half-length sqrt(0.2 / 0.2) = 1 and the ratio sqrt(0.2
    // / 0.8) = 0.5.
    const double turn = std::atan2(-q, -2 * p) / 2;
    const vector major =
        (xUnit * std::cos(turn) + yUnit * std::sin(turn)) * std::sqrt(level / (0.5 - spread));
    const ellipse candidate(origin + xUnit * centreX + yUnit * centreY, frame->normal, major,
                            std::sqrt((0.5 - spread) / (0.5 + spread)));
    return if_through(candidate, points, tolerance);
}

}  // namespace VEK::detail
