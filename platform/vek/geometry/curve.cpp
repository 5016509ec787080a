/*
 * Builds the shared behaviour of curves on a few virtual methods that each kind supplies:
 * evaluation, derivatives, breaks, the natural range and period, and the nearest-point search.
 * Optional limits are the only state kept here, and queries see them through `param_range`, which
 * also decides whether the curve still counts as periodic. Lengths are integrated numerically
 * between breaks, and `length_param` inverts them by iteration. `negate` and `operator*=` change
 * the equation first and then move the limits to match.
 */
#include "platform/vek/geometry/curve.h"

#include <algorithm>
#include <cmath>

#include <boost/math/quadrature/gauss.hpp>

#include "platform/vek/geometry/detail/fitting.h"
#include "platform/vek/geometry/detail/numerics.h"

namespace VEK {
namespace {

// A ten-point Gauss rule, accurate only where the speed is smooth; callers therefore split at
// `breaks` first.
double gauss_length(const curve& path, double from, double to) {
    const auto speed = [&](double t) { return path.derivative(t).len(); };
    return boost::math::quadrature::gauss<double, 10>::integrate(speed, from, to);
}

/// The length of a smooth arc: halves it until the halves agree with the whole.
double arc_length(const curve& path, double from, double to, double whole, int halvings = 16) {
    // Each half's estimate is handed down as the `whole` of the next level, so it is not
    // integrated twice. The depth limit bounds the recursion, and the negated comparison also ends
    // it when a length is NaN.
    const double middle = (from + to) / 2;
    const double left = gauss_length(path, from, middle);
    const double right = gauss_length(path, middle, to);
    if (halvings == 0 || !(std::abs(left + right - whole) > 1e-12 * whole + 1e-14)) return left + right;
    return arc_length(path, from, middle, left, halvings - 1) +
           arc_length(path, middle, to, right, halvings - 1);
}

detail::ArcDerivatives arc_derivatives(const curve& path, double t, curve_side side) {
    return {path.derivative(t, 1, side), path.derivative(t, 2, side), path.derivative(t, 3, side)};
}

}  // namespace

unit_vector curve::evaluate_tangent(double t, curve_side side) const {
    const vector first = derivative(t, 1, side);
    if (!first.is_zero(resmch)) return normalise(first);
    // Near a point where the first derivative vanishes, c'(t + h) is about h * c''(t), so the
    // second derivative points backwards for negative h. For (t², t³) at 0 the tangent is (-1, 0)
    // from below and (1, 0) from above. The third derivative enters with h² and needs no such
    // flip.
    const bool arriving =
        side == curve_side::below || (side == curve_side::either && t >= param_range().high());
    const vector second = derivative(t, 2, side);
    if (!second.is_zero(resmch)) return normalise(arriving ? -second : second);
    return normalise(derivative(t, 3, side));
}

vector curve::evaluate_curvature(double t, curve_side side) const {
    return detail::ArcDerivatives(derivative(t, 1, side), derivative(t, 2, side), {}).curvature;
}

double curve::param(const position& point, std::optional<double> guess) const {
    const interval range = param_range();
    const double nearest = nearest_param(point, range);
    if (!guess) return nearest;
    if (periodic()) return detail::nearest_turn(nearest, *guess, param_period());
    if (!range.bounded()) return nearest;

    // Another branch is as good only on the guess's side of the curve.
    const double half = std::abs(nearest - *guess) / 2;
    const interval around = interval(*guess - half, *guess + half) & range;
    if (around.empty()) return nearest;
    const double local = nearest_param(point, around);
    const bool otherBranch = std::abs(local - nearest) > 1e-3 * range.length();
    const bool asNear = distance(evaluate(local), point) <= distance(evaluate(nearest), point) + resabs;
    return otherBranch && asNear ? local : nearest;
}

curve_foot curve::point_perp(const position& point, std::optional<double> guess) const {
    const double t = param(point, guess);
    return {evaluate(t), t};
}

bool curve::test_point_tol(const position& point, double tolerance) const {
    return is_equal(point_perp(point).point, point, tolerance);
}

interval curve::param_range() const { return limits_ ? *limits_ : natural_range(); }

bool curve::closed() const {
    const interval range = param_range();
    // A curve shrunk to a point has ends that meet, yet does not count as closed.
    return periodic() ||
           (range.bounded() && is_equal(evaluate(range.low()), evaluate(range.high())) && !is_degenerate());
}

bool curve::periodic() const { return param_period() > 0; }

double curve::param_period() const { return detail::period_within(param_range(), natural_period()); }

double curve::length(double from, double to) const {
    if (from == to) return 0;
    if (!std::isfinite(from - to)) return to - from;
    const std::vector<double> ends = breaks({from, to});
    double sum = 0;
    for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
        sum += arc_length(*this, ends[i], ends[i + 1], gauss_length(*this, ends[i], ends[i + 1]));
    }
    return to < from ? -sum : sum;
}

// A Newton iteration on arc length, kept inside a shrinking bracket. A periodic curve may be
// followed through several turns; otherwise the range is widened to include `datum`.
double curve::length_param(double datum, double distance, double* reached) const {
    constexpr int kMaxSteps = 100;
    const interval range = periodic() ? interval::whole() : param_range() | interval(datum, datum);
    const double longestStep = periodic() ? param_period() : range.length();
    interval bracket = range;
    double t = datum;
    double covered = 0;
    for (int step = 0; step < kMaxSteps && std::abs(distance - covered) > resmch; ++step) {
        bracket = covered < distance ? interval(t, bracket.high()) : interval(bracket.low(), t);
        // The floor keeps the division finite where the curve momentarily stands still.
        const double speed = std::max(derivative(t).len(), resmch);
        double next = range.clamp(t + std::clamp((distance - covered) / speed, -longestStep, longestStep));
        // Bisects when Newton leaves the bracket, or after 25 steps without convergence.
        if (!bracket.contains(next) || (step > kMaxSteps / 4 && bracket.bounded())) next = bracket.mid();
        // No movement means an end of the range was reached; `covered` then falls short of
        // `distance`.
        if (next == t) break;
        // Adds only the signed piece just stepped over, instead of integrating again from `datum`.
        covered += length(t, next);
        t = next;
    }
    if (reached) *reached = covered;
    return t;
}

std::vector<double> curve::geometric_discontinuities(int order) const {
    const std::vector<double> candidates = breaks(param_range());
    std::vector<double> found;
    // The first and last breaks are the ends of the range, where there are no two sides to
    // compare; this relies on `breaks` returning both.
    std::copy_if(candidates.begin() + 1, candidates.end() - 1, std::back_inserter(found), [&](double t) {
        return detail::jump_order(arc_derivatives(*this, t, curve_side::below),
                                  arc_derivatives(*this, t, curve_side::above)) == order;
    });
    return found;
}

bool curve::is_degenerate() const {
    const interval range = param_range();
    return range.bounded() && bound(range).diagonal().is_zero();
}

bool curve::is_linear(const interval& range, double tolerance) const {
    return get_type() == curve_type::straight ||
           (get_type() == curve_type::intcurve &&
            detail::fit_line(sample(range.bounded() ? range : param_range()), tolerance));
}

std::optional<plane_frame> curve::get_plane(const interval& range, double tolerance) const {
    // An ellipse knows its plane, so it answers even for an unbounded range.
    if (const ellipse* conic = as<ellipse>()) return plane_frame{conic->centre(), conic->normal()};
    if (!range.bounded()) return {};
    return detail::fit_plane(sample(range), tolerance);
}

std::vector<position> curve::sample(const interval& range) const {
    std::vector<position> points;
    for (const double t : detail::subdivided(breaks(detail::finite_part(range)), 6, 16)) {
        points.push_back(evaluate(t));
    }
    return points;
}

void curve::limit(const interval& range) { limits_ = detail::limited(param_range(), param_period(), range); }

void curve::negate() {
    reverse();
    // Points move from t to -t, so limits [2, 5] become [-5, -2].
    if (limits_) limits_ = -*limits_;
}

curve& curve::operator*=(const transf& map) {
    // The limits must follow the shift, or they would cut out a different part of the mapped
    // curve.
    const double shift = transform(map);
    if (limits_) limits_ = *limits_ + shift;
    return *this;
}

}  // namespace VEK
