/*
 * Derives new curves from existing ones: the curve of an edge, the shadow of a curve on a plane,
 * and a parameter curve lifted onto a surface. Lines and ellipses are projected in closed form,
 * and splines through their control points; sampling and fitting are left for lifted curves that
 * cannot or do not take that way. Projected and fitted curves pass through `limited_to` last,
 * which sets their range and refuses degenerate ones.
 */
#include "platform/vek/ops/curves/derivedCurves.h"

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/functionFit.h"

namespace VEK::ops {
namespace {

/// A B-spline follows an affine map of its control points.
template <class Map>
std::unique_ptr<curve> mapped(const bs3_curve& spline, Map map) {
    // Degree, weights and knots are kept, so the image at a parameter is the map of the spline's
    // point at that same parameter.
    std::vector<position> points;
    for (const position& point : spline.control_points()) points.push_back(map(point));
    const std::optional<bs3_curve> image =
        bs3_curve::make(spline.degree(), points, spline.weights(), spline.knots());
    require(image.has_value(), error::kFailed);
    return intcurve::make(*image);
}

// Also takes the null of a failed construction, so callers pass their result straight in.
std::unique_ptr<curve> limited_to(const interval& range, std::unique_ptr<curve> path) {
    require(path != nullptr);
    if (range != path->param_range()) path->limit(range);
    require(!path->is_degenerate());
    return path;
}

/// The part `range` of centre + a cos t + b sin t, where `a` and `b` need not be square, and may be parallel.
std::unique_ptr<curve> conjugate_ellipse(const position& centre, const vector& a, const vector& b,
                                         const interval& range) {
    // Axes that are already square, the longer first, are used as they are, which leaves the
    // parameter unshifted.
    const bool square =
        std::abs(dot(a, b)) <= resmch * (a.len_sq() + b.len_sq()) && a.len() + resabs >= b.len();
    // The angle at which the curve is farthest from its centre. Putting t = shift + u gives major
    // cos u + minor sin u, so the range moves back by the shift. For a = (1, 0) and b = (0, 2) the
    // shift is 90 degrees: b becomes the major axis and -a the minor.
    const double shift = square ? 0 : std::atan2(2 * dot(a, b), a.len_sq() - b.len_sq()) / 2;
    const vector major = a * std::cos(shift) + b * std::sin(shift);
    const vector minor = b * std::cos(shift) - a * std::sin(shift);
    const interval angles = range + -shift;
    if (!minor.is_zero()) {
        return limited_to(
            angles, ellipse::make(centre, normalise(cross(major, minor)), major, minor.len() / major.len()));
    }
    // Parallel axes flatten the ellipse to a line, on which the point lies at cos u times the
    // major length. Angles from 0 to 180 degrees reach from -1 to 1 times that length.
    const interval reach = ellipse({}, z_axis, x_axis).bound(angles).x_range() * major.len();
    std::unique_ptr<curve> line = limited_to(reach, straight::make(centre, normalise(major)));
    // From 0 to 90 degrees the cosine falls from 1 to 0, so the line has to run backwards.
    if (std::cos(angles.high()) < std::cos(angles.low())) line->negate();
    return line;
}

// Lists each distinct knot once, as a share of the range, with its continuity. In a cubic over 2
// to 6, a double knot at 3 gives 0.25 and continuity 1. The knots must be sorted.
Breaks knot_breaks(const bs3_curve& spline) {
    const interval range = spline.param_range();
    Breaks breaks;
    for (auto knot = spline.knots().begin(); knot != spline.knots().end();) {
        const auto next = std::upper_bound(knot, spline.knots().end(), *knot);
        breaks.push_back(
            {(*knot - range.low()) / range.length(), spline.degree() - static_cast<int>(next - knot)});
        knot = next;
    }
    return breaks;
}

}  // namespace

// The caller owns the copy. It is limited before it is turned, since turning changes the
// parameters to which the range refers.
std::unique_ptr<curve> curve_of_edge(const EDGE* edge, bool as_edge) {
    require(edge, error::kNullInput);
    require(edge->equation(), error::kEdgeWithoutCurve);
    std::unique_ptr<curve> path = edge->equation()->make_copy();
    path->limit(edge->curve_range());
    if (as_edge && edge->reversed()) path->negate();
    return path;
}

std::unique_ptr<curve> projected_to_plane(const curve& path, const plane_frame& target) {
    require(!target.normal.is_zero());
    const auto flat = [&](const vector& v) { return v - target.normal * dot(v, target.normal); };
    const auto shadow = [&](const position& point) { return target.root + flat(point - target.root); };
    if (const auto* line = path.as<straight>()) {
        const vector along = flat(line->derivative(0));
        // A line square to the plane would shrink to a point. Otherwise its range shrinks with it:
        // at 60 degrees to the plane, 0 to 10 becomes 0 to 5.
        require(!along.is_zero(resnor));
        return limited_to(path.param_range() * along.len(),
                          straight::make(shadow(line->root_point()), normalise(along)));
    }
    if (const auto* arc = path.as<ellipse>()) {
        // Projected axes are in general no longer square or in order of length, which
        // `conjugate_ellipse` puts right.
        return conjugate_ellipse(shadow(arc->centre()), flat(arc->major_axis()), flat(arc->minor_axis()),
                                 path.param_range());
    }
    const intcurve& spline = *path.as<intcurve>();
    std::unique_ptr<curve> image = mapped(spline.bs3(), shadow);
    // The control points run as the stored spline does. The image must be turned like the path
    // before the path's range fits it.
    if (spline.reversed()) image->negate();
    return limited_to(path.param_range(), std::move(image));
}

std::unique_ptr<curve> curve_on_surface(const surface& support, const bs2_curve& trace) {
    const bs3_curve& lifted = trace.lifted();
    const bool is_segment = lifted.control_points().size() == 2;
    // Evaluating a plane is an affine map, so the control points can be carried over without
    // fitting. A trace with just two of them is fitted on a plane too.
    if (support.as<plane>() && !is_segment) {
        return mapped(lifted, [&](const position& point) {
            return support.evaluate({point.x(), point.y()});
        });
    }
    engine::CurveSpan span = engine::guarded([&] {
        // The fit runs over shares from 0 to 1, the same scale on which `knot_breaks` places the
        // knots.
        const auto point_at = [&](double share) {
            return engine::to_engine(
                support.evaluate(trace.evaluate(lifted.param_range().interpolate(share))));
        };
        const FittedCurve fit = fit_curve(point_at, knot_breaks(lifted));
        return engine::to_equation(fit.curve, fit.first, fit.last);
    });
    return limited_to(span.range, std::move(span.equation));
}

}  // namespace VEK::ops
