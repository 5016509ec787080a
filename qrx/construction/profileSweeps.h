#pragma once

#include "platform/gqge/point3d.h"
#include "platform/hux/result.h"
#include "qrx/session/handles.h"

// A profile is a wire body or a sheet body, or a wire or face of one, and its body becomes the result. Faces
// and closed wires in a plane sweep solids. A positive draft angle widens the profile as it travels.
namespace qrx {

/// A right angle less a millionth.
inline constexpr double kSteepestExtrusionDraft = 1.5707953267948966;

HuxResult sweep_profile_vec(const QRxENTITY& profile, const GqGeVector3d& path, double draft);
HuxResult sweep_profile_vec_SDK(const QRxENTITY& profile, const GqGeVector3d& path, double draft);
/// These two sweep only the profile's boundary.
HuxResult sweep_profile_vec_to_single_sided_extruded_sheet(const QRxENTITY& profile, const GqGeVector3d& path,
                                                           double draft);
HuxResult sweep_profile_vec_to_single_sided_sheet(const QRxENTITY& profile, const GqGeVector3d& path);

/// With `steps` above 0 the arcs become that many chords.
HuxResult sweep_profile_axis(const QRxENTITY& profile, const GqGePoint3d& axisPoint, const GqGeVector3d& axis,
                             double angle, double draft, int steps, bool retainMergeableEdges);
HuxResult sweep_profile_axis_to_single_sided_sheet(const QRxENTITY& profile, const GqGePoint3d& axisPoint,
                                                   const GqGeVector3d& axis, double angle, double draft,
                                                   int steps);

/// The profile turns with the path's tangent. Faces of the result that lie on one surface are merged.
HuxResult sweep_profile_wire(const QRxENTITY& profile, const QRxBODY& path, double draft);

/// Makes the longer axis of each elliptical edge its major axis.
void normalise_profile_ellipses(VEK::ENTITY* profile);

}  // namespace qrx
