#pragma once

#include <array>
#include <span>
#include <vector>

#include "platform/vek/ops/functionFit.h"

namespace VEK::ops::loft {

/// Cubic spline interpolation as weights, so that one solution serves any number of curves.
class Cardinal {
public:
    /// The knots ascend. If `periodic` the last stands for the first, and has no value of its own. At an end
    /// that is `clamped` the slope is given, and at any other the spline runs out straight.
    Cardinal(std::vector<double> knots, bool periodic, std::array<bool, 2> clamped = {});

    /// Of the values, and then of the first and the last slope.
    std::vector<double> weights(double at) const;
    /// With the given slopes taken as zero.
    double value(std::span<const double> values, double at) const;

    const std::vector<double>& knots() const { return knots_; }
    Breaks breaks() const;

private:
    std::vector<double> knots_;
    /// The weights that give the slope at each knot.
    std::vector<std::vector<double>> slopes_;
};

}  // namespace VEK::ops::loft
