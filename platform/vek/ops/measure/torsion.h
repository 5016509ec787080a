#pragma once

#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

namespace VEK::ops {

struct Torsion {
    /// The torque for a unit twist and shear modulus: pi r^4 / 2 for a disc.
    double constant = 0;
    /// The greatest shear stress under that torque. At a sharp inner corner it has no limit, and this is the
    /// value on the last mesh.
    double peak_shear = 0;
    position peak_place;
    /// The relative change of `constant` in the last refinement.
    double accuracy = 0;
};

/// Solves for Prandtl's stress function on a planar face, holes included, with curved quadratic elements.
/// The mesh is refined, at least once, until `accuracy` is reached, `max_refinements` are made or it grows
/// too large.
/// Fails with `error::kBadArgument`, `error::kFaceWithoutSurface` or `error::kFailed`.
Torsion section_torsion(const FACE* face, double accuracy, int max_refinements);

}  // namespace VEK::ops
