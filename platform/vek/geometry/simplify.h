#pragma once

#include <memory>

#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/surfaces.h"

namespace VEK {

/// How closely a spline must follow an analytic shape to be exactly that shape.
inline constexpr double kExactFit = resabs / 10;

/// Which splines of a model give way to analytic equations, and how closely those must fit.
struct simplify_options {
    bool surfaces = true;
    bool curves = true;
    double tolerance = resfit / 10;
};

/// The unlimited line, circle or ellipse on which a curve lies, running the same way; null when there is
/// none.
std::unique_ptr<curve> simplified(const intcurve& original, double tolerance = kExactFit);

/// The unlimited plane, cone, sphere or torus on which a spline lies, with the same normal; null when there
/// is none.
std::unique_ptr<surface> simplified(const spline& original, double tolerance = kExactFit);

}  // namespace VEK
