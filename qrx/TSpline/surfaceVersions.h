#pragma once

#include "platform/tspline/build.h"
#include "platform/tspline/handle.h"

class ObeDatabase;

namespace TSWrapper {

/// Surfaces below this behaviour version ask for an update.
inline constexpr std::uint32_t kUpdatedVersion = 4000002;

/// The surface's behaviour version (0 without an instance); for null, the host's, else the library's.
tspline::VersionTag GetSurfaceVersion(const tspline::Surface* surface);
/// False for null; else whether the version is below 4.0.2.
bool RequiresSurfaceUpdate(const tspline::Surface* surface);
/// Brings the surface to the library's version as an edit; true for null and for a current surface. A
/// surface that cannot be edited (gone, or no operation) answers false.
bool UpdateSurfaceVersion(ObeDatabase* database, tspline::Surface* surface);

}  // namespace TSWrapper
