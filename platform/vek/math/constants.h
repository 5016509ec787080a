#pragma once

namespace VEK {

/// Two positions closer than this are the same.
inline constexpr double resabs = 1e-6;
/// Two directions closer than this are the same.
inline constexpr double resnor = 1e-10;
/// How far an approximating curve or surface may lie from the true one.
inline constexpr double resfit = 1e-3;
/// A number smaller than this is rounding noise.
inline constexpr double resmch = 1e-11;

constexpr double get_resabs() { return resabs; }
constexpr double get_resnor() { return resnor; }
constexpr double get_resfit() { return resfit; }
constexpr double get_resmch() { return resmch; }

/// Whether two lengths differ by less than `resabs`.
constexpr bool is_equal(double a, double b) { return a - b < resabs && b - a < resabs; }

}  // namespace VEK
