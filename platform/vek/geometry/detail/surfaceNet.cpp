/*
 * Samples a surface along a few parameter lines and looks for a plane, an extrusion or a
 * revolution in the points. Each search takes its points from line(); the last two fit a straight
 * line or a circle to one line, then have constant_along() test that guess on five. The surface is
 * held by reference and must outlive the net.
 */
#include "platform/vek/geometry/detail/surfaceNet.h"

#include <algorithm>

#include "platform/vek/geometry/detail/fitting.h"
#include "platform/vek/geometry/detail/numerics.h"

namespace VEK::detail {
namespace {

constexpr double kShares[] = {0, 0.19, 0.43, 0.71, 1};
/// A line that is clear of the poles at the ends and of a waist in the middle.
constexpr double kTypicalShare = 0.43;

}  // namespace

SurfaceNet::SurfaceNet(const surface& shape, double tolerance) : shape_(shape), tolerance_(tolerance) {}

SurfaceNet::Line SurfaceNet::line(par_axis running, double share) const {
    constexpr int kPieces = 12;
    const par_box range = shape_.param_range();
    Line points;
    for (int i = 0; i <= kPieces; ++i) {
        const double along = static_cast<double>(i) / kPieces;
        const bool inU = running == par_axis::u;
        points.push_back(shape_.evaluate({range.u_range().interpolate(inU ? along : share),
                                          range.v_range().interpolate(inU ? share : along)}));
    }
    return points;
}

template <class Measure>
bool SurfaceNet::constant_along(par_axis running, Measure measure) const {
    // Each line is compared with its own first point, so the measure may differ between lines: on
    // a cone the radius changes from one circle to the next, yet stays the same around each.
    return std::ranges::all_of(kShares, [&](double share) {
        const Line points = line(running, share);
        const vector first = measure(points.front());
        return std::ranges::all_of(
            points, [&](const position& p) { return is_equal(measure(p), first, tolerance_); });
    });
}

std::optional<plane_frame> SurfaceNet::plane() const {
    Line points;
    for (const double share : kShares)
        std::ranges::copy(line(par_axis::u, share), std::back_inserter(points));
    return fit_plane(points, tolerance_);
}

std::optional<SurfaceNet::Extrusion> SurfaceNet::extrusion() const {
    for (const par_axis along : {par_axis::v, par_axis::u}) {
        const std::optional<straight> ruling = fit_line(line(along, kTypicalShare), tolerance_);
        if (!ruling) continue;
        // Crossing with the unit direction drops the part along the ruling, so the result changes
        // only where a line strays from being parallel to it.
        const auto across = [&](const position& p) {
            return cross(p - ruling->root_point(), ruling->direction());
        };
        if (constant_along(along, across)) return Extrusion{ruling->direction(), along};
    }
    return {};
}

std::optional<SurfaceNet::Revolution> SurfaceNet::revolution() const {
    for (const par_axis around : {par_axis::u, par_axis::v}) {
        const std::optional<ellipse> circle = fit_circle(line(around, kTypicalShare), tolerance_);
        if (!circle) continue;
        // Distance from the axis and height along it: with the centre at the origin and the normal
        // along z, (3, 4, 2) gives (5, 2, 0).
        const auto inProfile = [&](const position& p) {
            const vector offset = p - circle->centre();
            return vector(cross(offset, circle->normal()).len(), dot(offset, circle->normal()), 0);
        };
        if (constant_along(around, inProfile))
            return Revolution{{circle->centre(), circle->normal()}, around};
    }
    return {};
}

}  // namespace VEK::detail
