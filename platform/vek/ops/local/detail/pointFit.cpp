/*
 * Fits a line, circle, ellipse or spline to a run of points. The analytic fits start from
 * spread_triangle, which picks three well separated points or shows that there are none; circle
 * and ellipse then measure all the points against the candidate before they return it. An empty
 * result therefore means that this kind of curve does not fit, and the caller can try the next.
 * The spline passes through its points by construction and takes their parameters from the caller,
 * for instance from chord_parameters.
 */
#include "platform/vek/ops/local/detail/pointFit.h"

#include <BSplCLib.hxx>
#include <ElCLib.hxx>
#include <Standard_ConstructionError.hxx>
#include <gp_Ax2.hxx>
#include <math_Matrix.hxx>
#include <math_SVD.hxx>

namespace VEK::ops::local {
namespace {

constexpr int kSplineDegree = 5;
constexpr int kConicTerms = 5;

// Ties go to the earliest point. The span must not be empty, since the result of the search is
// dereferenced at once.
template <class Measure>
gp_Pnt farthest(std::span<const gp_Pnt> points, Measure distance) {
    return *std::ranges::max_element(points, {}, distance);
}

/// Three of the points that lie well apart, so that what is built on them is well conditioned.
std::optional<std::array<gp_Pnt, 3>> spread_triangle(std::span<const gp_Pnt> points, double tolerance) {
    // The point farthest from an arbitrary one is an extreme of the set, so the side ab covers a
    // good part of its extent. The first and last points would not do: on a closed run they
    // coincide.
    const gp_Pnt a = farthest(points, [&](const gp_Pnt& p) { return p.Distance(points.front()); });
    const gp_Pnt b = farthest(points, [&](const gp_Pnt& p) { return p.Distance(a); });
    if (a.Distance(b) <= tolerance) return {};
    const gp_Lin side(a, gp_Vec(a, b));
    const gp_Pnt c = farthest(points, [&](const gp_Pnt& p) { return side.Distance(p); });
    if (side.Distance(c) <= tolerance) return {};
    return std::array{a, b, c};
}

}  // namespace

// Once `far` is clear of the first point, spread_triangle can fail only because all points lie
// within `tolerance` of its side ab, and that is the test for a line.
std::optional<gp_Lin> line_through(std::span<const gp_Pnt> points, double tolerance) {
    const gp_Pnt far = farthest(points, [&](const gp_Pnt& p) { return p.Distance(points.front()); });
    if (far.Distance(points.front()) <= tolerance || spread_triangle(points, tolerance)) return {};
    return gp_Lin(points.front(), gp_Vec(points.front(), far));
}

std::optional<gp_Circ> circle_through(std::span<const gp_Pnt> points, double tolerance) {
    const auto triangle = spread_triangle(points, tolerance);
    if (!triangle) return {};
    const auto& [origin, b, c] = *triangle;
    const gp_Vec first(origin, b), second(origin, c), normal = first.Crossed(second);
    // The circumcentre as seen from `origin`. With first = (2, 0, 0) and second = (0, 2, 0), the
    // normal is (0, 0, 4) and the result (32, 32, 0) / 32 = (1, 1, 0).
    const gp_Vec to_centre =
        (first.SquareMagnitude() * second - second.SquareMagnitude() * first).Crossed(normal) /
        (2 * normal.SquareMagnitude());
    const gp_Circ circle(gp_Ax2(origin.Translated(to_centre), normal, -to_centre), to_centre.Magnitude());
    const auto misses = [&](const gp_Pnt& p) {
        return p.Distance(ElCLib::Value(ElCLib::Parameter(circle, p), circle)) > tolerance;
    };
    // Three points pass this trivially, as the circle was built on them; it takes a fourth to
    // prove anything.
    if (std::ranges::any_of(points, misses)) return {};
    return circle;
}

std::optional<gp_Elips> ellipse_through(std::span<const gp_Pnt> points, double tolerance) {
    const auto triangle = spread_triangle(points, tolerance);
    // Five terms can meet five points exactly, so at least seven are required to make the fit
    // overdetermined.
    if (!triangle || points.size() <= kConicTerms + 1) return {};
    const auto& [p, q, r] = *triangle;
    // The centroid of three points on an ellipse lies inside it, so the constant term of the conic
    // cannot vanish and may be set to 1. Dividing by `scale` keeps the terms of similar size
    // whatever the units.
    const gp_Ax2 frame((p.XYZ() + q.XYZ() + r.XYZ()) / 3, gp_Vec(p, q).Crossed(gp_Vec(p, r)), gp_Vec(p, q));
    const double scale = p.Distance(q);

    // a x^2 + b xy + c y^2 + d x + e y = 1, about an origin that lies inside the ellipse.
    const int count = static_cast<int>(points.size());
    math_Matrix terms(1, count, 1, kConicTerms);
    for (int i = 1; i <= count; ++i) {
        const gp_Vec local = gp_Vec(frame.Location(), points[i - 1]) / scale;
        const double x = local.Dot(frame.XDirection()), y = local.Dot(frame.YDirection());
        const double row[] = {x * x, x * y, y * y, x, y};
        for (int term = 1; term <= kConicTerms; ++term) terms(i, term) = row[term - 1];
    }
    math_SVD solver(terms);
    if (!solver.IsDone()) return {};
    math_Vector conic(1, kConicTerms);
    solver.Solve(math_Vector(1, count, 1.0), conic, /*Eps=*/1e-12);
    const double a = conic(1), b = conic(2), c = conic(3), d = conic(4), e = conic(5);
    // A positive determinant excludes parabolas and hyperbolas. With a > 0 it also makes the
    // quadratic part positive definite, so `level` below is at least 1 and its root is real.
    const double determinant = 4 * a * c - b * b;
    if (determinant <= 0 || a <= 0) return {};

    // The centre is where both derivatives of the conic vanish.
    const double x = (b * e - 2 * c * d) / determinant, y = (b * d - 2 * a * e) / determinant;
    const double level = 1 - (d * x + e * y) / 2, spread = std::hypot(a - c, b);
    // The major axis belongs to the smaller eigenvalue, (a + c - spread) / 2. For x^2/4 + y^2 = 1,
    // spread is 0.75 and turn 0, and the radii are sqrt(2 / 0.5) = 2 and sqrt(2 / 2) = 1.
    const double turn = std::atan2(-b, c - a) / 2;
    const auto in_plane = [&](double u, double v) {
        return u * gp_Vec(frame.XDirection()) + v * gp_Vec(frame.YDirection());
    };
    const gp_Elips ellipse(gp_Ax2(frame.Location().Translated(scale * in_plane(x, y)), frame.Direction(),
                                  in_plane(std::cos(turn), std::sin(turn))),
                           scale * std::sqrt(2 * level / (a + c - spread)),
                           scale * std::sqrt(2 * level / (a + c + spread)));
    // Negated so that a NaN distance counts as a miss. Points off the plane of the frame are
    // caught here too, as the fit ignored their height.
    const auto misses = [&](const gp_Pnt& point) {
        return !(point.Distance(ElCLib::Value(ElCLib::Parameter(ellipse, point), ellipse)) <= tolerance);
    };
    if (std::ranges::any_of(points, misses)) return {};
    return ellipse;
}

std::vector<double> chord_parameters(std::span<const gp_Pnt> points) {
    std::vector<double> parameters{0};
    for (std::size_t i = 1; i < points.size(); ++i)
        parameters.push_back(parameters.back() + points[i].Distance(points[i - 1]));
    return parameters;
}

// Needs at least two points and strictly increasing parameters, one for each point; two equal
// parameters would make the system singular. Few points lower the degree: two give a straight
// segment.
Handle(Geom_BSplineCurve) spline_through(std::span<const gp_Pnt> points, std::span<const double> parameters) {
    const int count = static_cast<int>(points.size()), degree = std::min(kSplineDegree, count - 1);
    // Knots that average the parameters keep the system regular, however uneven the parameters are.
    TColStd_Array1OfReal knots(1, count - degree + 1);
    TColStd_Array1OfInteger multiplicities(1, knots.Length());
    multiplicities.Init(1);
    multiplicities.ChangeFirst() = multiplicities.ChangeLast() = degree + 1;
    knots.ChangeFirst() = parameters.front();
    knots.ChangeLast() = parameters.back();
    // Seven points at parameters 0 to 6 have degree 5 and one inner knot, (1 + 2 + 3 + 4 + 5) / 5
    // = 3.
    for (int i = 2; i < knots.Length(); ++i) {
        knots(i) = 0;
        for (double parameter : parameters.subspan(i - 1, degree)) knots(i) += parameter / degree;
    }
    TColStd_Array1OfReal flat_knots(1, count + degree + 1);
    BSplCLib::KnotSequence(knots, multiplicities, flat_knots);

    TColgp_Array1OfPnt poles(1, count);
    // Interpolate works in place: `poles` holds the points on entry and the control points on
    // return.
    std::ranges::copy(points, &poles.ChangeFirst());
    TColStd_Array1OfInteger contacts(1, count);
    contacts.Init(0);
    int singular = 0;
    BSplCLib::Interpolate(degree, flat_knots, TColStd_Array1OfReal(parameters.front(), 1, count), contacts,
                          poles, singular);
    if (singular != 0) throw Standard_ConstructionError("spline_through");
    return new Geom_BSplineCurve(poles, knots, multiplicities, degree);
}

}  // namespace VEK::ops::local
