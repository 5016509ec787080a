/*
 * Classifies a chain of edges as straight, planar or twisted from points sampled along it. Both
 * `planarity_of` overloads turn their input into steps, each an edge and a walking sense, and
 * `planarity_along` does the rest. The order of the steps matters, because the sign of the normal
 * comes from the way the points run round.
 */
#include "platform/vek/ops/measure/planarity.h"

#include "platform/vek/geometry/detail/fitting.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/measure/massProperties.h"

namespace VEK::ops {
namespace {

/// An edge, and whether it is walked against its own direction.
using Step = std::pair<const EDGE*, bool>;

Planarity planarity_along(const std::vector<Step>& steps) {
    require(!steps.empty());
    std::vector<position> points;
    Moments weight;
    double tolerance = resabs;
    for (const auto& [edge, backwards] : steps) {
        weight.add(length_moments(edge));
        std::vector<position> samples = edge->equation() ? edge->equation()->sample(edge->curve_range())
                                                         : std::vector{edge->start()->coords()};
        // The samples follow the curve. Walking backwards along a reversed edge is the curve's own
        // direction again, so only one of the two calls for a reversal.
        if (backwards != edge->reversed()) std::ranges::reverse(samples);
        const transf placement = transform_of(edge);
        for (const position& sample : samples) points.push_back(sample * placement);
        tolerance = std::max(tolerance, edge->tolerance());
    }
    // Edges without length have no centre of mass, so the first point stands in.
    const position middle = weight.size > 0 ? weight.centre() : points.front();
    const vector reach =
        std::ranges::max(points, {}, [&](const position& point) { return distance(point, middle); }) - middle;
    // Straight means that no point strays from the line through `middle` and the farthest point by
    // more than the tolerance. Coinciding points pass too, with a zero `reach`.
    if (std::ranges::all_of(points, [&](const position& point) {
            return cross(point - middle, normalise(reach)).is_zero(tolerance);
        })) {
        return {Planarity::kStraight, {middle, reach.is_zero() ? z_axis : any_perpendicular(reach)}};
    }
    const std::optional<plane_frame> plane = VEK::detail::fit_plane(points, tolerance);
    if (!plane) return {};
    double turn = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Sums twice the signed area, closing the chain from the last point to the first. A unit
        // square adds 0.5 per side: 2 if anticlockwise about the normal, -2 if clockwise, which
        // flips it.
        turn += dot(cross(points[i] - middle, points[(i + 1) % points.size()] - middle), plane->normal);
    }
    return {Planarity::kPlanar, {middle, turn < 0 ? -plane->normal : plane->normal}};
}

}  // namespace

Planarity planarity_of(std::span<EDGE* const> edges) {
    std::vector<Step> steps;
    for (const EDGE* edge : edges) steps.emplace_back(edge, false);
    return planarity_along(steps);
}

Planarity planarity_of(const ENTITY* chain) {
    require_alive(chain);
    std::vector<Step> steps;
    for (const COEDGE* coedge : coedges_of(chain)) steps.emplace_back(coedge->edge(), coedge->reversed());
    return planarity_along(steps);
}

}  // namespace VEK::ops
