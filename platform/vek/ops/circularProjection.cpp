/*
 * Decides whether a curve, seen along a direction, looks like a circle. It samples the curve,
 * flattens the samples into the plane, puts a circle through three widely spaced ones and accepts
 * it only if the other samples lie on it too.
 */
#include "platform/vek/ops/circularProjection.h"

#include <algorithm>
#include <span>

namespace VEK::ops {

namespace {

/// A B-spline only follows a circle as closely as it was fitted.
constexpr double kFittedCircleTolerance = 1e-4;

/// Three of some points, as far apart as a quick search finds them.
struct Triangle {
    explicit Triangle(std::span<const position> points) {
        corner = std::ranges::max(points, {}, [&](const position& p) { return distance(p, points.front()); });
        side = std::ranges::max(points, {}, [&](const position& p) { return distance(p, corner); }) - corner;
        other_side =
            std::ranges::max(points, {}, [&](const position& p) { return cross(side, p - corner).len(); }) -
            corner;
    }

    vector normal() const { return cross(side, other_side); }
    // The normal's length is that of `side` times the height of the triangle over it, so this
    // compares the height with the tolerance. With `<=`, points that all coincide count as a
    // sliver too.
    bool is_sliver(double tolerance) const { return normal().len() <= tolerance * side.len(); }

    // Divides by the normal's squared length, so slivers must be ruled out first. With the corner
    // at the origin and sides (2, 0, 0) and (0, 2, 0), the normal is (0, 0, 4) and the centre (32,
    // 32, 0) / 32 = (1, 1, 0).
    position circumcentre() const {
        const vector n = normal();
        return corner + cross(other_side * side.len_sq() - side * other_side.len_sq(), n) / (2 * n.len_sq());
    }

    position corner;
    vector side;
    vector other_side;
};

}  // namespace

std::optional<Circle> circular_projection(const curve& path, const position& point,
                                          const unit_vector& direction) {
    if (path.get_type() == curve_type::straight) return std::nullopt;
    std::vector<position> points = path.sample(path.param_range());
    for (position& p : points) p -= direction * dot(p - point, direction);

    const double tolerance = path.get_type() == curve_type::ellipse ? resabs : kFittedCircleTolerance;
    const Triangle triangle(points);
    if (triangle.is_sliver(tolerance)) return std::nullopt;
    const position centre = triangle.circumcentre();
    const double radius = distance(centre, triangle.corner);
    const auto is_off = [&](const position& p) { return std::abs(distance(p, centre) - radius) > tolerance; };
    if (std::ranges::any_of(points, is_off)) return std::nullopt;
    return Circle{centre, radius};
}

}  // namespace VEK::ops
