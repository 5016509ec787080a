/*
 * Runs the kernel's sweeps on a profile and turns each outcome into a result. The sweeps share one
 * pattern: make the profile's partition the active one, convert points and vectors to the kernel's
 * types where needed, call the kernel, and pass the outcome to the sweep error map with the kind
 * of sweep. The options come from the caller, who can get them from `sweep_options`.
 */
#include "qrx/construction/detail/sweepCalls.h"

#include "qrx/construction/errorMaps.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"

// The kernel applies a profile's pending transform before it sweeps, so that none is left to apply
// afterwards.
namespace qrx {

SweepOptions sweep_options(bool singleSidedSheet) {
    SweepOptions options;
    // The two flags go together: a sheet instead of a solid, with one side instead of two. Without
    // the request both keep the kernel's defaults.
    if (singleSidedSheet) {
        options.set_solid(false);
        options.set_double_sided(false);
    }
    return options;
}

HuxResult extrude_by_vector(ENTITY* profile, const GqGeVector3d& vector, const SweepOptions& options,
                            BODY*& body) {
    // The scope must be a named local, so that it lasts through the kernel call and the conversion
    // of its outcome; an unnamed one would end before the call.
    const QRxSetActivePartition scope(profile);
    return result_from_sweep_outcome(
        KAPI_LEGACY::extrude_by_vector(profile, to_kernel(vector), options, body), kExtrusion);
}

HuxResult revolve_profile(ENTITY* profile, const GqGePoint3d& axisPoint, const GqGeVector3d& axis,
                          const SweepOptions& options, BODY*& body) {
    const QRxSetActivePartition scope(profile);
    return result_from_sweep_outcome(
        KAPI_LEGACY::revolve(profile, to_kernel(axisPoint), to_kernel(axis), options, body), kRevolution);
}

HuxResult perpendicular_sweep(ENTITY* profile, const ENTITY* path, const SweepOptions& options, BODY*& body) {
    // The partition comes from the profile alone; the path has no say in it.
    const QRxSetActivePartition scope(profile);
    return result_from_sweep_outcome(KAPI_LEGACY::perpendicular_sweep(profile, path, options, body),
                                     kPathSweep);
}

HuxResult plane_normal_sweep(ENTITY* profile, const ENTITY* path, const VEK::unit_vector& normal,
                             const SweepOptions& options, BODY*& body) {
    const QRxSetActivePartition scope(profile);
    return result_from_sweep_outcome(KAPI_LEGACY::plane_normal_sweep(profile, path, normal, options, body),
                                     kPathSweep);
}

HuxResult surface_normal_sweep(ENTITY* profile, const ENTITY* path, const ENTITY_LIST& faces,
                               const SweepOptions& options, BODY*& body) {
    const QRxSetActivePartition scope(profile);
    return result_from_sweep_outcome(KAPI_LEGACY::surface_normal_sweep(profile, path, faces, options, body),
                                     kPathSweep);
}

HuxResult two_rail_sweep(ENTITY* profile, const ENTITY* path, const ENTITY* rail, const SweepOptions& options,
                         BODY*& body) {
    const QRxSetActivePartition scope(profile);
    return result_from_sweep_outcome(KAPI_LEGACY::two_rail_sweep(profile, path, rail, options, body),
                                     kPathSweep);
}

}  // namespace qrx
