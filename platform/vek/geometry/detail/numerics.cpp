/*
 * Gives the numerical groundwork for curves and surfaces: derivatives of sine and cosine,
 * arithmetic on periodic ranges, lists of break parameters, searches for nearest points and
 * comparison of derivatives across a joint. The searches build on one another: a curve's breaks
 * are subdivided into samples, and spans that may hold a nearer point are refined by a bracketed
 * Newton iteration. `foot_from` skips the sampling and only improves a start that the caller
 * already has.
 */
#include "platform/vek/geometry/detail/numerics.h"

#include <algorithm>
#include <cmath>

namespace VEK::detail {
namespace {

/// Parameters closer than this are one.
constexpr double kParamResolution = 1e-9;

/// Half the derivative of the squared distance, and its own derivative.
std::pair<double, double> approach(const curve& path, const position& point, double t) {
    const vector away = path.evaluate(t) - point;
    const vector speed = path.derivative(t);
    // The product rule gives the squared speed plus the offset times the second derivative; the
    // latter can make the sum negative far from the curve, where Newton's step would head for a
    // maximum.
    return {dot(away, speed), speed.len_sq() + dot(away, path.derivative(t, 2))};
}

/// Newton's method inside a bracket in which the distance first falls and then rises; bisection when it
/// strays.
double bracketed_foot(const curve& path, const position& point, double low, double high) {
    constexpr int kMaxSteps = 80;
    double t = (low + high) / 2;
    for (int step = 0; step < kMaxSteps; ++step) {
        const auto [slope, bend] = approach(path, point, t);
        if (slope == 0) break;
        (slope < 0 ? low : high) = t;
        // Without a positive bend the candidate is put outside the bracket on purpose, so that the
        // next line bisects instead.
        const double newton = bend > 0 ? t - slope / bend : low - 1;
        const double next = newton >= low && newton <= high ? newton : (low + high) / 2;
        const bool settled = std::abs(next - t) <= 1e-15 * std::max(1.0, std::abs(t));
        t = next;
        if (settled) break;
    }
    return t;
}

}  // namespace

double cosine(double angle, int order) {
    const double value = order % 2 == 0 ? std::cos(angle) : -std::sin(angle);
    // The derivatives repeat after four: cos, -sin, -cos, sin. Order 3 is odd, which gives -sin,
    // and 3 % 4 is not below 2, which turns it into sin.
    return order % 4 < 2 ? value : -value;
}

// The sine is the third derivative of the cosine, so its own orders start three further on.
double sine(double angle, int order) { return cosine(angle, order + 3); }

double nearest_turn(double t, double target, double period) {
    const double turns = (target - t) / period;
    // The slack leaves a parameter half a period away where it is, so that rounding does not flip
    // it between two equally near turns. With a period of 2 pi, 0.1 moves to about 6.38 for a
    // target of 6.2.
    return std::abs(turns) <= 0.5 + resmch ? t : t + period * std::round(turns);
}

interval limited(const interval& natural, double period, const interval& wanted) {
    // A periodic request may start in any turn and is not clamped to `natural`, only cut to one
    // period: [5, 15] becomes about [5, 11.28] for 2 pi.
    if (period > 0 && wanted.bounded()) return {wanted.low(), std::min(wanted.high(), wanted.low() + period)};
    if (wanted.empty()) return natural;
    return {natural.clamp(wanted.low()), natural.clamp(wanted.high())};
}

double period_within(const interval& range, double period) {
    // The slack lets a full turn whose ends carry rounding errors still count as closed.
    return range.length() >= period - kParamResolution ? period : 0;
}

interval finite_part(const interval& range) {
    if (range.bounded()) return range;
    if (range.bounded_below()) return {range.low(), range.low() + 2};
    if (range.bounded_above()) return {range.high() - 2, range.high()};
    return {-1, 1};
}

std::vector<double> quarter_turns(const interval& range) { return knots_within({0.0}, kPi / 2, range); }

std::vector<double> knots_within(const std::vector<double>& knots, double period, const interval& range) {
    std::vector<double> found{range.low()};
    // Shrinks with ranges shorter than 1, so that knots inside a very short range are not lost.
    const double resolution = kParamResolution * std::min(1.0, range.length());
    const auto add = [&](double shift) {
        for (const double knot : knots) {
            const double t = knot + shift;
            // Knots must ascend: one that does not exceed the last kept parameter is dropped,
            // which also removes repeats and those at the lower end.
            if (t > found.back() + resolution && t < range.high() - resolution) found.push_back(t);
        }
    };
    if (period > 0 && range.bounded()) {
        // Starts in the turn that holds the lower end or just before it. Quarter turns on [1, 4]
        // start at turn 0 and try 0, 1.57 and 3.14, which gives 1, 1.57, 3.14, 4.
        const double firstTurn = std::floor((range.low() - knots.front()) / period);
        for (int turn = 0; turn <= range.length() / period + 1; ++turn) add((firstTurn + turn) * period);
    } else {
        add(0);
    }
    found.push_back(range.high());
    return found;
}

std::vector<double> subdivided(const std::vector<double>& breaks, int pieces, int total) {
    const int gaps = static_cast<int>(breaks.size()) - 1;
    // Rounds up, so that the total is reached: 24 over 5 gaps needs 5 pieces each. `breaks` needs
    // at least two entries, or this divides by zero.
    pieces = std::max(pieces, (total + gaps - 1) / gaps);
    std::vector<double> result;
    for (int gap = 0; gap < gaps; ++gap) {
        for (int piece = 0; piece < pieces; ++piece) {
            result.push_back(std::lerp(breaks[gap], breaks[gap + 1], static_cast<double>(piece) / pieces));
        }
    }
    result.push_back(breaks.back());
    return result;
}

double search_nearest(const curve& path, const position& point, const interval& range) {
    const std::vector<double> params = subdivided(path.breaks(range), 6, 24);
    std::vector<position> points;
    double best = params.front();
    double least = distance(path.evaluate(best), point);
    const auto consider = [&](double t, const position& at) {
        if (const double gap = distance(at, point); gap < least) std::tie(best, least) = std::pair(t, gap);
    };
    for (const double t : params) consider(t, points.emplace_back(path.evaluate(t)));

    for (std::size_t i = 0; i + 1 < params.size(); ++i) {
        const double nearerEnd = std::min(distance(points[i], point), distance(points[i + 1], point));
        // By the triangle inequality, nothing within a chord's length of the nearer end can beat
        // the best so far.
        if (nearerEnd - distance(points[i], points[i + 1]) > least) continue;
        // The tangents are taken from within the span, because its ends can be kinks where the two
        // sides differ.
        const bool falls = dot(points[i] - point, path.evaluate_tangent(params[i], curve_side::above)) < 0;
        const bool rises =
            dot(points[i + 1] - point, path.evaluate_tangent(params[i + 1], curve_side::below)) > 0;
        // Only a fall at the start and a rise at the end bracket a minimum; elsewhere the samples
        // already considered stand for the span.
        if (!falls || !rises) continue;
        const double foot = bracketed_foot(path, point, params[i], params[i + 1]);
        consider(foot, path.evaluate(foot));
    }
    return best;
}

double foot_from(const curve& path, const position& point, double start, const interval& range) {
    constexpr int kMaxSteps = 16;
    double t = range.clamp(start);
    for (int step = 0; step < kMaxSteps; ++step) {
        const auto [slope, bend] = approach(path, point, t);
        // Written as a negation so that a bend that is not a number stops the loop too.
        if (slope == 0 || !(bend > 0)) break;
        // Once the clamp holds `t` at an end of the range, the next step repeats it and the loop
        // settles there.
        const double next = range.clamp(t - slope / bend);
        const bool settled = std::abs(next - t) <= 1e-15 * std::max(1.0, std::abs(t));
        t = next;
        if (settled) break;
    }
    return t;
}

par_pos regular_param(const surface& support, const par_pos& uv) {
    const par_box range = support.param_range();
    const par_pos inside{finite_part(range.u_range()).mid(), finite_part(range.v_range()).mid()};
    for (const double share : {0.0, 1e-7, 1e-5, 1e-3}) {
        const par_pos at = uv + (inside - uv) * share;
        const vector alongU = support.derivative(at, 1, 0);
        const vector alongV = support.derivative(at, 0, 1);
        // Relative to the larger derivative, so the test does not depend on the surface's scale.
        // It fails where the two are parallel or one nearly vanishes, as at the pole of a sphere.
        if (cross(alongU, alongV).len() > resnor * std::max(alongU.len_sq(), alongV.len_sq())) return at;
    }
    return uv;
}

ArcDerivatives::ArcDerivatives(const vector& first, const vector& second, const vector& third)
    : tangent(normalise(first)) {
    const double speed = first.len();
    if (speed < resmch) return;
    const auto across = [&](const vector& v) { return v - tangent * dot(v, tangent); };
    curvature = across(second) / (speed * speed);
    // The third derivative across the tangent also holds three times speed, acceleration along the
    // tangent and curvature, which is taken off before dividing by the cube of the speed. For a
    // circle of radius 2 by angle, the curvature above is 2 / 4 = 1/2.
    rate = (across(third) - curvature * (3 * speed * dot(second, tangent))) / (speed * speed * speed);
}

int jump_order(const ArcDerivatives& below, const ArcDerivatives& above,
               const std::optional<unit_vector>& normal) {
    constexpr double kRelative = 1e-6;
    const auto differ = [&](const vector& a, const vector& b) {
        const double jump = normal ? std::abs(dot(a - b, *normal)) : (a - b).len();
        // The small constant keeps two vectors that are both nearly zero from counting as
        // different.
        return jump > kRelative * std::max(a.len(), b.len()) + resnor;
    };
    if (differ(below.tangent, above.tangent)) return 1;
    if (differ(below.curvature, above.curvature)) return 2;
    return differ(below.rate, above.rate) ? 3 : 0;
}

}  // namespace VEK::detail
