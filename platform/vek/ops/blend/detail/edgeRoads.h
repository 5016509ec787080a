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
/// Whether the engine's fillet or chamfer is tried before the wedges: for rounds and chamfers of solids that
/// it suits, which neither roll on edges nor keep features, since its result is then shown right or refused.
bool engine_goes_first(const Terrain& terrain, std::span<const EdgeBlend> blends,
                       const BlendOptions& options);
/// By the engine. Each round must be shown to lie where its rolling ball puts it and to cover its edges from
/// end to end; where `proven`, a round between analytic faces must be analytic too. Each chamfer must lie
/// where the lines between its distances on the two faces put it, and where `proven` cover its edges too.
BlendResult blend_by_engine(const Terrain& terrain, std::span<const EdgeBlend> blends, bool proven);

}  // namespace VEK::ops::blend
