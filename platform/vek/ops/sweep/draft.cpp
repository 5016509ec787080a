/*
 * Works out how a chain's links and corners move when the links are offset within their plane.
 * Offset points and their speed come from a link's derivatives, and a corner is followed by Newton
 * steps that slide a place along each of the two offsets until they coincide.
 */
#include "platform/vek/ops/sweep/draft.h"

#include <algorithm>
#include <cmath>

#include "platform/vek/math/constants.h"

namespace VEK::ops::sweep {
namespace {

/// Links that meet at a smaller angle than this are tangent, and their offsets meet where they do.
constexpr double kTangentAngle = 1e-6;

// `places` holds the starting guess and is overwritten even on failure. The gap is measured across
// the normal, so a difference in height does not count.
bool converge(const OffsetCorner& corner, double distance, gp_XY& places) {
    constexpr int kMostSteps = 30;
    const gp_Vec normal(corner.before.normal);
    for (int step = 0; step < kMostSteps; ++step) {
        const gp_Vec gap(corner.before.point(places.X(), distance), corner.after.point(places.Y(), distance));
        if (gap.Crossed(normal).Magnitude() < resnor) return true;
        const gp_Vec a =
            corner.before.link->derivative(places.X()) * corner.before.stretch(places.X(), distance);
        const gp_Vec b =
            corner.after.link->derivative(places.Y()) * corner.after.stretch(places.Y(), distance);
        const double determinant = normal.DotCross(a, b);
        // Near zero the offsets run parallel and have no single meeting. The negated comparison
        // also turns away a determinant that is not a number.
        if (!(std::abs(determinant) > resnor * a.Magnitude() * b.Magnitude())) return false;
        places += gp_XY(normal.DotCross(gap, b), normal.DotCross(gap, a)) / determinant;
    }
    return false;
}

}  // namespace

gp_Pnt OffsetLink::point(double at, double distance) const {
    const gp_Pnt on = link->point(at);
    return distance == 0 ? on : on.Translated(gp_Vec(link->tangent(at).Crossed(normal)) * distance);
}

double OffsetLink::stretch(double at, double distance) const {
    const gp_Vec velocity = link->derivative(at);
    if (velocity.Magnitude() < resnor) return 1;
    // One plus distance times signed curvature: on a counterclockwise circle of radius 2, distance
    // 1 gives 1.5, -2 gives 0 and -3 gives -0.5.
    return 1 + distance * gp_Vec(normal).DotCross(velocity, link->second_derivative(at)) /
                   std::pow(velocity.Magnitude(), 3);
}

double OffsetLink::life(double from, double to, double distance) const {
    const int steps = link->kind() == GeomAbs_Circle ? 1 : link->steps(64);
    // Starting from the difference makes the result negative when the two ends have passed each
    // other. A circle has constant curvature, so its two ends suffice as samples.
    double least = to - from;
    for (int i = 0; i <= steps; ++i)
        least = std::min(least, stretch(std::lerp(from, to, 1.0 * i / steps), distance));
    return least;
}

std::optional<gp_XY> OffsetCorner::at(double distance) const {
    if (distance == known_distance ||
        before.link->tangent(known.X()).Angle(after.link->tangent(known.Y())) < kTangentAngle) {
        return known;
    }
    // Curved offsets meet more than once: small steps keep to the meeting that grows out of the corner.
    const bool straight = before.link->kind() == GeomAbs_Line && after.link->kind() == GeomAbs_Line;
    // Offsets of lines are lines, for which a Newton step is exact. For curves, going from
    // distance 0 to 2 solves at 0.5, 1, 1.5 and 2, each from the last solution.
    const int stages = straight ? 1 : 4;
    gp_XY places = known;
    for (int stage = 1; stage <= stages; ++stage) {
        if (!converge(*this, std::lerp(known_distance, distance, 1.0 * stage / stages), places))
            return std::nullopt;
    }
    return places;
}

}  // namespace VEK::ops::sweep
