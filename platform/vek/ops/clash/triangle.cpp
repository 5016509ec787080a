/*
 * Gaps between triangles are built up from the nearest points on segments and faces. A crossing is
 * looked for first, because it ends the matter at zero; otherwise the shortest of the
 * corner-to-face and side-to-side gaps wins. Triangles without area are allowed throughout: their
 * zero normal sends each question to the sides, so one can stand for a segment or a point.
 */
#include "platform/vek/ops/clash/triangle.h"

#include <algorithm>

namespace VEK::ops::clash {
namespace {

position nearest_on_segment(const position& a, const position& b, const position& point) {
    const vector along = b - a;
    // The clamp keeps the foot on the segment: from (0,0,0) to (4,0,0), the point (6,3,0) gives
    // 24/16 = 1.5, cut to 1, the far end. Equal ends are taken apart to avoid dividing by zero.
    return a == b ? a : interpolate(std::clamp(dot(point - a, along) / along.len_sq(), 0.0, 1.0), a, b);
}

position nearest_on_sides(const Triangle& t, const position& point) {
    return std::ranges::min({nearest_on_segment(t[0], t[1], point), nearest_on_segment(t[1], t[2], point),
                             nearest_on_segment(t[2], t[0], point)},
                            {}, [&](const position& foot) { return (foot - point).len_sq(); });
}

bool lies_over(const Triangle& t, const unit_vector& normal, const position& point) {
    for (int k = 0; k < 3; ++k) {
        // A point right over a side gives 0 and counts as over the triangle.
        if (dot(cross(t[(k + 1) % 3] - t[k], point - t[k]), normal) < 0) return false;
    }
    // A zero normal passes all three tests above, so it is turned down here.
    return !normal.is_zero();
}

/// The gap between two segments if it is inside both; else some longer one.
Gap gap_across(const position& a, const position& b, const position& c, const position& d) {
    const vector normal = cross(b - a, d - c);
    // Parallel segments have no single nearest place, so the start of the first is used. The
    // corner tests in `gap_between` cover what this misses.
    const double share = normal.len_sq() > 0 ? dot(cross(c - a, d - c), normal) / normal.len_sq() : 0;
    const position first = interpolate(std::clamp(share, 0.0, 1.0), a, b);
    return {first, nearest_on_segment(c, d, first)};
}

}  // namespace

unit_vector normal_of(const Triangle& t) {
    // The sides are brought to unit length first, so that the size of the triangle has no say in
    // the length of the cross product.
    return normalise(cross(normalise(t[1] - t[0]), normalise(t[2] - t[0])));
}

position nearest_in(const Triangle& triangle, const position& point) {
    const unit_vector normal = normal_of(triangle);
    return lies_over(triangle, normal, point) ? point - normal * dot(point - triangle[0], normal)
                                              : nearest_on_sides(triangle, point);
}

double distance_to_sides(const Triangle& triangle, const position& point) {
    return distance(point, nearest_on_sides(triangle, point));
}

std::optional<position> piercing(const Triangle& triangle, const position& a, const position& b) {
    const unit_vector normal = normal_of(triangle);
    const double from = dot(a - triangle[0], normal), to = dot(b - triangle[0], normal);
    // Both ends on one side, or at the same height, means no single crossing; a segment in the
    // plane and a triangle without area end here too. Heights of 3 and -1 cross at 3/4 of the way.
    if (from * to > 0 || from == to) return {};
    const position point = interpolate(from / (from - to), a, b);
    return lies_over(triangle, normal, point) ? std::optional(point) : std::nullopt;
}

Gap gap_between(const Triangle& first, const Triangle& second) {
    // A real pair of corners to start from, so that the result is always made of points of the two
    // triangles.
    Gap best{first[0], second[0]};
    const auto consider = [&](const Gap& gap) {
        if (gap.length() < best.length()) best = gap;
    };
    for (int i = 0; i < 3; ++i) {
        const int next = (i + 1) % 3;
        // Sides of both are tried, since one triangle may be pierced without piercing the other.
        if (const auto point = piercing(second, first[i], first[next])) return {*point, *point};
        if (const auto point = piercing(first, second[i], second[next])) return {*point, *point};
        consider({first[i], nearest_in(second, first[i])});
        consider({nearest_in(first, second[i]), second[i]});
        for (int j = 0; j < 3; ++j)
            consider(gap_across(first[i], first[next], second[j], second[(j + 1) % 3]));
    }
    return best;
}

}  // namespace VEK::ops::clash
