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

}  // namespace VEK
