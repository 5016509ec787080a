/*
 * Scales the sections of a skin about their centres so that cuts through it have the wanted areas.
 * The logarithms of the scales are held at knots along v, with a spline between them. The
 * constructor measures the cuts, corrects the scales and repeats until the areas are met. Without
 * wanted areas no spline is made and the skin passes through unchanged.
 */
#include "platform/vek/ops/loft/scaledSkin.h"

#include <algorithm>
#include <cmath>

#include "platform/vek/engine/conversion.h"

namespace VEK::ops::loft {
namespace {

// Limits both the search in `crossing`, which then settles for the place it has reached, and the
// correction of the areas, which then fails.
constexpr int kMostRounds = 30;
/// Sides of the polygon that stands for the curve of one column. It is even.
constexpr int kSides = 96;

/// The polygon through all the points, and that through every other one, err in a known ratio.
gp_Vec area_vector(const std::vector<gp_Pnt>& ring) {
    const auto polygon = [&](std::size_t step) {
        gp_Vec sum;
        for (std::size_t i = step; i + step < ring.size(); i += step)
            sum += gp_Vec(ring[0], ring[i]).Crossed(gp_Vec(ring[0], ring[i + step]));
        return sum / 2;
    };
    // Halving the step quarters the error. For eight points on a unit circle the polygons have
    // areas 2.828 and 2, and the result is 3.105, nearer to 3.142 than either.
    return (polygon(1) * 4 - polygon(2)) / 3;
}

/// Where `curve`, which is cut off at 0 and 1, passes through the plane near `v`.
gp_Pnt crossing(const CurveFunction& curve, const gp_Pnt& origin, const gp_Vec& normal, double v) {
    constexpr double kStep = 1e-5;
    const auto height = [&](double at) { return gp_Vec(origin, curve(at)).Dot(normal); };
    for (int round = 0; round < kMostRounds; ++round) {
        const double here = height(v);
        if (std::abs(here) < kFitTarget) break;
        // The slope is taken towards the middle, so that the curve is not evaluated outside 0 to
        // 1.
        const double step = v < 0.5 ? kStep : -kStep;
        const double next = std::clamp(v - here * step / (height(v + step) - here), 0.0, 1.0);
        if (std::exchange(v, next) == next) break;
    }
    return curve(v);
}

}  // namespace

ScaledSkin::ScaledSkin(const Skin& skin, const std::vector<double>& kept,
                       const std::map<double, double>& areas, double accuracy)
    : skin_(skin) {
    require(skin.has_closed_sections(), error::kBadLoftArea);
    if (areas.empty()) return;
    require(skin.definition().guides.empty(), error::kUnsupported);
    std::map<double, double> scales;
    for (const double v : kept) scales[v] = 0;
    for (const auto& [v, wanted] : areas) scales[v] = 0;

    // A cut that is no curve of the skin also feels the scales beside it, so that one step is not enough.
    for (int round = 0; round < kMostRounds; ++round) {
        spread(scales);
        double worst = 0;
        for (const auto& [v, wanted] : areas) {
            const double found = area(v);
            require(found > resabs, error::kBadLoftArea);
            worst = std::max(worst, std::abs(found / wanted - 1));
            // An area grows with the square of the scale, hence the half. With 4 wanted and 1
            // found, ln(4) / 2 = 0.693 is added, which doubles the scale.
            scales[v] += std::log(wanted / found) / 2;
        }
        // The spline still holds the scales that were measured; the corrections just made are
        // dropped.
        if (worst <= accuracy) return;
    }
    fail(error::kLoftAreaNotMet);
}

void ScaledSkin::spread(const std::map<double, double>& scales) {
    const LoftDefinition& definition = skin_.definition();
    std::vector<double> knots;
    scales_.clear();
    for (const auto& [v, scale] : scales) {
        knots.push_back(v);
        scales_.push_back(scale);
    }
    // The scale levels out where the loft has a condition to keep, and where it goes on beyond the knots.
    const std::array level{definition.ends[0].kind != LoftEnd::Kind::kFree || knots.front() > 0,
                           definition.ends[1].kind != LoftEnd::Kind::kFree || knots.back() < 1};
    const bool periodic = definition.closed || knots.size() == 1;
    // Has to come after `level`, which looks at the last real knot. The added knot repeats the
    // first and has no entry of its own in `scales_`.
    if (periodic) knots.push_back(knots.front() + 1);
    spline_.emplace(knots, periodic, level);
}

gp_Pnt ScaledSkin::point(std::size_t column, double u, double v) const {
    const gp_Pnt plain = skin_.point(column, u, v);
    if (!spline_) return plain;
    const double first = spline_->knots().front(), last = spline_->knots().back();
    // On a closed skin with knots from 0.2 to 1.2, v = 0.1 is read at 1.1. On an open one, places
    // beyond the knots take the outermost scale.
    const double at = skin_.definition().closed && v < first ? v + 1 : std::clamp(v, first, last);
    // The exponential is positive, so a section cannot be turned over through its centre.
    return plain.Scaled(skin_.centre(v), std::exp(spline_->value(scales_, at)));
}

// A section need not be flat, so the area is that of a plane cut. The ring at v gives the normal,
// and the curve at each of its places is then followed along v to the plane through the centre.
double ScaledSkin::area(double v) const {
    const auto ring_of = [&](const auto& place) {
        std::vector<gp_Pnt> ring;
        for (std::size_t column = 0; column < skin_.columns(); ++column)
            for (int side = 0; side < kSides; ++side) ring.push_back(place(column, 1.0 * side / kSides));
        return ring;
    };
    const gp_Vec normal =
        area_vector(ring_of([&](std::size_t column, double u) { return point(column, u, v); }));
    if (normal.Magnitude() < resabs) return 0;
    const gp_Pnt centre = skin_.centre(v);
    return area_vector(ring_of([&](std::size_t column, double u) {
               return crossing([&](double at) { return point(column, u, at); }, centre, normal.Normalized(),
                               v);
           }))
        .Magnitude();
}

std::vector<std::unique_ptr<curve>> ScaledSkin::curves(double v) const {
    std::vector<std::unique_ptr<curve>> result;
    for (const Panel& panel : quilt().panels) {
        // Half way is compared, not the end, since a panel that closes on itself ends where it
        // starts.
        if (panel.point(0, v).Distance(panel.point(0.5, v)) < resabs) continue;
        const auto fitted = fit_spline_curve([&](double u) { return panel.point(u, v); }, panel.breaks);
        engine::CurveSpan span = engine::to_equation(fitted, 0, 1);
        span.equation->limit(span.range);
        result.push_back(std::move(span.equation));
    }
    return result;
}

Quilt ScaledSkin::quilt() const {
    Quilt quilt = skin_.quilt();
    if (!spline_) return quilt;
    // These functions capture this object, which must outlive the quilt.
    for (std::size_t column = 0; column < quilt.panels.size(); ++column)
        quilt.panels[column].point = [this, column](double u, double v) { return point(column, u, v); };
    for (const double knot : spline_->knots()) {
        const bool outermost = knot == spline_->knots().front() || knot == spline_->knots().back();
        quilt.breaks.push_back({knot, outermost ? 1 : 2});
    }
    return quilt;
}

double nearest_on_path(const Skin& skin, const gp_Pnt& point) {
    constexpr int kSamples = 64;
    constexpr double kSlopeStep = 1e-4;
    const auto distance = [&](double v) { return skin.centre(v).SquareDistance(point); };
    double best = 0;
    for (int i = 1; i <= kSamples; ++i)
        if (distance(1.0 * i / kSamples) < distance(best)) best = 1.0 * i / kSamples;
    // The steps add up to just under 1/64, the spacing of the samples, so the place can move up to
    // a neighbouring sample but not past it.
    for (double step = 0.5 / kSamples; step > resmch; step /= 2)
        best = std::clamp(best + (distance(best + kSlopeStep) < distance(best - kSlopeStep) ? step : -step),
                          0.0, 1.0);
    return best;
}

}  // namespace VEK::ops::loft
