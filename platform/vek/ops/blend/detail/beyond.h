#pragma once

#include <span>
#include <vector>

#include "platform/vek/engine/locator.h"
#include "platform/vek/ops/blend/detail/support.h"
#include "platform/vek/ops/blend/edgeBlend.h"

// What a blend must leave as it was beyond the ends of its chains, whichever road made it.
namespace VEK::ops::blend {

/// A sharp edge off the chains, between faces on the surfaces of the faces of a link, of the link's
/// convexity: the line along which that blend's ball rolls goes on there, beyond an end of the chain, as the
/// corner of a pocket goes on beyond a bore across it. Whatever ended the chain lies between, so no blend of
/// it reaches there.
struct EdgeBeyond {
    TopoDS_Edge edge;
    /// The least size of the blend whose line it lies on.
    double size = 0;
};

std::vector<EdgeBeyond> edges_beyond(const Terrain& terrain, std::span<const EdgeBlend> blends);

/// Whether the edge is still sharp in the material that `result` tells: just inside its corner at its middle
/// there is material at a convex edge, and air at a concave one. A blend that has run on across whatever
/// ended its chain has filled or cut away that corner too.
bool stays_sharp(const Terrain& terrain, const EdgeBeyond& beyond, engine::Locator& result);

/// The faces of a result, to tell its material by.
engine::Locator locator_of(const TopoDS_Shape& result);

}  // namespace VEK::ops::blend
