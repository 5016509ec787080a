#pragma once

#include <cstdint>

#include "platform/tspline/lock.h"

/// Building new surfaces: an empty surface in a chain of its own, filled by one library build.
namespace tspline {

/// The behaviour version: (major * 1000 + minor) * 1000 + patch; 0 for no surface.
struct VersionTag {
    std::uint32_t version = 0;
};

namespace FnBuild {
/// Makes `holder` the instance of a new empty surface of `version` (the library's current one for null).
Outcome createEmptySurface(tsplines_ChainGroup group, Surface* holder, const VersionTag* version);

/// Each builds its primitive into a new surface held by `holder`; the library's code, with `holder` null
/// after a failure. Throws outcome 74 or 27 when the new surface cannot be locked for writing.
Outcome buildBoxSym(const tsplines_BoxBlock& block, tsplines_ChainGroup group, Surface* holder,
                    const VersionTag* version);
Outcome buildCylinderSym(const tsplines_CylinderBlock& block, tsplines_ChainGroup group, Surface* holder,
                         const VersionTag* version);
Outcome buildPlaneSym(const tsplines_PlaneBlock& block, tsplines_ChainGroup group, Surface* holder,
                      const VersionTag* version);
Outcome buildQuadballSym(const tsplines_QuadballBlock& block, tsplines_ChainGroup group, Surface* holder,
                         const VersionTag* version);
Outcome buildSphereSym(const tsplines_SphereBlock& block, tsplines_ChainGroup group, Surface* holder,
                       const VersionTag* version);
Outcome buildTorusSym(const tsplines_TorusBlock& block, tsplines_ChainGroup group, Surface* holder,
                      const VersionTag* version);
}  // namespace FnBuild

namespace ChainGroup {
/// A chain for a new surface, repaired once unless `skipRepair`, and finished.
InstanceRef createChain(tsplines_ChainGroup group, tsplines_NewSurface surface, bool skipRepair);
}  // namespace ChainGroup

}  // namespace tspline
