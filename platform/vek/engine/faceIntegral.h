#pragma once

#include <optional>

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

/// The area of `face`, negative if its boundary runs the wrong way round, where its surface stretches by an
/// amount that depends on v alone and has a closed integral along v: a plane, a cylinder, a cone, a sphere
/// or a ring torus, without scaling. The integral round the boundary is then the whole work. Nothing for
/// other faces, for a boundary whose curves leave a gap where they meet or that has internal edges, and
/// where the area is too close to nought, against what the integration may have missed, for its sign to be
/// sure: the caller then integrates over the surface.
std::optional<double> area_in_closed_form(const TopoDS_Face& face);

/// The volume of the cone from `apex` to `face`, as `cone_moments` gives it, where the boundary gives it in
/// closed form: on a plane, a cylinder, a cone, a sphere or a torus, without scaling. Nothing for other
/// faces, for a boundary that leaves a gap or has internal edges, and where the integration round the
/// boundary cannot reach the accuracy of the surface integral: the caller then integrates over the surface.
std::optional<double> cone_volume_in_closed_form(const TopoDS_Face& face, const position& apex);

}  // namespace VEK::engine
