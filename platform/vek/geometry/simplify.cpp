#include "platform/vek/geometry/simplify.h"

#include <algorithm>
#include <cmath>

#include "platform/vek/geometry/detail/fitting.h"
#include "platform/vek/geometry/detail/numerics.h"
#include "platform/vek/geometry/detail/splineData.h"
#include "platform/vek/geometry/detail/surfaceNet.h"

namespace VEK {
namespace {

using detail::SurfaceNet;

/// Any short, smooth arc fits some ellipse. A polynomial one counts only when it turns through this much.
constexpr double kLeastTellingTurn = detail::kPi / 6;

/// Whether the weights of a B-spline make it another curve than the polynomial one on its control points.
/// With w_i = w_0 (1 + e_i), the rational point less the polynomial one, c, is
/// sum B_i e_i (P_i - c) / sum B_i (1 + e_i): within d / (1 - d) times the size of the control polygon where
/// every |e_i| <= d. Below resmch the two are one curve, as a spline made of polynomial patches in
/// homogeneous form is up to rounding.
bool truly_rational(const bs3_curve& curve) {
    if (!curve.rational()) return false;
    const std::vector<double>& weights = curve.weights();
    double spread = 0;
    for (const double weight : weights) spread = std::max(spread, std::abs(weight / weights.front() - 1));
    box extent;
    for (const position& point : curve.control_points()) extent |= point;
    return !(spread < 0.5 && spread / (1 - spread) * extent.diagonal().len() < resmch);
}

double total_turn(const std::vector<position>& points) {
    double turn = 0;
    for (std::size_t i = 2; i < points.size(); ++i) {
        turn += angle_between(points[i] - points[i - 1], points[i - 1] - points[i - 2]);
    }
    return turn;
}

std::unique_ptr<surface> guess_plane(const SurfaceNet& net, double) {
    const std::optional<plane_frame> frame = net.plane();
    return frame ? plane::make(frame->root, frame->normal) : nullptr;
}

std::unique_ptr<surface> guess_cylinder(const SurfaceNet& net, double tolerance) {
    const std::optional<SurfaceNet::Extrusion> extrusion = net.extrusion();
    if (!extrusion) return nullptr;
    const unit_vector& axis = extrusion->direction;
    SurfaceNet::Line section = net.line(other(extrusion->along), 0);
    const position first = section.front();
    for (position& p : section) p -= axis * dot(p - first, axis);
    const std::optional<ellipse> base = detail::fit_ellipse(section, tolerance);
    if (!base) return nullptr;
    return std::make_unique<cone>(base->centre(), axis, base->major_axis(), base->radius_ratio());
}

/// A cone on two parallel sections, of which the first is the larger.
std::unique_ptr<surface> cone_through(const ellipse& base, const ellipse& top) {
    const vector rise = top.centre() - base.centre();
    if (rise.is_zero()) return nullptr;
    const unit_vector axis = dot(rise, base.normal()) > 0 ? base.normal() : -base.normal();
    const double halfAngle = std::atan2(top.major_axis().len() - base.major_axis().len(), rise.len());
    return std::make_unique<cone>(base.centre(), axis, base.major_axis(), base.radius_ratio(), halfAngle);
}

std::unique_ptr<surface> guess_cone(const SurfaceNet& net, double tolerance) {
    for (const par_axis around : {par_axis::u, par_axis::v}) {
        if (!detail::fit_line(net.line(other(around), 0.3), tolerance)) continue;
        std::vector<ellipse> sections;
        for (const double share : {0.0, 1.0, 0.5}) {
            if (sections.size() == 2) break;
            if (auto section = detail::fit_ellipse(net.line(around, share), tolerance))
                sections.push_back(*section);
        }
        if (sections.size() < 2) continue;
        const bool narrows = sections[0].major_axis().len() >= sections[1].major_axis().len();
        return cone_through(sections[narrows ? 0 : 1], sections[narrows ? 1 : 0]);
    }
    return nullptr;
}

std::unique_ptr<surface> guess_sphere_or_torus(const SurfaceNet& net, double tolerance) {
    const std::optional<SurfaceNet::Revolution> revolution = net.revolution();
    if (!revolution) return nullptr;
    const auto& [root, axis] = revolution->axis;
    SurfaceNet::Line profile = net.line(other(revolution->around), 0);
    const position inside = profile[profile.size() / 2];
    const unit_vector origin = normalise(cross(axis, cross(inside - root, axis)));
    for (position& p : profile) p = {cross(p - root, axis).len(), dot(p - root, axis), 0};
    const std::optional<ellipse> tube = detail::fit_circle(profile, tolerance);
    if (!tube || origin.is_zero()) return nullptr;

    const position centre = root + axis * tube->centre().y();
    const double radius = tube->major_axis().len();
    if (std::abs(tube->centre().x()) < tolerance)
        return std::make_unique<sphere>(centre, radius, axis, origin);
    return std::make_unique<torus>(centre, axis, tube->centre().x(), radius, origin);
}

}  // namespace

std::unique_ptr<curve> simplified(const intcurve& original, double tolerance) {
    const std::vector<position> points = original.sample(original.param_range());
    if (const std::optional<straight> line = detail::fit_line(points, tolerance)) {
        const auto along = [&](const position& p) { return std::round(line->param(p) / tolerance); };
        return std::ranges::is_sorted(points, {}, along) ? line->make_copy() : nullptr;
    }
    if (original.bs3().degree() == 1) return nullptr;
    // No polynomial curve is an ellipse, but a short one is close to many.
    if (!truly_rational(original.bs3()) && total_turn(points) < kLeastTellingTurn) return nullptr;
    const std::optional<ellipse> conic = detail::fit_ellipse(points, tolerance);
    return conic ? conic->make_copy() : nullptr;
}

std::unique_ptr<surface> simplified(const spline& original, double tolerance) {
    spline whole = original;
    whole.unlimit();
    const SurfaceNet net(whole, tolerance);
    const auto holds = [&](const surface& guess, const std::vector<position>& points) {
        return std::ranges::all_of(points,
                                   [&](const position& p) { return guess.test_point_tol(p, tolerance); });
    };
    for (const auto guesser : {guess_plane, guess_cylinder, guess_cone, guess_sphere_or_torus}) {
        std::unique_ptr<surface> guess = guesser(net, tolerance);
        if (!guess || !holds(*guess, net.line(par_axis::u, 0.6)) ||
            !holds(*guess, whole.data().grid().points)) {
            continue;
        }
        const par_box range = whole.param_range();
        const par_pos inside(range.u_range().interpolate(0.43), range.v_range().interpolate(0.43));
        if (dot(guess->point_normal(whole.evaluate(inside)), whole.evaluate_normal(inside)) < 0)
            guess->negate();
        return guess;
    }
    return nullptr;
}

}  // namespace VEK
