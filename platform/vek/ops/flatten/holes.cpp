/*
 * Finds the closed boundaries of a flat pattern, picks out those that are holes, and covers a
 * polygon in space with triangles. Boundaries are walked along sides without a twin, and holes are
 * told from the outline by the sign of their area in the plane, so the pattern must be laid out
 * before they are sorted. For the triangles, the polygon is projected along its area vector and
 * handed to `EarClipper`, whose indices hold for the original polygon as well.
 */
#include "platform/vek/ops/flatten/holes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace VEK::ops::flatten {
namespace {

// Twice the signed area of the triangle 0, a, b: positive where b lies anticlockwise from a, as in
// wedge(1, i) = 1.
double wedge(const Flat& a, const Flat& b) { return (std::conj(a) * b).imag(); }

double signed_area(const Pattern& pattern, const std::vector<int>& run) {
    double twice = 0;
    for (const int side : run)
        twice += wedge(pattern.vertices[pattern.start(side)].flat, pattern.vertices[pattern.end(side)].flat);
    return twice / 2;
}

/// Clips ears off a counter-clockwise polygon in the plane, the roundest first, so that long holes do not
/// turn into fans of slivers.
class EarClipper {
public:
    explicit EarClipper(std::vector<Flat> polygon) : points_(std::move(polygon)) {
        const auto count = static_cast<int>(points_.size());
        double size = 0;
        for (const Flat& point : points_) size = std::max(size, std::abs(point - points_[0]));
        // Scaled with the square of the size, so that the units do not matter: 1e-8 for a polygon
        // that reaches 100 from its first point.
        flat_ = 1e-12 * size * size;
        for (int i = 0; i < count; ++i) {
            before_.push_back((i + count - 1) % count);
            after_.push_back((i + 1) % count);
        }
        // This needs the whole ring of neighbours, so it cannot be merged into the loop above.
        for (int i = 0; i < count; ++i) roundness_.push_back(roundness(i));
    }

    // Cuts one ear at a time out of the ring until three corners are left, so n points give n - 2
    // triangles. Only the two neighbours of a cut corner are rated again; the other ratings may be
    // out of date until no ear is found. Returns nothing at all if that does not help either.
    std::vector<std::array<int, 3>> clip() {
        std::vector<std::array<int, 3>> triangles;
        int start = 0;
        for (int left = static_cast<int>(points_.size()); left > 3; --left) {
            int best = best_ear(start, left);
            // Taking an ear away can free another one that its corner blocked.
            if (best < 0) {
                for (int i = start, k = 0; k < left; i = after_[i], ++k) roundness_[i] = roundness(i);
                best = best_ear(start, left);
            }
            if (best < 0) return {};
            const int before = before_[best], after = after_[best];
            triangles.push_back({before, best, after});
            after_[before] = after;
            before_[after] = before;
            roundness_[before] = roundness(before);
            roundness_[after] = roundness(after);
            // The corner just cut is out of the ring, so the next walk has to start at one that is
            // still in it.
            start = after;
        }
        if (roundness(start) < 0) return {};
        triangles.push_back({before_[start], start, after_[start]});
        return triangles;
    }

private:
    int best_ear(int start, int left) const {
        int best = -1;
        for (int i = start, k = 0; k < left; i = after_[i], ++k)
            if (roundness_[i] >= 0 && (best < 0 || roundness_[i] > roundness_[best])) best = i;
        return best;
    }

    /// The sine of the smallest angle of the ear at `corner`; negative where it is none.
    double roundness(int corner) const {
        const int before = before_[corner], after = after_[corner];
        const Flat a = points_[before], b = points_[corner], c = points_[after];
        const double twice = wedge(b - a, c - a);
        // Refuses reflex and flat corners, and NaN too, which a plain `<=` would let through.
        if (!(twice > flat_)) return -1;
        for (int other = after_[after]; other != before; other = after_[other]) {
            const Flat p = points_[other];
            // A point on the rim of the ear blocks it as well as one inside.
            if (wedge(b - a, p - a) > -flat_ && wedge(c - b, p - b) > -flat_ && wedge(a - c, p - c) > -flat_)
                return -1;
        }
        // Twice the area over two sides is the sine of the angle between them, and the largest
        // product gives the smallest. An equilateral ear scores 0.87, a right-angled one with
        // equal legs 0.71.
        return twice / std::max({std::abs(b - a) * std::abs(c - a), std::abs(a - b) * std::abs(c - b),
                                 std::abs(a - c) * std::abs(b - c)});
    }

    std::vector<Flat> points_;
    /// Twice the area below which a triangle is flat.
    double flat_ = 0;
    std::vector<int> before_;
    std::vector<int> after_;
    std::vector<double> roundness_;
};

}  // namespace

std::vector<std::vector<int>> boundaries_of(const Pattern& pattern) {
    std::map<int, std::vector<int>> leaving;
    for (int side = 0; side < std::ssize(pattern.sides); ++side)
        if (pattern.sides[side].twin == Pattern::kNone) leaving[pattern.start(side)].push_back(side);

    std::vector<std::vector<int>> runs;
    std::set<int> walked;
    for (const auto& [vertex, sides] : leaving) {
        for (const int first : sides) {
            if (walked.contains(first)) continue;
            std::vector<int> run;
            bool alone = true;
            int side = first;
            do {
                // The walk has run into a side that was already taken without coming back to
                // `first`, so this is no closed run of its own.
                if (!walked.insert(side).second) {
                    alone = false;
                    break;
                }
                run.push_back(side);
                const auto next = leaving.find(pattern.end(side));
                if (next == leaving.end()) {
                    alone = false;
                    break;
                }
                // The walk goes on past a vertex with several open sides, so that the sides of a
                // dropped run are marked as walked too.
                alone &= next->second.size() == 1;
                side = next->second.front();
            } while (side != first);
            if (alone) runs.push_back(std::move(run));
        }
    }
    return runs;
}

std::vector<std::vector<int>> holes_among(const Pattern& pattern, std::vector<std::vector<int>> boundaries) {
    std::vector<double> areas;
    for (const std::vector<int>& run : boundaries) areas.push_back(signed_area(pattern, run));
    const auto outline = std::ranges::max_element(areas, {}, [](double area) { return std::abs(area); });
    std::vector<std::vector<int>> holes;
    for (std::size_t i = 0; i < boundaries.size(); ++i) {
        // The outline encloses the largest area and holes run the other way round: with areas 10
        // and -2 the product is -20, a hole.
        if (areas.begin() + i != outline && areas[i] * *outline < 0)
            holes.push_back(std::move(boundaries[i]));
    }
    return holes;
}

std::vector<std::array<int, 3>> triangles_across(std::span<const position> polygon) {
    if (polygon.size() < 3) return {};
    vector normal;
    // The fan from the first point adds up to twice the area vector, even where the polygon is not
    // convex, as the surplus parts cancel.
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i)
        normal += cross(polygon[i] - polygon[0], polygon[i + 1] - polygon[0]);
    if (normal.is_zero()) return {};
    // x, y and z are right-handed, so the polygon runs anticlockwise in the plane, as the ear
    // clipper needs.
    const unit_vector z = normalise(normal), x = any_perpendicular(z);
    const vector y = cross(z, x);
    std::vector<Flat> flat;
    for (const position& point : polygon)
        flat.emplace_back(dot(point - polygon[0], x), dot(point - polygon[0], y));
    return EarClipper(std::move(flat)).clip();
}

}  // namespace VEK::ops::flatten
