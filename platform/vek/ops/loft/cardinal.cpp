/*
 * Turns cubic spline interpolation into a table of weights: the constructor solves once for the
 * slope at each knot as a linear mix of the values and end slopes, and weights() blends two rows
 * of that table with the Hermite basis of one span.
 */
#include "platform/vek/ops/loft/cardinal.h"

#include <algorithm>
#include <numeric>

#include <math_Matrix.hxx>

namespace VEK::ops::loft {

Cardinal::Cardinal(std::vector<double> knots, bool periodic, std::array<bool, 2> clamped)
    : knots_(std::move(knots)) {
    const int spans = static_cast<int>(knots_.size()) - 1;
    const int count = periodic ? spans : spans + 1;
    // In `given` the first `count` columns stand for the values, and the last two for the first
    // and the last slope.
    math_Matrix system(0, count - 1, 0, count - 1, 0.0), given(0, count - 1, 0, count + 1, 0.0);
    // Each span adds its second derivative to the balance at both of its ends.
    for (int span = 0; span < spans; ++span) {
        const double step = knots_[span + 1] - knots_[span];
        const int next = (span + 1) % count;
        for (const auto& [own, other] : {std::pair{span, next}, {next, span}}) {
            // With knots 0 and 1 and free ends the rows read 2a + b = a + 2b = 3(v1 - v0), so both
            // slopes are v1 - v0, a straight line. Equal knots would divide by zero.
            system(own, own) += 2 / step;
            system(own, other) += 1 / step;
            given(own, next) += 3 / (step * step);
            given(own, span) -= 3 / (step * step);
        }
    }
    // A clamped end gives up its balance for "slope = given slope". This has to follow the loop
    // above, which adds to the same rows.
    for (const int end : {0, 1}) {
        if (periodic || !clamped[end]) continue;
        const int row = end * (count - 1);
        system.Set(row, row, 0, count - 1, math_Matrix(0, 0, 0, count - 1, 0.0));
        given.Set(row, row, 0, count + 1, math_Matrix(0, 0, 0, count + 1, 0.0));
        system(row, row) = given(row, count + end) = 1;
    }
    const math_Matrix solution = system.Inverse() * given;
    slopes_.assign(count, std::vector<double>(count + 2));
    for (int row = 0; row < count; ++row) {
        for (int column = 0; column < count + 2; ++column) slopes_[row][column] = solution(row, column);
    }
}

std::vector<double> Cardinal::weights(double at) const {
    // The search skips the outer knots, so a place beyond them is extrapolated from the end span.
    const std::size_t span = std::upper_bound(knots_.begin() + 1, knots_.end() - 1, at) - knots_.begin() - 1;
    const std::size_t next = (span + 1) % slopes_.size();
    const double step = knots_[span + 1] - knots_[span];
    const double t = (at - knots_[span]) / step;
    const double s = 1 - t;

    std::vector<double> result(slopes_.size() + 2);
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = step * s * t * (s * slopes_[span][i] - t * slopes_[next][i]);
    // Added rather than assigned, because with a single periodic span `span` and `next` are the
    // same entry.
    result[span] += s * s * (1 + 2 * t);
    result[next] += t * t * (1 + 2 * s);
    return result;
}

double Cardinal::value(std::span<const double> values, double at) const {
    return std::inner_product(values.begin(), values.end(), weights(at).begin(), 0.0);
}

Breaks Cardinal::breaks() const {
    Breaks result;
    for (const double knot : knots_) result.push_back({knot, 2});
    return result;
}

}  // namespace VEK::ops::loft
