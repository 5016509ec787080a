/*
 * Builds the behaviour shared by the surface kinds on a few virtual methods that know the
 * unlimited shape: natural range and period, nearest parameters, parameter lines and derivatives.
 * The public methods add the optional limits, choose the turn in a periodic direction and derive
 * normals, curvatures, closure and singular ends. Ranges, periods and parameter lines all go
 * through param_range, so a change of limits shows in each of them at once. A move goes to the
 * kind first, and the factors it returns then carry the limits along.
 */
#include "platform/vek/geometry/surface.h"

#include <algorithm>
#include <cmath>

#include "platform/vek/geometry/detail/numerics.h"

namespace VEK {
namespace {

/// Where a property is tested across a range: uneven, so that symmetry hides nothing.
constexpr double kProbes[] = {0.07, 0.31, 0.5, 0.77, 0.94};

par_pos at(par_axis axis, double along, double across) {
    return axis == par_axis::u ? par_pos(along, across) : par_pos(across, along);
}

const interval& range_of(const par_box& range, par_axis axis) {
    return axis == par_axis::u ? range.u_range() : range.v_range();
}

/// The lowest order at which the surface jumps across a parameter line; 0 when it does not.
int jump_across(const surface& support, par_axis axis, double t) {
    // The step grows with t so that both sides stay distinct from t in double precision: at t = 50
    // it is 5e-12.
    const double step = 1e-13 * std::max(1.0, std::abs(t));
    const interval line = detail::finite_part(support.param_range(other(axis)));
    int lowest = 0;
    for (const double share : kProbes) {
        const auto side = [&](double beside) {
            const par_pos uv = at(axis, beside, line.interpolate(share));
            const auto along = [&](int order) {
                return axis == par_axis::u ? support.derivative(uv, order, 0)
                                           : support.derivative(uv, 0, order);
            };
            return detail::ArcDerivatives(along(1), along(2), along(3));
        };
        const unit_vector normal = support.evaluate_normal(at(axis, t - step, line.interpolate(share)));
        const int order = detail::jump_order(side(t - step), side(t + step), normal);
        // The lowest order found at any probe counts, so a crease along part of the line is
        // reported as order 1 even if other probes see only a jump in curvature.
        if (order > 0 && (lowest == 0 || order < lowest)) lowest = order;
    }
    return lowest;
}

std::vector<double> discontinuities(const surface& support, par_axis axis, int order) {
    if (support.get_type() != surface_type::spline) return {};
    const std::vector<double> candidates = support.breaks(axis, support.param_range(axis));
    std::vector<double> found;
    // The first and last candidates are the ends of the range and are left out, which needs at
    // least two entries from breaks. A parameter appears under its lowest order only: one with a
    // jump in the normal is not listed again for order 2.
    std::copy_if(candidates.begin() + 1, candidates.end() - 1, std::back_inserter(found),
                 [&](double t) { return jump_across(support, axis, t) == order; });
    return found;
}

}  // namespace

unit_vector surface::evaluate_normal(const par_pos& uv) const {
    const par_pos regular = detail::regular_param(*this, uv);
    // Each derivative is normalised before the product, so that a very short one near a pole does
    // not shrink the result towards zero.
    const unit_vector normal(
        cross(normalise(derivative(regular, 1, 0)), normalise(derivative(regular, 0, 1))));
    return left_handed_uv() ? -normal : normal;
}

// Finds the principal curvatures as eigenvalues of the shape operator. The second derivatives are
// measured against the normal with a minus sign, which makes a ball positive: on a sphere of
// radius 2, uu is 2 and a unit step along x is 1/2 in u, so bend gives 2 * 1/4 = 0.5.
principal_curvatures surface::evaluate_curvatures(const par_pos& uv) const {
    const par_pos regular = detail::regular_param(*this, uv);
    const unit_vector normal = evaluate_normal(regular);
    const unit_vector x = normalise(derivative(regular, 1, 0));
    const unit_vector y = normalise(cross(normal, x));
    const double uu = -dot(derivative(regular, 2, 0), normal);
    const double mixed = -dot(derivative(regular, 1, 1), normal);
    const double vv = -dot(derivative(regular, 0, 2), normal);
    const auto bend = [&](const par_vec& a, const par_vec& b) {
        return uu * a.du * b.du + mixed * (a.du * b.dv + a.dv * b.du) + vv * a.dv * b.dv;
    };

    // The shape operator is symmetric in the orthonormal frame x, y.
    const par_vec alongX = param_direction(regular, x);
    const par_vec alongY = param_direction(regular, y);
    const double xx = bend(alongX, alongX), xy = bend(alongX, alongY), yy = bend(alongY, alongY);
    // The eigenvalues are mean ± spread, and turn is the angle from x to the direction of the
    // larger. A cylinder of radius 2 with x along its axis has xx = 0 and yy = 0.5, so both mean
    // and spread are 0.25 and the turn is a quarter, giving 0.5 around and 0 along.
    const double mean = (xx + yy) / 2;
    const double spread = std::hypot((xx - yy) / 2, xy);
    const double turn = std::atan2(2 * xy, xx - yy) / 2;
    const unit_vector highest = normalise(x * std::cos(turn) + y * std::sin(turn));
    const unit_vector lowest = normalise(cross(normal, highest));
    if (mean >= 0) return {mean + spread, highest, mean - spread, lowest};
    // For a negative mean, the lower value has the larger magnitude and goes first. Negating
    // highest keeps the second direction equal to normal x first, as in the other case.
    return {mean - spread, lowest, mean + spread, -highest};
}

par_vec surface::param_direction(const par_pos& uv, const vector& direction) const {
    const par_pos regular = detail::regular_param(*this, uv);
    const vector su = derivative(regular, 1, 0);
    const vector sv = derivative(regular, 0, 1);
    const vector area = cross(su, sv);
    // Parallel or vanishing derivatives span no tangent plane, so the step is zero. Otherwise the
    // cross products solve direction = du * su + dv * sv, and the part along the normal drops out.
    if (area.len_sq() == 0) return {};
    return par_vec(dot(cross(direction, sv), area), dot(cross(su, direction), area)) / area.len_sq();
}

par_pos surface::param(const position& point, std::optional<par_pos> guess) const {
    const par_pos nearest = nearest_param(point, guess);
    const auto placed = [&](par_axis axis, double t, std::optional<double> hint) {
        const interval range = param_range(axis);
        // With a full turn available, the guess picks the turn and the result may lie outside the
        // range: t = -0.1 with a guess of 6.2 becomes about 6.18.
        if (const double period = param_period(axis); period > 0 && hint) {
            return detail::nearest_turn(t, *hint, period);
        }
        if (const double period = natural_period(axis); period > 0) {
            // Going to the turn nearest the middle first makes the clamp end at the nearer limit.
            // With limits 3 to 5, t = -2 becomes about 4.28 and is kept, where a direct clamp
            // would give 3.
            t = detail::nearest_turn(t, range.mid(), period);
        }
        return limits_ ? range.clamp(t) : t;
    };
    return {placed(par_axis::u, nearest.u, guess ? std::optional(guess->u) : std::nullopt),
            placed(par_axis::v, nearest.v, guess ? std::optional(guess->v) : std::nullopt)};
}

surface_foot surface::point_perp(const position& point, std::optional<par_pos> guess) const {
    const par_pos uv = param(point, guess);
    return {evaluate(uv), uv};
}

bool surface::test_point_tol(const position& point, double tolerance) const {
    return is_equal(point_perp(point).point, point, tolerance);
}

par_box surface::param_range() const { return limits_ ? *limits_ : natural_range(); }

interval surface::param_range(par_axis axis) const { return range_of(param_range(), axis); }

std::optional<par_box> surface::param_range_in_box(const box& region) const {
    if (region.empty()) return {};
    // The kinds derive their range from the corners of the box, so an unbounded region does not
    // reach them.
    const par_box inside = region.bounded() ? natural_range_in_box(region) : natural_range();
    const auto part = [&](par_axis axis) {
        // A periodic direction is not narrowed, because its limits may lie in another turn than
        // the natural range.
        return natural_period(axis) > 0 ? param_range(axis) : param_range(axis) & range_of(inside, axis);
    };
    const par_box result(part(par_axis::u), part(par_axis::v));
    return result.empty() ? std::nullopt : std::optional(result);
}

par_box surface::natural_range_in_box(const box&) const { return natural_range(); }

double surface::param_period(par_axis axis) const {
    return detail::period_within(param_range(axis), natural_period(axis));
}

bool surface::closed(par_axis axis) const {
    const interval range = param_range(axis);
    const interval across = detail::finite_part(param_range(other(axis)));
    return param_period(axis) > 0 ||
           (range.bounded() && std::ranges::all_of(kProbes, [&](double share) {
                // Unless the direction is periodic, the two ends must coincide at each probe; an
                // unbounded range cannot close.
                const double t = across.interpolate(share);
                return is_equal(evaluate(at(axis, range.low(), t)), evaluate(at(axis, range.high(), t)));
            }));
}

bool surface::singular(par_axis axis, bool atHighEnd) const {
    const interval range = param_range(axis);
    if (!(atHighEnd ? range.bounded_above() : range.bounded_below())) return false;
    // The line along the end runs in the other direction, and param_line gives null when it has
    // shrunk to a point.
    return !param_line(other(axis), atHighEnd ? range.high() : range.low());
}

std::unique_ptr<curve> surface::param_line(par_axis running, double fixed) const {
    std::unique_ptr<curve> line = natural_param_line(running, fixed);
    if (!line) return nullptr;
    if (line->param_range() != param_range(running)) line->limit(param_range(running));
    // The conditional makes a new unique_ptr, so line has to be moved into it explicitly.
    return line->is_degenerate() ? nullptr : std::move(line);
}

std::vector<double> surface::geometric_discontinuities_u(int order) const {
    return discontinuities(*this, par_axis::u, order);
}

std::vector<double> surface::geometric_discontinuities_v(int order) const {
    return discontinuities(*this, par_axis::v, order);
}

void surface::limit(const par_box& range) {
    const auto part = [&](par_axis axis) {
        return detail::limited(param_range(axis), param_period(axis), range_of(range, axis));
    };
    // Both parts are worked out from the old limits before they are replaced, so repeated calls
    // narrow the range further.
    limits_ = par_box(part(par_axis::u), part(par_axis::v));
}

surface& surface::operator*=(const transf& map) {
    const par_vec factors = transform(map);
    // A factor may be negative: a mirrored sphere returns -1 for v, and limits of 0 to 1 become -1
    // to 0.
    if (limits_) limits_ = par_box(limits_->u_range() * factors.du, limits_->v_range() * factors.dv);
    return *this;
}

}  // namespace VEK
