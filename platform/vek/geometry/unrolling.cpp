/*
 * Maps points and steps between a surface's parameters and a flat plane by way of a developed
 * plane that belongs to the surface. `of` picks the case and fixes the anchors; then the flat side
 * is reached by `developed` and a turn about the anchors, and the way back undoes the turn before
 * `undeveloped`. A set `plane_` marks a flat support and a sine of zero a cylinder, tested in that
 * order.
 */
#include "platform/vek/geometry/unrolling.h"

#include <cmath>
#include <limits>

namespace VEK {
namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

par_vec left_of(const par_vec& direction) { return {-direction.dv, direction.du}; }

/// `step` with the same parts along and across `to` as it has along and across `from`.
par_vec carried(const par_vec& step, const par_dir& from, const par_dir& to, bool mirrored) {
    // Both directions must have unit length for the products to be parts of `step`. Mirroring
    // flips the part across, so swapping `from` and `to` under the same flag undoes the mapping.
    // From (1, 0) to (0, 1), the step (2, 3) becomes (-3, 2), or (3, 2) when mirrored.
    return to * dot(step, from) + left_of(to) * (cross(from, step) * (mirrored ? -1 : 1));
}

}  // namespace

std::optional<unrolling> unrolling::of(const surface& support, const par_anchor& on_surface,
                                       const par_anchor& in_plane, bool mirrored) {
    unrolling result(support);
    if (const std::optional<plane_frame> flat = support.is_planar()) {
        result.plane_.emplace(flat->root, flat->normal);
    } else if (const cone* round = support.as<cone>()) {
        result.radius_ = round->base_radius();
        result.sine_ = round->cylinder() ? 0 : std::sin(round->half_angle());
    } else {
        return std::nullopt;
    }
    // `developed` reads the plane, radius and sine, so they must be set before the anchor is
    // worked out.
    result.developed_anchor_ = {result.developed(on_surface.point),
                                par_dir(result.developed(on_surface.point, on_surface.direction))};
    result.flat_anchor_ = in_plane;
    result.mirrored_ = mirrored;
    return result;
}

// A cone opens into a fan about the point (0, -radius / sine), with the ruling v = 0 along the second axis.
par_pos unrolling::developed(const par_pos& uv) const {
    if (plane_) return plane_->param(support_->evaluate(uv));
    if (sine_ == 0) return {radius_ * uv.v, uv.u};
    const double from_apex = radius_ * (uv.u + 1 / sine_);
    const double half_sine = std::sin(uv.v * sine_ / 2);
    // The half angle replaces from_apex * cos - radius / sine, a difference of two large numbers
    // when the sine is small. With radius 2, sine 0.5, u = 0 and v = pi, the apex is 4 away and
    // the angle is pi/2, which gives (4, -4).
    return {from_apex * std::sin(uv.v * sine_), radius_ * uv.u - 2 * from_apex * half_sine * half_sine};
}

par_vec unrolling::developed(const par_pos& uv, const par_vec& step) const {
    if (plane_) {
        const vector moved =
            support_->derivative(uv, 1, 0) * step.du + support_->derivative(uv, 0, 1) * step.dv;
        return {dot(moved, plane_->u_axis()), dot(moved, plane_->v_axis())};
    }
    if (sine_ == 0) return {radius_ * step.dv, step.du};
    const par_vec ruling(std::sin(uv.v * sine_), std::cos(uv.v * sine_));
    return (ruling * step.du - left_of(ruling) * ((sine_ * uv.u + 1) * step.dv)) * radius_;
}

par_pos unrolling::undeveloped(const par_pos& point) const {
    if (plane_) return support_->param(plane_->evaluate(point));
    if (sine_ == 0) return {point.v, point.u / radius_};
    // The offset from the apex, divided by the signed distance radius / sine, so that a negative
    // sine needs no case of its own. The point (4, -4) above scales to (1, 0), which gives back u
    // = 0 and v = pi.
    const par_vec scaled(point.u * sine_ / radius_, point.v * sine_ / radius_ + 1);
    return {(scaled.len() - 1) / sine_, std::atan2(scaled.du, scaled.dv) / sine_};
}

par_vec unrolling::to_flat(const par_vec& step) const {
    return carried(step, developed_anchor_.direction, flat_anchor_.direction, mirrored_);
}

par_vec unrolling::from_flat(const par_vec& step) const {
    return carried(step, flat_anchor_.direction, developed_anchor_.direction, mirrored_);
}

par_pos unrolling::flat_point(const par_pos& uv) const {
    return flat_anchor_.point + to_flat(developed(uv) - developed_anchor_.point);
}

par_vec unrolling::flat_vector(const par_pos& uv, const par_vec& step) const {
    return to_flat(developed(uv, step));
}

par_pos unrolling::param_point(const par_pos& flat) const {
    return undeveloped(developed_anchor_.point + from_flat(flat - flat_anchor_.point));
}

par_vec unrolling::param_vector(const par_pos& uv, const par_vec& flat) const {
    const par_vec step = from_flat(flat);
    if (plane_) return support_->param_direction(uv, plane_->u_axis() * step.du + plane_->v_axis() * step.dv);
    const auto part_along = [&](const par_vec& axis) {
        // The images of a u step and a v step are perpendicular, so each part is a plain
        // projection. At the apex the image of the v step vanishes, and the test avoids dividing
        // by zero.
        return dot(axis, axis) < kEpsilon ? 0 : dot(axis, step) / dot(axis, axis);
    };
    return {part_along(developed(uv, {1, 0})), part_along(developed(uv, {0, 1}))};
}

}  // namespace VEK
