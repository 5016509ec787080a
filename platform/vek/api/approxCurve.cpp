/*
 * Turns a bounded curve into a degree 1 B-spline through points that `polyline_params` picks for
 * the tolerance. The setters check their values; `get_approx` then samples the curve, builds the
 * knots, measures the deviation at the chords' middles and hands out the result.
 */
#include "platform/vek/api/approxCurve.h"

#include <cmath>
#include <vector>

#include "platform/vek/model/apiCall.h"
#include "platform/vek/ops/curves/polyline.h"

namespace VEK {

namespace {

/// Enough corners for any polyline that a tolerance above `resabs` asks of a curve inside the size box.
constexpr int kMostCorners = 1 << 20;

}  // namespace

KAPI_APPROX_CURVE::KAPI_APPROX_CURVE(const curve& path) : path_(path.make_copy()), tolerance_(resfit) {}

KAPI_APPROX_CURVE::~KAPI_APPROX_CURVE() = default;

outcome KAPI_APPROX_CURVE::set_tolerance(double tolerance) {
    // The negated comparison also rejects NaN, for which `tolerance > 0` is false.
    if (!(tolerance > 0) || !std::isfinite(tolerance)) return outcome(error::kBadArgument);
    tolerance_ = tolerance;
    return {};
}

outcome KAPI_APPROX_CURVE::set_degree(int degree) {
    return degree == 1 ? outcome() : outcome(error::kUnsupported);
}

outcome KAPI_APPROX_CURVE::get_approx(std::optional<bs3_curve>& approximation, double& fit_tolerance) const {
    return brief_call([&] {
        const interval range = path_->param_range();
        require(range.bounded() && range.length() > 0);
        const std::vector<double> params =
            ops::polyline_params(*path_, range.low(), range.high(), tolerance_, kMostCorners);
        std::vector<position> corners;
        // The end knots are doubled, as degree 1 needs two more knots than corners: parameters 0,
        // 1, 3 give the knots 0, 0, 1, 3, 3 for three corners.
        std::vector<double> knots{params.front()};
        double deviation = 0;
        for (std::size_t i = 0; i < params.size(); ++i) {
            corners.push_back(path_->evaluate(params[i]));
            knots.push_back(params[i]);
            if (i > 0) {
                const position chord = interpolate(0.5, corners[i - 1], corners[i]);
                deviation =
                    std::max(deviation, distance(chord, path_->evaluate(0.5 * (params[i - 1] + params[i]))));
            }
        }
        knots.push_back(params.back());
        std::optional<bs3_curve> made = bs3_curve::make(1, corners, {}, knots);
        require(made.has_value(), error::kFailed);
        // The outputs are written after the last check, so a failure leaves them as they were.
        approximation = std::move(made);
        fit_tolerance = deviation;
    });
}

}  // namespace VEK
