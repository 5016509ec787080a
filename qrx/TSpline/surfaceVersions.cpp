/*
 * Tells the behaviour version of a surface and brings surfaces below kUpdatedVersion up to the
 * library's version as a finished edit. The check and the update both go through
 * GetSurfaceVersion, so a surface without an instance counts as version 0 and therefore as
 * outdated.
 */
#include "qrx/TSpline/surfaceVersions.h"

#include "platform/host/tsplineUtil.h"
#include "platform/tspline/edits.h"
#include "qrx/TSpline/finishEdit.h"

namespace TSWrapper {

tspline::VersionTag GetSurfaceVersion(const tspline::Surface* surface) {
    if (surface) {
        if (!surface->instance.exists()) return {0};
        const tspline::ChainLock read(surface->instance);
        return {read.surface() ? tsplines_TSplineSurface_behaviorVersion(read.surface()) : 0};
    }
    if (const EKxTSplineUtil* host = EKxFind<EKxTSplineUtil>()) {
        std::uint32_t major = 0, minor = 0, patch = 0;
        host->GetTSplineVersion(major, minor, patch);
        // Packs the parts in decimal: 4, 0 and 2 give (4 * 1000 + 0) * 1000 + 2 = 4000002,
        // comparable with kUpdatedVersion.
        return {(major * 1000 + minor) * 1000 + patch};
    }
    return {tsplines_currentBehaviorVersion()};
}

bool RequiresSurfaceUpdate(const tspline::Surface* surface) {
    return surface && GetSurfaceVersion(surface).version < kUpdatedVersion;
}

bool UpdateSurfaceVersion(ObeDatabase* database, tspline::Surface* surface) {
    if (!surface) return true;
    if (GetSurfaceVersion(surface).version > kUpdatedVersion - 1) return true;
    // Taken first, because the edit moves the surface on to another instance.
    const tspline::Surface original{surface->instance};
    const tspline::Outcome o = tspline::FnVersion::updateBehaviorVersion(*surface, tspline::ManipContext());
    // A surface that cannot be edited answers false rather than reaching the host as an exception.
    const bool kept = FinishEdit(database, surface, &original, o.isSuccess());
    return o.isSuccess() && kept;
}

}  // namespace TSWrapper
