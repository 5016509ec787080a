#pragma once

#include <array>

#include "platform/gqge/interval.h"
#include "platform/gqge/knotVector.h"

namespace GqGe::detail {

/// The engine's limit.
inline constexpr int kMaxDegree = 25;

/// The B-spline basis functions that are not zero at a parameter.
struct Basis {
    Basis(int degree, const GqGeKnotVector& knots, double param);

    /// The control point that the first function belongs to.
    int first = 0;
    /// By order of derivative, then by function.
    std::array<std::array<double, kMaxDegree + 1>, 3> values{};
};

/// Whether `knots` are finite, rising, not too often repeated, and as many as `count` control points need.
bool definesBasis(int degree, const GqGeKnotVector& knots, int count);

/// Whether `weights` are none, or positive and one for each of `count` control points.
bool areWeights(const GqGeDoubleArray& weights, int count);

/// The parameters over which the functions add up to one.
GqGeInterval domainOf(int degree, const GqGeKnotVector& knots);

}  // namespace GqGe::detail
