#pragma once

#include "platform/vek/ops/local/tweak.h"

namespace VEK::ops::local {

struct MidSurface {
    /// Sheets that share the edges where walls meet. Each face is the `Role::Offset` of the faces of its
    /// wall.
    engine::Result sheet;
    /// The thickness of the wall behind each such face of the solid.
    engine::ShapeMap<double> thickness;
};

/// The surface halfway through the walls of a solid. A wall lies between faces that are offsets of each
/// other, at most `limit` apart; a face without such a partner fails with `error::kWallWithoutPartner`,
/// unless it is narrower than `limit`. Walls with less than `least_share` of the whole area are left out.
MidSurface mid_surface(const Subject& solid, double limit, double least_share);

}  // namespace VEK::ops::local
