/*
 * Draws straight lines on planes and circular cones by laying the surface out flat, taking a
 * segment there and mapping it back. Both entry points put the start on the flat origin with
 * `layout` and finish with `laid_back`; one gets its length from the end point, the other by
 * searching for where `holds` stops being true.
 */
#include "platform/vek/ops/straightLine.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/geometry/unrolling.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/ops/mappedCurve.h"

namespace VEK::ops {
namespace {

// The period of a cone's `v`, in radians.
constexpr double kTurn = 2 * std::numbers::pi;
/// Steps along a line before its end is found by halving.
constexpr int kSteps = 512;
// An upper bound: the search stops sooner once the gap is down to `resabs / 100`.
constexpr int kHalvings = 60;

/// The layout with `at` on the origin; none for a surface that has none.
unrolling layout(const surface& support, const par_pos& at) {
    const cone* round = support.as<cone>();
    require(support.as<plane>() || (round && round->circular()), error::kUnsupported);
    std::optional<unrolling> map =
        unrolling::of(support, {at, par_dir(par_vec{1, 0})}, {{0, 0}, par_dir(par_vec{1, 0})}, false);
    require(map.has_value(), error::kUnsupported);
    return *map;
}

/// The image of the flat segment from the origin along `direction` for `length`.
std::unique_ptr<curve> laid_back(const surface& support, const unrolling& map, const par_vec& direction,
                                 double length) {
    const straight flat({0, 0, 0}, normalise(vector(direction.du, direction.dv, 0)));
    return mapped_curve(flat, {0, length}, [&](const position& point) {
        return support.evaluate(map.param_point({point.x(), point.y()}));
    });
}

}  // namespace

std::unique_ptr<curve> straight_line_between(const surface& support, const par_pos& from, const par_pos& to) {
    const unrolling map = layout(support, from);
    par_pos end = to;
    // Takes the short way round. From 0.1 to 6.2 the difference of 6.1 becomes about -0.18, so the
    // line ends at -0.08 instead of going nearly once round.
    if (support.as<cone>()) end.v = from.v + std::remainder(to.v - from.v, kTurn);
    const par_pos flat = map.flat_point(end);
    const double length = std::hypot(flat.u, flat.v);
    require(length > resabs);
    return laid_back(support, map, {flat.u, flat.v}, length);
}

std::unique_ptr<curve> straight_line_from(const surface& support, const par_pos& from,
                                          const vector& direction,
                                          const std::function<bool(const position&)>& holds, double reach) {
    const unrolling map = layout(support, from);
    // A direction square to the surface leaves no step along it and fails.
    const par_vec step = map.flat_vector(from, support.param_direction(from, direction));
    require(step.len() > resnor);
    const par_vec unit = step / step.len();
    // A reach that is zero, negative or not finite sets no limit.
    double limit = std::isfinite(reach) && reach > 0 ? reach : std::numeric_limits<double>::infinity();
    if (const cone* round = support.as<cone>(); round && round->cylinder()) {
        // A turn round a cylinder lays out as its circumference, across the axis.
        const par_vec across = map.flat_vector(from, {0, 1});
        const double share = std::abs(dot(unit, across / across.len()));
        // With radius 10 and a share of 0.5, one turn takes 62.8 / 0.5, about 125.7. A line along
        // the axis never comes round, so it gets no limit here.
        if (share > resnor) limit = std::min(limit, across.len() * kTurn / share);
    }
    require(std::isfinite(limit), error::kUnsupported);
    const auto on = [&](double s) {
        return holds(support.evaluate(map.param_point({unit.du * s, unit.dv * s})));
    };
    // `inside` is the furthest point found to hold and `outside` the first step that does not. If
    // every step holds, both equal `limit` and the halving is skipped.
    double inside = 0, outside = limit;
    for (int i = 1; i <= kSteps; ++i) {
        const double s = limit * i / kSteps;
        if (!on(s)) {
            outside = s;
            break;
        }
        inside = s;
    }
    if (inside < outside) {
        // Each halving keeps the end between the two, and the line stops at `inside`, on the side
        // that holds.
        for (int i = 0; i < kHalvings && outside - inside > resabs / 100; ++i) {
            const double middle = (inside + outside) / 2;
            (on(middle) ? inside : outside) = middle;
        }
    }
    require(inside > resabs);
    return laid_back(support, map, unit, inside);
}

}  // namespace VEK::ops
