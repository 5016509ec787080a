#pragma once

#include <array>
#include <vector>

#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

namespace VEK::ops {

struct GrooveWeldSpec {
    /// Side 1, then side 2. A face may come several times.
    std::array<std::vector<FACE*>, 2> sides;
    /// A side filled over all of it; else only where the other side's projection covers it.
    std::array<bool, 2> full_face{};
    /// Fill the side's holes: only the outer loops of its faces count.
    std::array<bool, 2> fill_holes{};
    /// Fill between coaxial cylinders, across their radii.
    bool radial = false;
    /// Zero: across the gap from side 1 towards side 2.
    vector direction;
    /// Merge the faces of the result that lie on one surface.
    bool merge = false;
};

/// A new solid, in the default stream, that fills the gap between the sides. Planar sides are filled along
/// the direction: what each side's projection covers of the other, or between their whole outlines by a
/// ruled loft where both are full-face. A radial fill fills between two coaxial whole cylinders over the
/// length that both reach. The components stay as they are.
/// Fails with `weld_error::kGrooveSideWithoutFaces`, `kGrooveSidesApart`, `kGrooveBadDirection`,
/// `kGrooveNotCoaxial`, `kGrooveSideNotPlanar`, `kGrooveOutlinesDiffer`, `kGrooveSidesTouch` or
/// `kGrooveNoSolid`, each with the meaning it has there.
BODY* groove_weld(const GrooveWeldSpec& spec);

}  // namespace VEK::ops
