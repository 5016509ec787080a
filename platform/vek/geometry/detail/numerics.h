#pragma once

#include <numbers>
#include <vector>

#include "platform/vek/geometry/curve.h"
#include "platform/vek/geometry/surface.h"

namespace VEK::detail {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTurn = 2 * kPi;
inline constexpr interval kPrincipalTurn{-kPi, kPi};

/// The derivatives of the cosine and the sine; order 0 is the function itself.
double cosine(double angle, int order);
double sine(double angle, int order);

/// `t` shifted by whole periods to lie nearest to `target`.
double nearest_turn(double t, double target, double period);
/// The part of `natural` that a request to limit it leaves.
interval limited(const interval& natural, double period, const interval& wanted);
/// `period`, or 0 when `range` is shorter than that.
double period_within(const interval& range, double period);
/// `range` with each missing end put a short way off.
interval finite_part(const interval& range);

/// The ends of `range` and the multiples of a quarter turn between them.
std::vector<double> quarter_turns(const interval& range);
/// The ends of `range` and the knots between them, which repeat when `period` is positive.
std::vector<double> knots_within(const std::vector<double>& knots, double period, const interval& range);
/// `breaks` with each gap cut evenly into at least `pieces`, and into more until there are `total` in all.
std::vector<double> subdivided(const std::vector<double>& breaks, int pieces, int total = 0);

/// The parameter of the nearest point of a finite part of any curve.
double search_nearest(const curve& path, const position& point, const interval& range);
/// Where Newton's method goes from `start` towards a foot of `point` within `range`: a foot near `start`
/// where it converges, and no more than a nearby parameter otherwise. Callers check what it found.
double foot_from(const curve& path, const position& point, double start, const interval& range);

/// `uv`, or where the surface has no tangent plane there, a point just inside that has one.
par_pos regular_param(const surface& support, const par_pos& uv);

/// The first three derivatives by arc length; of the third, only the part across the tangent.
struct ArcDerivatives {
    /// From the derivatives by any parameter.
    ArcDerivatives(const vector& first, const vector& second, const vector& third);

    vector tangent;
    vector curvature;
    vector rate;
};

/// The lowest order at which two sides differ, 0 when none does. With a `normal`, only differences along it
/// count.
int jump_order(const ArcDerivatives& below, const ArcDerivatives& above,
               const std::optional<unit_vector>& normal = {});

}  // namespace VEK::detail
