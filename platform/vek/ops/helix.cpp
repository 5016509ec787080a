/*
 * Builds a spline curve, or an edge on one, that winds about an axis through given stations.
 * `helix_of` checks the input, then gives `fit_spline_curve` the breaks and a function for the
 * point at a fraction of the whole angle. Between two stations height and radius are cubics in the
 * angle: the heights take their slopes from the stations, the radii from `radius_rates`.
 */
#include "platform/vek/ops/helix.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>

#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/ops/functionFit.h"

namespace VEK::ops {
namespace {

/// More turns than any spring has, and than a fit could follow in fair time.
constexpr double kMostTurns = 10000;
constexpr int kSmooth = 7;

// A cubic over `at` from 0 to 1. The slopes are for that whole range, so a rate for each radian
// must first be multiplied by the span. From 0 to 1 with both slopes 0, `at` = 0.25 gives 0.25 -
// 0.1875 * 0.5 = 0.15625.
double hermite(double from, double to, double slope_from, double slope_to, double at) {
    const double change = to - from;
    return from + at * change + at * (1 - at) * ((slope_from - change) * (1 - at) - (slope_to - change) * at);
}

/// Rates of the radius with which it overshoots no station.
std::vector<double> radius_rates(std::span<const HelixStation> stations) {
    const auto secant = [&](std::size_t i) {
        return (stations[i + 1].radius - stations[i].radius) / (stations[i + 1].angle - stations[i].angle);
    };
    std::vector<double> rates{secant(0)};
    for (std::size_t i = 1; i + 1 < stations.size(); ++i) {
        const double before = secant(i - 1), after = secant(i);
        // The harmonic mean stays near the gentler side: 1 and 3 give 1.5. At a peak, a dip or
        // beside a level stretch the product is not positive and the rate is 0, so the sum below
        // the line is never zero.
        rates.push_back(before * after > 0 ? 2 * before * after / (before + after) : 0);
    }
    rates.push_back(secant(stations.size() - 2));
    return rates;
}

Breaks helix_breaks(std::span<const HelixStation> stations) {
    const double total = stations.back().angle - stations.front().angle;
    Breaks breaks;
    for (std::size_t i = 1; i < stations.size(); ++i) {
        const double from = (stations[i - 1].angle - stations[0].angle) / total;
        const double to = (stations[i].angle - stations[0].angle) / total;
        // Pieces of at most a quarter turn: two stations a full turn apart give breaks at 0.25,
        // 0.5, 0.75 and 1.
        const int quarters = static_cast<int>(std::ceil((to - from) * total / (std::numbers::pi / 2)));
        for (int k = 1; k < quarters; ++k)
            breaks.push_back({std::lerp(from, to, 1.0 * k / quarters), kSmooth});
        breaks.push_back({to, 1});
    }
    return breaks;
}

Handle(Geom_Curve) helix_of(const HelixFrame& frame, std::span<const HelixStation> stations, double taper) {
    require(stations.size() >= 2 && frame.origin.is_finite() && frame.axis.is_finite() &&
            frame.radial.is_finite());
    const unit_vector axis(frame.axis);
    require(!cross(axis, frame.radial).is_zero(resnor));
    for (std::size_t i = 0; i < stations.size(); ++i) {
        // The sum is finite only if each term is. Angles need no such test, since one that is NaN
        // or infinite fails a comparison below.
        require(std::isfinite(stations[i].radius + stations[i].height + stations[i].rise + taper));
        require(stations[i].radius + taper * stations[i].height > resabs);
        require(i == 0 || stations[i].angle > stations[i - 1].angle + resabs);
    }
    require(stations.back().angle - stations.front().angle < kMostTurns * 2 * std::numbers::pi);

    const unit_vector y(cross(axis, frame.radial));
    const vector x = cross(y, axis);
    const std::vector<double> rates = radius_rates(stations);
    const auto point = [&](double fraction) {
        const double angle = std::lerp(stations.front().angle, stations.back().angle, fraction);
        // Only the inner stations are searched, so `to` and the one before it exist at both ends.
        // With angles 0, 1 and 3, the fraction 0.5 is angle 1.5, which lies between the last two,
        // with `at` = 0.25.
        const auto to =
            std::partition_point(stations.begin() + 1, stations.end() - 1,
                                 [&](const HelixStation& station) { return station.angle < angle; });
        const auto from = to - 1;
        const auto rate = rates.begin() + (from - stations.begin());
        const double span = to->angle - from->angle;
        const double at = (angle - from->angle) / span;
        const double height = hermite(from->height, to->height, from->rise * span, to->rise * span, at);
        const double radius =
            hermite(from->radius, to->radius, rate[0] * span, rate[1] * span, at) + taper * height;
        // Counted from the first station, which therefore lies towards `radial` whatever its angle
        // is.
        const double turned = (angle - stations.front().angle) * (frame.right_handed ? 1 : -1);
        return engine::to_engine(frame.origin + axis * height +
                                 (x * std::cos(turned) + y * std::sin(turned)) * radius);
    };
    return fit_spline_curve(point, helix_breaks(stations));
}

}  // namespace

std::unique_ptr<curve> helix_through(const HelixFrame& frame, std::span<const HelixStation> stations,
                                     double taper) {
    return engine::guarded(
        [&] { return engine::to_equation(helix_of(frame, stations, taper), 0, 1).equation; });
}

EDGE* helical_edge(const HelixFrame& frame, std::span<const HelixStation> stations, double taper) {
    return engine::make_edge(
        engine::guarded([&] { return BRepBuilderAPI_MakeEdge(helix_of(frame, stations, taper)).Edge(); }));
}

}  // namespace VEK::ops
