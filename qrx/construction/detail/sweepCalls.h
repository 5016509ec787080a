#pragma once

#include "platform/gqge/point3d.h"
#include "platform/hux/result.h"
#include "platform/vek/api/sweeps.h"

// The kernel's legacy sweeps, each in the profile's partition and through the sweep error map. The profile's
// body becomes the result, and `body` on success.
namespace qrx {

using SweepOptions = KAPI_LEGACY::sweep_options_xs;

/// Options for a single-sided sheet, or the defaults.
SweepOptions sweep_options(bool singleSidedSheet);

HuxResult extrude_by_vector(ENTITY* profile, const GqGeVector3d& vector, const SweepOptions& options,
                            BODY*& body);
HuxResult revolve_profile(ENTITY* profile, const GqGePoint3d& axisPoint, const GqGeVector3d& axis,
                          const SweepOptions& options, BODY*& body);
HuxResult perpendicular_sweep(ENTITY* profile, const ENTITY* path, const SweepOptions& options, BODY*& body);
HuxResult plane_normal_sweep(ENTITY* profile, const ENTITY* path, const VEK::unit_vector& normal,
                             const SweepOptions& options, BODY*& body);
HuxResult surface_normal_sweep(ENTITY* profile, const ENTITY* path, const ENTITY_LIST& faces,
                               const SweepOptions& options, BODY*& body);
HuxResult two_rail_sweep(ENTITY* profile, const ENTITY* path, const ENTITY* rail, const SweepOptions& options,
                         BODY*& body);

}  // namespace qrx
