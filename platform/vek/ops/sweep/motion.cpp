/*
 * Builds the motions that carry a profile and does the arithmetic of their poses. `translation`
 * gives a single leg, `rotation` a single one or one for each chord, and a leg's `pose` turns a
 * place from 0 to 1 into a map and a draft. The `Pose` methods compose such maps, reduce them to a
 * rigid transform where possible, or take a plane through them.
 */
#include "platform/vek/ops/sweep/motion.h"

#include <cmath>
#include <numbers>

#include "platform/vek/math/constants.h"
#include "platform/vek/ops/sweep/errors.h"

namespace VEK::ops::sweep {
namespace {

bool is_identity(const gp_Mat& matrix, double tolerance) {
    for (int i = 0; i < 9; ++i) {
        if (std::abs(matrix(i / 3 + 1, i % 3 + 1) - (i % 4 == 0 ? 1 : 0)) > tolerance) return false;
    }
    return true;
}

Pose turned(const gp_Ax1& axis, double angle) {
    gp_Trsf turn;
    turn.SetRotation(axis, angle);
    return Pose::of(turn);
}

}  // namespace

Pose Pose::after(const gp_Trsf& first) const {
    Pose both = *this;
    both.linear = linear * first.VectorialPart();
    both.shift = (*this)(first.TranslationPart()).XYZ();
    return both;
}

std::optional<gp_Trsf> Pose::rigid() const {
    // A matrix times its transpose is the identity only if it keeps lengths and angles, so a
    // scaled or sheared pose gives none.
    if (std::abs(draft) > resmch || !is_identity(linear * linear.Transposed(), resnor)) return std::nullopt;
    gp_Trsf map;
    if (is_identity(linear, resmch / 1000)) {
        map.SetTranslation(shift);
    } else {
        const gp_Ax3 image(shift, linear.Column(3), linear.Column(1));
        map.SetDisplacement(gp_Ax3(), image);
    }
    return map;
}

gp_Ax1 Pose::map_plane(const gp_Ax1& normal) const {
    const gp_Ax2 frame(normal.Location(), normal.Direction());
    // Crossing the images of two directions in the plane gives a normal that stays square to it
    // even where `linear` scales unevenly.
    return {(*this)(normal.Location()),
            (linear * frame.XDirection().XYZ()).Crossed(linear * frame.YDirection().XYZ())};
}

gp_Vec Motion::velocity_at_home(const gp_Pnt& point) const {
    constexpr double kStep = 1e-4;
    const Leg& leg = legs[home.leg];
    // A central difference, so with the home at 0 or 1 it asks for a pose just outside the leg.
    return gp_Vec(leg.pose(home.at - kStep)(point), leg.pose(home.at + kStep)(point)) / (2 * kStep);
}

Motion translation(const gp_Vec& by) {
    return {.legs = {{[by](double at) { return Pose{.shift = by.XYZ() * at}; }}}, .elementary = true};
}

Motion rotation(const gp_Ax1& axis, double angle, int steps, double draft_rate) {
    constexpr double kTurn = 2 * std::numbers::pi;
    require(std::abs(angle) < kTurn + resabs, error::kSelfIntersectingSweep);
    Motion motion{.closed = std::abs(angle) > kTurn - resabs, .elementary = draft_rate == 0};
    if (motion.closed) angle = std::copysign(kTurn, angle);
    require(!motion.closed || draft_rate == 0, error::kSweepDoesNotClose);
    const double draft = draft_rate * std::abs(angle);

    if (steps == 0) {
        motion.legs.push_back({[=](double at) {
            Pose pose = turned(axis, angle * at);
            pose.draft = draft * at;
            return pose;
        }});
    }
    // Halfway between two poses half a turn apart, the blend below would put every point on the
    // axis.
    require(steps == 0 || std::abs(angle) / steps < std::numbers::pi - resabs, error::kSelfIntersectingSweep);
    for (int step = 0; step < steps; ++step) {
        const Pose from = turned(axis, angle * step / steps);
        const Pose to = turned(axis, angle * (step + 1) / steps);
        motion.legs.push_back({[=](double at) {
            // With 2 steps over 180 degrees, the second leg at 0.5 has (1 + 0.5) / 2 = 0.75 of the
            // draft, and its points are halfway along the chord from 90 to 180.
            return Pose{from.linear * (1 - at) + to.linear * at, from.shift * (1 - at) + to.shift * at,
                        draft * (step + at) / steps};
        }});
    }
    return motion;
}

}  // namespace VEK::ops::sweep
