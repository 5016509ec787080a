/*
 * Evaluates, bounds, inverts and transforms three kinds of curve: lines, ellipses and B-spline
 * curves. The make functions for lines and ellipses return null on unusable input, while the
 * constructors store what they are given. A nearest-point query is answered in closed form where
 * one exists and otherwise goes to a numeric search. Reversing and transforming change the curve
 * in place, and transform returns the amount to add to an old parameter to reach the same point on
 * the changed curve.
 */
#include "platform/vek/geometry/curves.h"

#include <cmath>

#include "platform/vek/geometry/detail/numerics.h"
#include "platform/vek/math/transf.h"

namespace VEK {

straight::straight(const position& root, const unit_vector& direction, double paramScale)
    : root_(root), direction_(direction), scale_(paramScale) {}

std::unique_ptr<straight> straight::make(const position& root, const unit_vector& direction) {
    if (!root.is_finite() || !direction.is_finite() || direction.is_zero()) return nullptr;
    return std::make_unique<straight>(root, direction);
}

std::unique_ptr<curve> straight::make_copy() const { return std::make_unique<straight>(*this); }

position straight::evaluate(double t) const { return root_ + direction_ * (t * scale_); }

vector straight::derivative(double, int order, curve_side) const {
    return order == 1 ? direction_ * scale_ : vector{};
}

box straight::bound(const interval& range) const {
    const auto along = [&](std::size_t axis) {
        const double speed = direction_[axis] * scale_;
        // A line square to this axis has one coordinate throughout. It is handled apart because an
        // unbounded range times a zero speed would give NaN instead of a point interval.
        return speed == 0 ? interval(root_[axis], root_[axis]) : range * speed + root_[axis];
    };
    return {along(0), along(1), along(2)};
}

std::vector<double> straight::breaks(const interval& range) const { return {range.low(), range.high()}; }

interval straight::natural_range() const { return interval::whole(); }

// Projects the point on the unit direction to get a distance, then divides by the scale: 6 units
// along a line of scale 2 is t = 3. Clamping gives the nearer end for points beyond the range.
double straight::nearest_param(const position& point, const interval& range) const {
    return range.clamp(dot(point - root_, direction_) / scale_);
}

void straight::reverse() { direction_ = -direction_; }

double straight::transform(const transf& map) {
    root_ *= map;
    // The stretch must be measured before the direction itself is mapped, since a unit vector
    // cannot carry it. A map that doubles lengths turns scale 1 into 2, so each t still names the
    // image of its old point and the shift is 0.
    if (!map.is_euclidean()) scale_ *= (vector(direction_) * map).len();
    direction_ *= map;
    return 0;
}

ellipse::ellipse(const position& centre, const unit_vector& normal, const vector& majorAxis,
                 double radiusRatio)
    : centre_(centre), normal_(normal), major_(majorAxis), ratio_(radiusRatio) {}

std::unique_ptr<ellipse> ellipse::make(const position& centre, const unit_vector& normal,
                                       const vector& majorAxis, double radiusRatio) {
    const vector major = majorAxis - normal * dot(majorAxis, normal);
    if (!centre.is_finite() || !major.is_finite() || !std::isfinite(radiusRatio)) return nullptr;
    // Testing the product as well refuses a zero or negative ratio, and a minor radius too short
    // to be told from nothing.
    if (normal.is_zero() || major.is_zero() || major.len() * radiusRatio < resabs) return nullptr;
    return std::make_unique<ellipse>(centre, normal, major, radiusRatio);
}

vector ellipse::minor_axis() const { return cross(normal_, major_) * ratio_; }

bool ellipse::circular() const { return std::abs(ratio_ - 1) < resnor; }

std::unique_ptr<curve> ellipse::make_copy() const { return std::make_unique<ellipse>(*this); }

position ellipse::evaluate(double t) const { return centre_ + derivative(t, 0); }

vector ellipse::derivative(double t, int order, curve_side) const {
    return major_ * detail::cosine(t, order) + minor_axis() * detail::sine(t, order);
}

box ellipse::bound(const interval& range) const {
    const interval part = range.bounded() ? range : natural_range();
    box result(evaluate(part.low()), evaluate(part.high()));
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // Along one axis the offset is M cos t + m sin t, which peaks at atan2(m, M) and is lowest
        // half a turn later. Each is moved by whole turns towards the middle of the range and
        // counts only if it falls inside. On [0, pi] with M = 0, m = 1, the peak at pi/2 counts
        // and the trough does not.
        const double extreme = std::atan2(minor_axis()[axis], major_[axis]);
        for (const double t : {extreme, extreme + detail::kPi}) {
            if (part.contains(detail::nearest_turn(t, part.mid(), detail::kTurn))) result |= evaluate(t);
        }
    }
    return result;
}

std::vector<double> ellipse::breaks(const interval& range) const { return detail::quarter_turns(range); }

interval ellipse::natural_range() const { return detail::kPrincipalTurn; }

double ellipse::natural_period() const { return detail::kTurn; }

double ellipse::nearest_param(const position& point, const interval& range) const {
    const vector offset = point - centre_;
    // On the curve the two dot products are ratio² R² sin t and R² cos t, R being the major
    // radius, so dividing by ratio² leaves the true parameter. Off the curve this angle is nearest
    // only for a circle; other cases go to the search.
    const double angle = std::atan2(dot(offset, minor_axis()) / (ratio_ * ratio_), dot(offset, major_));
    const double t = detail::nearest_turn(angle, range.mid(), detail::kTurn);
    if (circular() || (range.contains(t) && is_equal(evaluate(t), point, resmch))) return range.clamp(t);
    return detail::search_nearest(*this, point, range);
}

// The minor axis is built from the normal, so it flips too and the point at t becomes the one
// formerly at -t.
void ellipse::reverse() { normal_ = -normal_; }

double ellipse::transform(const transf& map) {
    const vector a = major_ * map;
    const vector b = minor_axis() * map;
    centre_ *= map;
    // Taken from the mapped axes, not from the old normal, so that under a reflection the minor
    // axis still comes out as the image of the old one and t keeps its sense.
    normal_ = normalise(cross(normalise(a), normalise(b)));
    if (map.is_similarity()) {
        major_ = a;
        return 0;
    }
    // The images of the axes are conjugate diameters; the new axes lie at this parameter.
    const double turn = std::atan2(2 * dot(a, b), a.len_sq() - b.len_sq()) / 2;
    // For a = (1, 0) and b = (1, 1), turn is about 1.017, the new major axis has length 1.618 and
    // the ratio is 0.382. The old parameter `turn` is now 0, hence the negative shift returned.
    major_ = a * std::cos(turn) + b * std::sin(turn);
    ratio_ = (b * std::cos(turn) - a * std::sin(turn)).len() / major_.len();
    return -turn;
}

intcurve::intcurve(bs3_curve definition, bool reversed)
    : definition_(std::move(definition)), reversed_(reversed) {}

std::unique_ptr<intcurve> intcurve::make(const bs3_curve& definition) {
    return std::make_unique<intcurve>(definition);
}

std::unique_ptr<curve> intcurve::make_copy() const { return std::make_unique<intcurve>(*this); }

position intcurve::evaluate(double t) const { return definition_.evaluate(reversed_ ? -t : t); }

vector intcurve::derivative(double t, int order, curve_side side) const {
    // At the upper end nothing lies above, so an unspecified side is taken from below there. For a
    // reversed curve the side swaps, and by the chain rule odd orders change sign.
    const bool below = side == curve_side::below || (side == curve_side::either && t == param_range().high());
    if (!reversed_) return definition_.derivative(t, order, below);
    return definition_.derivative(-t, order, !below) * (order % 2 == 0 ? 1 : -1);
}

box intcurve::bound(const interval& range) const {
    const interval part = range.bounded() ? range : natural_range();
    return definition_.bound(reversed_ ? -part : part);
}

std::vector<double> intcurve::breaks(const interval& range) const {
    std::vector<double> found =
        detail::knots_within(definition_.knots(), natural_period(), reversed_ ? -range : range);
    // The knots were looked up on the negated range, so they are put in opposite order and negated
    // to ascend again: 0, 1, 3 become -3, -1, 0.
    if (reversed_) {
        std::ranges::reverse(found);
        for (double& t : found) t = -t;
    }
    return found;
}

interval intcurve::natural_range() const {
    return reversed_ ? -definition_.param_range() : definition_.param_range();
}

double intcurve::natural_period() const {
    return definition_.periodic() ? definition_.param_range().length() : 0;
}

double intcurve::nearest_param(const position& point, const interval& range) const {
    return detail::search_nearest(*this, point, range);
}

double intcurve::transform(const transf& map) {
    // An affine map of a B-spline leaves its parameters alone, so no shift is needed, reversed or
    // not.
    definition_ *= map;
    return 0;
}

}  // namespace VEK
