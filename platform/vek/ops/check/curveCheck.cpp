/*
 * Looks for cusps by sampling the squared speed along the curve and refining each low sample with
 * Brent's minimum search. Only an `intcurve` is examined; other curves give an empty result.
 */
#include "platform/vek/ops/check/curveCheck.h"

#include <boost/math/tools/minima.hpp>

#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/detail/numerics.h"

namespace VEK::ops {
namespace {

constexpr int kSamplesPerSpan = 4;
constexpr int kLeastSamples = 32;
constexpr int kBitsOfPrecision = 26;
/// A curve stands still where its speed is this share of its greatest; a fitted cusp does not quite stop.
constexpr double kStandstill = 1e-5;

}  // namespace

std::vector<double> irregular_params(const CurvePart& part) {
    if (!part.path.as<intcurve>()) return {};
    const auto speed_sq = [&](double t) { return part.path.derivative(t).len_sq(); };
    const std::vector<double> samples =
        VEK::detail::subdivided(part.path.breaks(part.range), kSamplesPerSpan, kLeastSamples);
    std::vector<double> speeds;
    for (const double t : samples) speeds.push_back(speed_sq(t));
    const double fastest = std::ranges::max(speeds);

    std::vector<double> params;
    for (std::size_t i = 1; i + 1 < samples.size(); ++i) {
        // The uneven comparisons let a run of equal low samples count once, at its first. Squared
        // speeds make the quarter a limit of half the greatest speed.
        if (speeds[i] >= speeds[i - 1] || speeds[i] > speeds[i + 1] || speeds[i] > fastest / 4) continue;
        const auto [t, least] =
            boost::math::tools::brent_find_minima(speed_sq, samples[i - 1], samples[i + 1], kBitsOfPrecision);
        // Both sides are squares, so a share of 1e-5 in speed is tested as 1e-10.
        if (least <= kStandstill * kStandstill * fastest) params.push_back(t);
    }
    return params;
}

}  // namespace VEK::ops
