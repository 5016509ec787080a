/*
 * Fits a line, circular arc, circle, ellipse or spline to polyline points under conditions at both
 * ends. The setters reduce each end to a point with an optional pin, direction and curvature, so a
 * neighbour is read at once and not kept. `compute` puts those points in place of the polyline's
 * ends and tries one or more kinds of curve through `fitted`, which drops a candidate that misses
 * an end condition. Splines with a curvature condition are fitted first and then bent at their
 * ends.
 */
#include "platform/vek/api/curveFromPolyline.h"

#include <algorithm>

#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineCurve.hxx>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/ops/curves/conicFit.h"
#include "platform/vek/ops/curves/pointFit.h"

namespace VEK {
namespace {

/// Gives a spline a curvature at its start. Knots are crowded there until that moves it by less than
/// `tolerance`.
void bend_start(Geom_BSplineCurve& spline, const vector& curvature, double tolerance) {
    // Bounds the loop; if the move is still too large after 20 knots, the call fails.
    constexpr int kMostKnots = 20;
    for (int added = 1; added <= kMostKnots; ++added) {
        // Halving the first span cuts the lever to about a quarter. At degree 3, knots 0, 0.25,
        // 0.5 give 0.25 * 0.5 / 6 = 0.0208, and the next knot at 0.125 gives 0.125 * 0.25 / 6 =
        // 0.0052.
        spline.InsertKnot((spline.Knot(1) + spline.Knot(2)) / 2);
        gp_Pnt point;
        gp_Vec first, second;
        spline.D2(spline.Knot(1), point, first, second);
        // Only the part of the second derivative across the tangent bends the curve; the part
        // along it merely changes the speed. Curvature is this part divided by the squared speed,
        // so speed 2 and curvature 0.5 need a length of 0.5 * 4 = 2.
        const gp_Vec across = second - first * (second.Dot(first) / first.SquareMagnitude());
        const int degree = spline.Degree();
        // How far the third pole must move to change the second derivative at the start by one
        // unit. The first two poles, which fix the start point and tangent, stay put.
        const double lever =
            (spline.Knot(2) - spline.Knot(1)) * (spline.Knot(3) - spline.Knot(1)) / (degree * (degree - 1));
        const gp_Vec move = (engine::to_engine(curvature) * first.SquareMagnitude() - across) * lever;
        // With three knots added, the third pole acts only on the first half of the original first
        // span, so the far end keeps its point and tangent.
        if (added < 3 || move.Magnitude() > tolerance) continue;
        return spline.SetPole(3, spline.Pole(3).Translated(move));
    }
    fail(error::kFailed);
}

}  // namespace

auto KAPI_CURVE_FROM_POLYLINE::joined(const curve& neighbour, bool at_its_start, join_type join,
                                      const position& own_end) -> End {
    const double param = at_its_start ? neighbour.param_range().low() : neighbour.param_range().high();
    // A neighbour without a finite end is also joined at its nearest point, whatever `join` says,
    // and then sets no tangent or curvature.
    if (join == kOnCurve || !std::isfinite(param)) return {neighbour.point_perp(own_end).point, true};
    End end{neighbour.evaluate(param), true};
    // `kOnCurve` has returned by now, so this is `kTangent` or `kSmooth`. The tangent at a
    // neighbour's start points into it and is negated to lead away.
    if (join != kAtEnd)
        end.leaving = at_its_start ? -neighbour.evaluate_tangent(param) : neighbour.evaluate_tangent(param);
    if (join == kSmooth) end.curvature = neighbour.evaluate_curvature(param);
    return end;
}

void KAPI_CURVE_FROM_POLYLINE::set_start(const curve& neighbour, bool at_its_start, join_type join) {
    // Without points there is no own end to measure from, and the call does nothing.
    if (!points_.empty()) start_ = joined(neighbour, at_its_start, join, points_.front());
}

void KAPI_CURVE_FROM_POLYLINE::set_end(const curve& neighbour, bool at_its_start, join_type join) {
    if (!points_.empty()) end_ = joined(neighbour, at_its_start, join, points_.back());
}

bool KAPI_CURVE_FROM_POLYLINE::End::is_met_by(const curve& fitted, double param, bool at_start) const {
    if (!pinned) return true;
    // A closed curve may pass through the point anywhere along its length, so the test moves to
    // the parameter of that point.
    if (fitted.closed()) param = fitted.param(*point, param);
    // The fitted curve leaves the neighbour at its start but runs towards it at its end, hence the
    // opposite sign there.
    return is_equal(fitted.evaluate(param), *point) &&
           (!leaving ||
            parallel(fitted.evaluate_tangent(param), at_start ? *leaving : -*leaving, 10 * resabs)) &&
           (!curvature || is_equal(fitted.evaluate_curvature(param), *curvature, resfit));
}

std::unique_ptr<curve> KAPI_CURVE_FROM_POLYLINE::spline(const std::vector<position>& points,
                                                        bool closed) const {
    const bool bent = !closed && (start_.curvature || end_.curvature);
    // The fit and the bending each get half. With a tolerance of 0.01, the fit may stray by 0.005
    // and a pole may move by 0.005.
    const double tolerance = bent ? tolerance_ / 2 : tolerance_;
    const intcurve plain(
        ops::fit_points({.points = points,
                         .tolerance = tolerance,
                         .periodic = closed,
                         .start_direction = start_.leaving,
                         .end_direction = end_.leaving ? std::optional(-*end_.leaving) : std::nullopt}));
    if (!bent) return plain.make_copy();
    return engine::guarded([&] {
        // The adaptor can hand out the very curve it wraps, so the poles are edited on a copy.
        const auto shaped = Handle(Geom_BSplineCurve)::DownCast(
            GeomAdaptor_Curve(engine::to_engine(plain, plain.param_range()).geometry).BSpline()->Copy());
        // Degree 1 would make the divisor in `bend_start` zero.
        shaped->IncreaseDegree(std::max(3, shaped->Degree()));
        for (const End* end : {&start_, &end_}) {
            if (end->curvature) bend_start(*shaped, *end->curvature, tolerance);
            // `bend_start` knows only the start, so the spline is turned round for its end. The
            // second turn restores the direction, and a curvature vector is the same both ways.
            shaped->Reverse();
        }
        engine::CurveSpan span =
            engine::to_equation(shaped, shaped->FirstParameter(), shaped->LastParameter());
        span.equation->limit(span.range);
        return std::move(span.equation);
    });
}

std::unique_ptr<curve> KAPI_CURVE_FROM_POLYLINE::fitted(fit_type type,
                                                        const std::vector<position>& points) const {
    const ops::ConicFit fit{points,
                            {start_.pinned, start_.leaving},
                            {end_.pinned, end_.leaving},
                            plane_ ? std::optional(plane_->normal) : std::nullopt};
    std::unique_ptr<curve> result;
    switch (type) {
        case kLine:
            result = ops::fit_line(fit);
            break;
        case kArc:
        case kCircle:
            result = ops::fit_circle(fit, /*whole=*/type == kCircle);
            break;
        case kEllipse:
            result = ops::fit_ellipse(fit, /*whole=*/false);
            break;
        case kSpline:
        case kClosedSpline:
            result = spline(points, /*closed=*/type == kClosedSpline);
            break;
    }
    const bool met = result && start_.is_met_by(*result, result->param_range().low(), true) &&
                     end_.is_met_by(*result, result->param_range().high(), false);
    return met ? std::move(result) : nullptr;
}

outcome KAPI_CURVE_FROM_POLYLINE::compute() {
    result_.reset();
    return api_call([&] {
        require(points_.size() >= 2 && tolerance_ > 0);
        // A copy, so that the replaced ends do not alter the polyline for a later `compute`.
        std::vector<position> points = points_;
        points.front() = start_.point.value_or(points.front());
        points.back() = end_.point.value_or(points.back());
        require(std::ranges::all_of(points, &position::is_finite));
        for (fit_type type : type_ ? std::vector{*type_} : std::vector{kLine, kArc, kSpline}) {
            std::unique_ptr<curve> candidate = fitted(type, points);
            const auto is_near = [&](const position& point) {
                return candidate->test_point_tol(point, tolerance_);
            };
            // A chosen kind, or a spline, is taken without testing the points here; a line or arc
            // tried by default must pass near every one. The null test comes first because
            // `is_near` uses the candidate.
            if (!candidate || !(type_ || type == kSpline || std::ranges::all_of(points, is_near))) continue;
            result_ = std::move(candidate);
            return;
        }
        fail(error::kFailed);
    });
}

}  // namespace VEK
