/*
 * Finds self-intersections by comparing straight pieces of sampled sweeps. In space the samples
 * become four-cornered patches whose edges are tested against each other's triangles, with boxes
 * sorting out distant pairs first; in the plane, segments are tested against segments. Both count
 * a crossing only where the ends lie clearly on opposite sides, so shared corners and touching
 * pieces pass.
 */
#include "platform/vek/ops/sweep/crossing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <Bnd_B2d.hxx>
#include <Bnd_B3d.hxx>
#include <gp_Vec.hxx>

#include "platform/vek/math/constants.h"

namespace VEK::ops::sweep {
namespace {

/// How deep one thing must pass through another to count.
constexpr double kDepth = 10 * resabs;

// Signed distances of -3 and 2 depths straddle, but 0 and 2 do not: an end that lies on the plane
// or line only touches it.
bool straddles(double a, double b) { return std::min(a, b) < -kDepth && std::max(a, b) > kDepth; }

// Finds where the segment meets the triangle's plane, then asks whether that place lies inside all
// three sides.
bool pierces(const gp_XYZ& p, const gp_XYZ& q, const std::array<gp_XYZ, 3>& triangle) {
    gp_XYZ normal = (triangle[1] - triangle[0]).Crossed(triangle[2] - triangle[0]);
    if (normal.Modulus() < resabs * resabs) return false;
    normal.Normalize();
    const double from = normal.Dot(p - triangle[0]);
    const double to = normal.Dot(q - triangle[0]);
    if (!straddles(from, to)) return false;
    // The distances divide the segment: with `from` 3 and `to` -1 the hit lies 3 / 4 of the way
    // from `p` to `q`. The straddle test above keeps the divisor away from zero.
    const gp_XYZ hit = p + (q - p) * (from / (from - to));
    for (std::size_t i = 0; i < 3; ++i) {
        const gp_XYZ side = triangle[(i + 1) % 3] - triangle[i];
        // The triangle runs counterclockwise about its own normal, so a negative value lies
        // outside this side. The allowance grows with the side's length because the product does
        // too.
        if (normal.DotCross(side, hit - triangle[i]) < -resnor * side.Modulus()) return false;
    }
    return true;
}

// A patch between two neighbouring samples and two stations. Its corners run round the outline, so
// consecutive ones bound an edge, and the diagonal from corner 0 to corner 2 splits it into two
// triangles.
struct Quad {
    std::array<gp_XYZ, 4> corners;
    Bnd_B3d box;

    bool is_pierced_by(const Quad& other) const {
        for (std::size_t i = 0; i < 4; ++i) {
            const gp_XYZ& p = other.corners[i];
            const gp_XYZ& q = other.corners[(i + 1) % 4];
            if (pierces(p, q, {corners[0], corners[1], corners[2]}) ||
                pierces(p, q, {corners[0], corners[2], corners[3]})) {
                return true;
            }
        }
        return false;
    }
};

struct Band {
    std::vector<Quad> quads;
    Bnd_B3d box;

    explicit Band(const Strip& strip) {
        for (const Ribbon& ribbon : strip) {
            for (std::size_t i = 1; i < ribbon.from.size(); ++i) {
                // The `to` samples are taken backwards to keep the corners in order round the
                // patch. Both rows need the same number of samples.
                Quad quad{{ribbon.from[i - 1].XYZ(), ribbon.from[i].XYZ(), ribbon.to[i].XYZ(),
                           ribbon.to[i - 1].XYZ()}};
                for (const gp_XYZ& corner : quad.corners) quad.box.Add(corner);
                box.Add(quad.box);
                quads.push_back(quad);
            }
        }
    }

    bool crosses(const Band& other) const {
        if (box.IsOut(other.box)) return false;
        for (const Quad& a : quads) {
            if (a.box.IsOut(other.box)) continue;
            for (const Quad& b : other.quads) {
                // Both ways are needed, since the edges of one patch can pass through the other
                // while none of the other's edges pass through it.
                if (!a.box.IsOut(b.box) && (a.is_pierced_by(b) || b.is_pierced_by(a))) return true;
            }
        }
        return false;
    }
};

/// Whether segment `pq` reaches across the line of `ab`, and meets it within that segment.
bool passes(const gp_XY& p, const gp_XY& q, const gp_XY& a, const gp_XY& b) {
    const double length = (b - a).Modulus();
    if (length < resabs) return false;
    // Divided by the length, the cross product is the distance from the line of `ab`, which
    // `straddles` can compare with a depth.
    const double from = (b - a).Crossed(p - a) / length;
    const double to = (b - a).Crossed(q - a) / length;
    if (!straddles(from, to)) return false;
    const double along = (p + (q - p) * (from / (from - to)) - a).Dot(b - a) / length;
    return along >= 0 && along <= length;
}

}  // namespace

bool strips_cross(std::span<const Strip> strips, bool closed) {
    const std::vector<Band> bands(strips.begin(), strips.end());
    for (std::size_t i = 0; i < bands.size(); ++i) {
        // In a closed sweep the first and last strips are neighbours too. Of five strips, strip 0
        // is then compared with 2 and 3 but not with 4.
        const std::size_t end = closed && i == 0 ? bands.size() - 1 : bands.size();
        for (std::size_t j = i + 2; j < end; ++j) {
            if (bands[i].crosses(bands[j])) return true;
        }
    }
    return false;
}

bool folds(const Ribbon& ribbon) {
    constexpr double kOpposite = -0.99;
    gp_Vec previous;
    for (std::size_t i = 1; i < ribbon.from.size(); ++i) {
        // The cross product of the patch's diagonals gives a normal even where one of its sides
        // has shrunk to a point.
        const gp_Vec normal =
            gp_Vec(ribbon.from[i - 1], ribbon.to[i]).Crossed(gp_Vec(ribbon.from[i], ribbon.to[i - 1]));
        if (normal.Magnitude() < resnor) continue;
        // Only a turn of more than about 172 degrees from the last patch with an area counts as a
        // fold. `previous` starts as zero, so the first patch cannot trip this.
        if (previous.Dot(normal.Normalized()) < kOpposite) return true;
        previous = normal.Normalized();
    }
    return false;
}

bool polylines_cross(std::span<const Polyline> polylines) {
    std::vector<Bnd_B2d> boxes(polylines.size());
    for (std::size_t i = 0; i < polylines.size(); ++i) {
        for (const gp_Pnt2d& point : polylines[i]) boxes[i].Add(point);
        boxes[i].Enlarge(resabs);
    }
    for (std::size_t i = 0; i < polylines.size(); ++i) {
        // Each pair is tried in both orders, and a polyline also against itself. Consecutive
        // segments share an end at distance zero, so they do not count as crossing.
        for (std::size_t j = 0; j < polylines.size(); ++j) {
            if (boxes[i].IsOut(boxes[j])) continue;
            const Polyline& a = polylines[i];
            const Polyline& b = polylines[j];
            for (std::size_t m = 1; m < a.size(); ++m) {
                for (std::size_t n = 1; n < b.size(); ++n) {
                    if (passes(a[m - 1].XY(), a[m].XY(), b[n - 1].XY(), b[n].XY())) return true;
                }
            }
        }
    }
    return false;
}

bool encloses(const Polyline& polygon, const gp_Pnt2d& point) {
    bool inside = false;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const gp_Pnt2d& a = polygon[i];
        const gp_Pnt2d& b = polygon[(i + 1) % polygon.size()];
        // Counts the edges that a ray towards positive X meets; an odd count is inside. Comparing
        // with `>` at both ends counts a corner on the ray once, and skips level edges, whose
        // division below would be by zero.
        if ((a.Y() > point.Y()) == (b.Y() > point.Y())) continue;
        if (point.X() < std::lerp(a.X(), b.X(), (point.Y() - a.Y()) / (b.Y() - a.Y()))) inside = !inside;
    }
    return inside;
}

}  // namespace VEK::ops::sweep
