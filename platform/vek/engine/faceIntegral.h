#pragma once

#include <TopoDS_Face.hxx>

#include "platform/vek/engine/moments.h"

// The engine's own integrals step over knots and keep only some five digits on splines. These follow the
// spans, and refine until the relative `accuracy` is reached. Call them inside a guard; an unbounded face
// fails.
namespace VEK::engine {

/// The moments of `face` about `origin`. They are negative if its boundary runs the wrong way round.
Moments area_moments(const TopoDS_Face& face, const position& origin, double accuracy);

/// The moments about `apex` of the cone from there to `face`; positive where the face looks away from it.
Moments cone_moments(const TopoDS_Face& face, const position& apex, double accuracy);

}  // namespace VEK::engine
