#pragma once

#include <span>

#include "platform/vek/ops/blend/detail/support.h"
#include "platform/vek/ops/blend/edgeBlend.h"

// The two ways to blend edges. Each takes chains that have been validated, runs inside a guard, and fails
// unless it has a checked result.
namespace VEK::ops::blend {

/// By wedges. The blends that meet at a vertex must be all convex or all concave, and the edges those of
/// solids.
BlendResult blend_by_wedges(const Terrain& terrain, std::span<const EdgeBlend> blends,
                            const BlendOptions& options);

/// Whether the engine's fillet or chamfer can be asked for just these blends.
bool suits_engine(const Terrain& terrain, std::span<const EdgeBlend> blends);
BlendResult blend_by_engine(const Terrain& terrain, std::span<const EdgeBlend> blends);

}  // namespace VEK::ops::blend
