/*
 * Answers queries on a parameter-plane curve by mapping them to the stored B-spline, negating the
 * parameter when reversed and applying the offset to points, so that reversing and shifting leave
 * the spline untouched.
 */
#include "platform/vek/geometry/pcurve.h"

namespace VEK {

pcurve::pcurve(bs2_curve definition, const surface& support, bool reversed)
    : definition_(std::move(definition)), surface_(support.make_copy()), reversed_(reversed) {}

interval pcurve::param_range() const {
    const interval range = definition_.lifted().param_range();
    return reversed_ ? -range : range;
}

par_pos pcurve::evaluate(double t) const { return definition_.evaluate(reversed_ ? -t : t) + offset_; }

par_vec pcurve::derivative(double t, int order) const {
    if (!reversed_) return definition_.derivative(t, order);
    // Each order brings one factor of -1 from the inner -t, so odd orders change sign; the
    // constant offset drops out.
    return definition_.derivative(-t, order) * (order % 2 == 0 ? 1 : -1);
}

double pcurve::param(const par_pos& point) const {
    const double t = definition_.param(point - offset_);
    return reversed_ ? -t : t;
}

par_pos pcurve::param_on_surface(const position& point, double t) const {
    return surface_->param(point, evaluate(t));
}

par_box pcurve::bound(const interval& range) const {
    const par_box bounds = definition_.bound(reversed_ ? -range : range);
    return {bounds.low() + offset_, bounds.high() + offset_};
}

void pcurve::shift(const par_vec& step) { offset_ = offset_ + step; }

}  // namespace VEK
