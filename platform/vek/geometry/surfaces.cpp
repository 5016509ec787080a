/*
 * Gives the plane, cone, sphere and torus in closed form, with a cylinder as a cone of zero half
 * angle. The last three share a frame of centre, axis and origin direction, in which v is the
 * angle about the axis and radial supplies the ring and its derivatives. Evaluation, nearest
 * parameters and parameter lines of a kind use the same u and v, so a change to one formula must
 * be matched in the others. Each transform updates the frame and sizes, then returns the factors
 * by which parameters change, from which the base class moves the limits.
 */
#include "platform/vek/geometry/surfaces.h"

#include <algorithm>
#include <cmath>

#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/detail/numerics.h"
#include "platform/vek/math/transf.h"

namespace VEK {

using detail::cosine;
using detail::kPi;
using detail::kPrincipalTurn;
using detail::kTurn;
using detail::sine;

namespace {

/// x as far as the normal allows, so that a plane along the axes is parameterised along them.
unit_vector default_u_axis(const unit_vector& normal) {
    // The bound of 0.9 keeps the chosen axis well away from the normal, so what is left after the
    // projection is at least about 0.43 long and can be normalised.
    const unit_vector& wanted = std::abs(normal.x()) < 0.9 ? x_axis : y_axis;
    return normalise(wanted - normal * dot(wanted, normal));
}

/// A circle about `axis`; null where it has shrunk to a point.
std::unique_ptr<curve> parallel_circle(const axial_surface& shape, double height, double radius,
                                       double ratio = 1) {
    return ellipse::make(shape.centre() + shape.axis() * height, shape.axis(),
                         shape.origin_direction() * radius, ratio);
}

/// The circle that starts along `outward` and turns towards the axis.
std::unique_ptr<curve> meridian(const axial_surface& shape, const vector& outward, double offset,
                                double radius) {
    // With this normal, a positive turn leads from outward to the axis, so the ellipse's parameter
    // agrees with u on a sphere or torus: 0 at outward, a quarter turn at the axis.
    return ellipse::make(shape.centre() + outward * offset, normalise(cross(outward, shape.axis())),
                         outward * radius);
}

}  // namespace

plane::plane(const position& root, const unit_vector& normal) : plane(root, normal, default_u_axis(normal)) {}

plane::plane(const position& root, const unit_vector& normal, const unit_vector& uAxis, bool leftHanded)
    : root_(root), normal_(normal), uAxis_(uAxis), leftHanded_(leftHanded) {}

std::unique_ptr<plane> plane::make(const position& root, const unit_vector& normal) {
    if (!root.is_finite() || !normal.is_finite() || normal.is_zero()) return nullptr;
    return std::make_unique<plane>(root, normal);
}

std::unique_ptr<plane> plane::make(const position& root, const vector& uAxis, const vector& vAxis) {
    // Normalising first makes the length of the product the sine of the angle between the axes, so
    // near-parallel axes are refused whatever their lengths. Only the normal and u axis are kept:
    // a v axis of (1, 1, 0) beside u along x ends up as (0, 1, 0).
    const vector normal = cross(normalise(uAxis), normalise(vAxis));
    if (!root.is_finite() || !normal.is_finite() || normal.is_zero(resnor)) return nullptr;
    return std::make_unique<plane>(root, normalise(normal), normalise(uAxis));
}

// Swapping the operands for a left-handed plane lets negate flip the normal and the flag together
// while v stays where it was.
vector plane::v_axis() const { return leftHanded_ ? cross(uAxis_, normal_) : cross(normal_, uAxis_); }

std::unique_ptr<surface> plane::make_copy() const { return std::make_unique<plane>(*this); }

position plane::evaluate(const par_pos& uv) const { return root_ + uAxis_ * uv.u + v_axis() * uv.v; }

vector plane::derivative(const par_pos&, int orderU, int orderV) const {
    // The plane is linear in u and v, so mixed and higher derivatives vanish.
    if (orderU + orderV != 1) return {};
    return orderU == 1 ? vector(uAxis_) : v_axis();
}

std::vector<double> plane::breaks(par_axis, const interval& range) const {
    return {range.low(), range.high()};
}

void plane::negate() {
    normal_ = -normal_;
    leftHanded_ = !leftHanded_;
}

par_box plane::natural_range() const { return {interval::whole(), interval::whole()}; }

par_pos plane::nearest_param(const position& point, const std::optional<par_pos>&) const {
    return {dot(point - root_, uAxis_), dot(point - root_, v_axis())};
}

par_box plane::natural_range_in_box(const box& region) const {
    par_box range;
    // Parameters are linear in position, so their extremes over the box occur at its corners.
    for (const position& corner : region.corners()) range |= nearest_param(corner, {});
    return range;
}

std::unique_ptr<curve> plane::natural_param_line(par_axis running, double fixed) const {
    // Both directions have unit length, so distance along the line equals the running parameter.
    if (running == par_axis::u) return std::make_unique<straight>(evaluate({0, fixed}), uAxis_);
    return std::make_unique<straight>(evaluate({fixed, 0}), normalise(v_axis()));
}

par_vec plane::transform(const transf& map) {
    // Both images are taken before any member changes, since v_axis depends on the normal, the u
    // axis and the flag. The call to v_axis in the return already sees the moved plane.
    const vector u = vector(uAxis_) * map;
    const vector v = v_axis() * map;
    root_ *= map;
    normal_ = transform_normal(normal_, map);
    uAxis_ = normalise(u);
    // A reflection changes the handedness of the frame; toggling the flag keeps the new v axis on
    // the side of the old one's image.
    leftHanded_ = leftHanded_ != map.reflects();
    return {u.len(), dot(v, v_axis())};
}

axial_surface::axial_surface(const position& centre, const unit_vector& axis, const unit_vector& origin,
                             bool hollow)
    : centre_(centre), axis_(axis), origin_(origin), hollow_(hollow) {}

// Gives the point, or a derivative by v, of the ring about the axis, with the second half-axis
// scaled by ratio. With ratio 1 the result has unit length, which the meridians rely on.
vector axial_surface::radial(double v, int order, double ratio) const {
    return origin_ * cosine(v, order) + cross(axis_, origin_) * (ratio * sine(v, order));
}

// The coordinates run along the origin direction, the direction a quarter turn on, and the axis.
vector axial_surface::local(const position& point) const {
    const vector offset = point - centre_;
    return {dot(offset, origin_), dot(offset, cross(axis_, origin_)), dot(offset, axis_)};
}

double axial_surface::angle_of(const vector& local, const std::optional<par_pos>& guess) {
    // On the axis all angles are equally near, so the guess decides, or 0 without one. Elsewhere
    // the angle lies between -pi and pi, and surface::param picks the turn.
    if (std::hypot(local.x(), local.y()) < resnor) return guess ? guess->v : 0;
    return std::atan2(local.y(), local.x());
}

unit_vector axial_surface::in_own_sense(const vector& outward) const {
    return normalise(hollow_ ? -outward : outward);
}

double axial_surface::transform_frame(const transf& map) {
    centre_ *= map;
    axis_ *= map;
    const vector origin = origin_ * map;
    // Taking out the part along the axis keeps the origin direction perpendicular to it after
    // rounding. Under a reflection, axis x origin turns against the image of the old one, which is
    // why the axial kinds return -1 for v.
    origin_ = normalise(origin - axis_ * dot(origin, axis_));
    // A rigid motion returns exactly 1, so radii do not drift through repeated moves.
    return map.is_euclidean() ? 1 : map.scaling();
}

cone::cone(const position& centre, const unit_vector& axis, const vector& majorAxis, double radiusRatio,
           double halfAngle, bool hollow)
    : cone(centre, axis, normalise(majorAxis), majorAxis.len(), radiusRatio, halfAngle, hollow) {}

// A half angle below resnor is set to exactly 0, so that an almost straight cone does not lead to
// divisions by a tiny sine or tangent in apex and natural_range.
cone::cone(const position& centre, const unit_vector& axis, const unit_vector& originDirection,
           double baseRadius, double radiusRatio, double halfAngle, bool hollow)
    : axial_surface(centre, axis, originDirection, hollow),
      radius_(baseRadius),
      ratio_(radiusRatio),
      halfAngle_(std::abs(halfAngle) < resnor ? 0 : halfAngle) {}

vector cone::major_axis() const { return origin_direction() * radius_; }
double cone::sine_angle() const { return std::abs(std::sin(halfAngle_)); }
double cone::cosine_angle() const { return std::cos(halfAngle_); }
bool cone::circular() const { return std::abs(ratio_ - 1) < resnor; }

std::optional<position> cone::apex() const {
    if (cylinder()) return {};
    // The radius falls to zero at this distance from the centre: for radius 1 and a half angle of
    // 45 degrees, the apex is 1 below it.
    return centre() - axis() * (radius_ / std::tan(halfAngle_));
}

double cone::radius_at(double u) const { return radius_ + u * u_param_scale() * std::sin(halfAngle_); }

std::unique_ptr<surface> cone::make_copy() const { return std::make_unique<cone>(*this); }

// Radius and height both change linearly with u, by the sine and cosine of the half angle. On an
// elliptical cone this slope is that of the ruling at v = 0.
position cone::evaluate(const par_pos& uv) const {
    return centre() + radial(uv.v, 0, ratio_) * radius_at(uv.u) +
           axis() * (uv.u * u_param_scale() * cosine_angle());
}

vector cone::derivative(const par_pos& uv, int orderU, int orderV) const {
    // A ruling is straight, so a second derivative by u is zero; the axis part below also vanishes
    // once v is differentiated.
    if (orderU > 1) return {};
    const vector round = radial(uv.v, orderV, ratio_);
    if (orderU == 0) return round * radius_at(uv.u);
    return (round * std::sin(halfAngle_) + axis() * (orderV == 0 ? cosine_angle() : 0)) * u_param_scale();
}

unit_vector cone::evaluate_normal(const par_pos& uv) const {
    // The derivative of the ring stands in for d/dv, which carries the factor radius_at and
    // vanishes at the apex. The normal therefore stays defined there.
    return in_own_sense(cross(radial(uv.v, 1, ratio_), derivative(uv, 1, 0)));
}

std::vector<double> cone::breaks(par_axis axis, const interval& range) const {
    return axis == par_axis::v ? detail::quarter_turns(range) : std::vector{range.low(), range.high()};
}

std::optional<axis_line> cone::is_revolved() const {
    return circular() ? axial_surface::is_revolved() : std::nullopt;
}

std::optional<unit_vector> cone::is_extruded() const {
    return cylinder() ? std::optional(axis()) : std::nullopt;
}

par_box cone::natural_range() const {
    const interval whole = interval::whole();
    if (cylinder()) return {whole, kPrincipalTurn};
    // u = -1 / sin(halfAngle) is the apex, where the surface stops. With a sine of 0.5, u runs
    // from -2 upwards; a narrowing cone with -0.5 runs from 2 downwards.
    return {interval(-1 / std::sin(halfAngle_), expanding() ? whole.high() : whole.low()), kPrincipalTurn};
}

double cone::natural_period(par_axis axis) const { return axis == par_axis::v ? kTurn : 0; }

double cone::nearest_on_ruling(const position& point, double v) const {
    const vector along = derivative({0, v}, 1, 0);
    // Projects the point on the straight ruling; dividing by the squared length gives u rather
    // than a distance. The clamp keeps the foot from passing the apex to the other half.
    return natural_range().u_range().clamp(dot(point - evaluate({0, v}), along) / along.len_sq());
}

par_pos cone::nearest_param(const position& point, const std::optional<par_pos>& guess) const {
    const vector inFrame = local(point);
    // Dividing y by the ratio recovers v on an ellipse: with ratio 0.5, the point (0.6, 0.4) gives
    // atan2(0.8, 0.6). This is exact for a circular cone and for points on the surface, but only a
    // starting value for others.
    double v = angle_of({inFrame.x(), inFrame.y() / ratio_, 0}, guess);
    double u = nearest_on_ruling(point, v);
    if (circular() || is_equal(evaluate({u, v}), point, resmch)) return {u, v};

    // Minimising over each parameter in turn converges, since the parameter lines cross steeply.
    constexpr int kMaxRounds = 200;
    for (int round = 0; round < kMaxRounds; ++round) {
        const std::unique_ptr<curve> section = natural_param_line(par_axis::v, u);
        // At the apex the section is a single point and offers no better v, so the search ends
        // with the current values.
        if (!section) break;
        v = section->param(point);
        // The new u is found on the ruling of the v just updated, while exchange returns the old u
        // for the test of convergence.
        const double before = std::exchange(u, nearest_on_ruling(point, v));
        if (std::abs(u - before) < 1e-14) break;
    }
    return {u, v};
}

par_box cone::natural_range_in_box(const box& region) const {
    interval heights;
    for (const position& corner : region.corners()) heights |= local(corner).z();
    // Heights along the axis are divided by the rise per unit of u. The result may extend past the
    // apex, and param_range_in_box cuts it back to the real range.
    return {heights * (1 / (u_param_scale() * cosine_angle())), kPrincipalTurn};
}

std::unique_ptr<curve> cone::natural_param_line(par_axis running, double fixed) const {
    if (running == par_axis::v) {
        return parallel_circle(*this, fixed * u_param_scale() * cosine_angle(), radius_at(fixed), ratio_);
    }
    const vector along = derivative({0, fixed}, 1, 0);
    // The length of the derivative is passed on so that the line runs in u and not in distance.
    return std::make_unique<straight>(evaluate({0, fixed}), normalise(along), along.len());
}

par_vec cone::transform(const transf& map) {
    const double scale = transform_frame(map);
    radius_ *= scale;
    // On a cylinder u grows with the size, so a scale of 3 turns u limits of 0 to 2 into 0 to 6.
    // On a cone the apex stays at -1 / sin(halfAngle) whatever the radius, so u is unchanged.
    return {cylinder() ? scale : 1, map.reflects() ? -1.0 : 1.0};
}

sphere::sphere(const position& centre, double radius) : sphere(centre, radius, z_axis, x_axis) {}

sphere::sphere(const position& centre, double radius, const unit_vector& poleDirection,
               const unit_vector& originDirection, bool hollow)
    : axial_surface(centre, poleDirection, originDirection, hollow), radius_(radius) {}

std::unique_ptr<surface> sphere::make_copy() const { return std::make_unique<sphere>(*this); }

// Order 0 in both directions yields the offset from the centre itself, which evaluate_normal also
// uses; torus::evaluate works the same way.
position sphere::evaluate(const par_pos& uv) const { return centre() + derivative(uv, 0, 0); }

vector sphere::derivative(const par_pos& uv, int orderU, int orderV) const {
    return (radial(uv.v, orderV) * cosine(uv.u, orderU) + axis() * (orderV == 0 ? sine(uv.u, orderU) : 0)) *
           radius_;
}

// The offset gives a direction at the poles too, where d/dv vanishes and a cross product would
// fail.
unit_vector sphere::evaluate_normal(const par_pos& uv) const { return in_own_sense(derivative(uv, 0, 0)); }

std::vector<double> sphere::breaks(par_axis, const interval& range) const {
    return detail::quarter_turns(range);
}

par_box sphere::natural_range() const { return {interval(-kPi / 2, kPi / 2), kPrincipalTurn}; }

double sphere::natural_period(par_axis axis) const { return axis == par_axis::v ? kTurn : 0; }

par_pos sphere::nearest_param(const position& point, const std::optional<par_pos>& guess) const {
    const vector inFrame = local(point);
    // At the centre itself u is 0 and v comes from the guess, as both arguments of atan2 are zero.
    return {std::atan2(inFrame.z(), std::hypot(inFrame.x(), inFrame.y())), angle_of(inFrame, guess)};
}

std::unique_ptr<curve> sphere::natural_param_line(par_axis running, double fixed) const {
    if (running == par_axis::u) return meridian(*this, radial(fixed), 0, radius_);
    // At a pole the radius comes down to rounding error, and the circle is null.
    return parallel_circle(*this, radius_ * std::sin(fixed), radius_ * std::cos(fixed));
}

par_vec sphere::transform(const transf& map) {
    radius_ *= transform_frame(map);
    return {1, map.reflects() ? -1.0 : 1.0};
}

torus::torus(const position& centre, const unit_vector& normal, double majorRadius, double minorRadius,
             const unit_vector& originDirection, bool hollow)
    : axial_surface(centre, normal, originDirection, hollow), major_(majorRadius), minor_(minorRadius) {}

// The stored value keeps its sign, because the sign decides which part of a self-crossing torus is
// meant.
double torus::major_radius() const { return std::abs(major_); }

std::unique_ptr<surface> torus::make_copy() const { return std::make_unique<torus>(*this); }

position torus::evaluate(const par_pos& uv) const { return centre() + derivative(uv, 0, 0); }

vector torus::derivative(const par_pos& uv, int orderU, int orderV) const {
    // The major radius is constant in u, so it counts only while u is not differentiated.
    const double reach = (orderU == 0 ? major_ : 0) + minor_ * cosine(uv.u, orderU);
    return radial(uv.v, orderV) * reach + axis() * (orderV == 0 ? minor_ * sine(uv.u, orderU) : 0);
}

unit_vector torus::evaluate_normal(const par_pos& uv) const {
    // Only the direction from the tube's centre enters, so the normal exists even where the tube
    // meets the axis.
    return in_own_sense(radial(uv.v) * std::cos(uv.u) + axis() * std::sin(uv.u));
}

std::vector<double> torus::breaks(par_axis, const interval& range) const {
    return detail::quarter_turns(range);
}

par_box torus::natural_range() const {
    if (doughnut()) return {kPrincipalTurn, kPrincipalTurn};
    // A torus that meets its axis ends where major + minor * cos(u) = 0: radii 1 and 2 give
    // acos(-0.5), about 2.09, and a major radius of -1 gives about 1.05. The clamp keeps a
    // quotient that rounds past 1 from making acos return NaN.
    const double atAxis = std::acos(std::clamp(-major_ / minor_, -1.0, 1.0));
    return {interval(-atAxis, atAxis), kPrincipalTurn};
}

double torus::natural_period(par_axis axis) const { return axis == par_axis::v || doughnut() ? kTurn : 0; }

par_pos torus::nearest_param(const position& point, const std::optional<par_pos>& guess) const {
    const vector inFrame = local(point);
    // Measures the angle about the tube's centre in the half-plane through the point: with major
    // radius 5, a point 5 from the axis and 2 up gives a quarter turn. The clamp then holds u to
    // the part up to the axis.
    const double u = std::atan2(inFrame.z(), std::hypot(inFrame.x(), inFrame.y()) - major_);
    return {natural_range().u_range().clamp(u), angle_of(inFrame, guess)};
}

std::unique_ptr<curve> torus::natural_param_line(par_axis running, double fixed) const {
    if (running == par_axis::u) return meridian(*this, radial(fixed), major_, minor_);
    return parallel_circle(*this, minor_ * std::sin(fixed), major_ + minor_ * std::cos(fixed));
}

par_vec torus::transform(const transf& map) {
    const double scale = transform_frame(map);
    // Both radii take the same positive scale, so their ratio, and with it the u range, stays as
    // it was.
    major_ *= scale;
    minor_ *= scale;
    return {1, map.reflects() ? -1.0 : 1.0};
}

}  // namespace VEK
