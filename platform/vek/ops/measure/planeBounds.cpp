/*
 * Finds the smallest rectangle and the smallest circle round points in a plane. The rectangle
 * tries each side of the convex hull as its direction. The circle grows from one point, taking in
 * the farthest one outside until all are held. Both need at least one point.
 */
#include "platform/vek/ops/measure/planeBounds.h"

#include <algorithm>
#include <utility>

#include "platform/vek/math/constants.h"

namespace VEK::ops {
namespace {

/// Anticlockwise, by the monotone chain.
std::vector<par_pos> convex_hull(std::vector<par_pos> points) {
    std::ranges::sort(points, {}, [](const par_pos& p) { return std::pair(p.u, p.v); });
    std::vector<par_pos> hull;
    // The first pass builds the lower chain from left to right, the second the upper one over the
    // reversed points.
    for (int half = 0; half < 2; ++half) {
        const std::size_t start = hull.size();
        for (const par_pos& point : points) {
            // Drops points that make a right turn or none: of (0,0), (1,0), (2,0) the middle one
            // goes. `start + 2` keeps the second pass from eating into the first chain.
            while (hull.size() >= start + 2 && cross(hull.back() - hull.end()[-2], point - hull.back()) <= 0)
                hull.pop_back();
            hull.push_back(point);
        }
        // The last point of each chain is the first of the other. A single point thus leaves the
        // hull empty.
        hull.pop_back();
        std::ranges::reverse(points);
    }
    return hull;
}

bool holds(const BoundingCircle& circle, const par_pos& point) {
    // The relative slack absorbs rounding on large circles; the absolute one lets a circle of
    // radius 0 hold its own centre.
    return (point - circle.centre).len() <= circle.radius * (1 + resmch) + resmch;
}

BoundingCircle circle_on(const par_pos& a, const par_pos& b) { return {a + (b - a) / 2, (b - a).len() / 2}; }

BoundingCircle circle_on(const par_pos& a, const par_pos& b, const par_pos& c) {
    const par_vec p = b - a;
    const par_vec q = c - a;
    // The circumcentre relative to `a`; the points must not be in line. For (0,0), (2,0), (0,2) it
    // is (8,8) / 8 = (1,1), with radius √2.
    const par_vec offset =
        par_vec(q.dv * dot(p, p) - p.dv * dot(q, q), p.du * dot(q, q) - q.du * dot(p, p)) / (2 * cross(p, q));
    return {a + offset, offset.len()};
}

/// The smallest circle that holds `others` and passes through `rim`.
BoundingCircle circle_through(const par_pos& rim, const std::vector<par_pos>& others) {
    BoundingCircle circle{rim, 0};
    for (std::size_t i = 0; i < others.size(); ++i) {
        // A point outside the circle of those before it must lie on the rim of the new one. The
        // circle restarts on that point and `rim`, and earlier points left outside become the
        // third.
        if (holds(circle, others[i])) continue;
        circle = circle_on(rim, others[i]);
        for (std::size_t j = 0; j < i; ++j) {
            if (!holds(circle, others[j])) circle = circle_on(rim, others[i], others[j]);
        }
    }
    return circle;
}

}  // namespace

BoundingRectangle smallest_rectangle(std::vector<par_pos> points) {
    const std::vector<par_pos> hull = convex_hull(std::move(points));
    BoundingRectangle best{{1, 0}, 0, 0};
    bool found = false;
    // One side of the smallest rectangle lies on a side of the hull.
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const par_vec step = hull[(i + 1) % hull.size()] - hull[i];
        if (step.len() < resabs) continue;
        const par_dir side(step);
        // Measured from hull[i]. The hull runs anticlockwise, so it lies to the left of the side
        // and the width is never below 0.
        double low = 0, high = 0, width = 0;
        for (const par_pos& point : hull) {
            low = std::min(low, dot(side, point - hull[i]));
            high = std::max(high, dot(side, point - hull[i]));
            width = std::max(width, cross(side, point - hull[i]));
        }
        // The first side is taken whatever its area, since nothing could be smaller than the
        // initial 0.
        if (!std::exchange(found, true) || (high - low) * width < best.length * best.width)
            best = {side, high - low, width};
    }
    return best;
}

BoundingCircle smallest_circle(const std::vector<par_pos>& points) {
    // The farthest point outside joins the few that define the circle, until none is outside.
    std::vector<par_pos> defining{points.front()};
    BoundingCircle circle{points.front(), 0};
    // `defining` grows by one each round, which limits the rounds to the number of points even if
    // rounding keeps one outside.
    while (defining.size() <= points.size()) {
        const par_pos farthest = std::ranges::max(
            points, {}, [&](const par_pos& p) { return dot(p - circle.centre, p - circle.centre); });
        if (holds(circle, farthest)) break;
        circle = circle_through(farthest, defining);
        defining.push_back(farthest);
    }
    return circle;
}

}  // namespace VEK::ops
