#pragma once

#include "platform/gqge/plane.h"
#include "platform/hux/result.h"
#include "platform/tspline/handle.h"
#include "platform/vek/math/outcome.h"
#include "qrx/TSpline/handles.h"
#include "qrx/TSpline/ids.h"

class ObeDatabase;

/// The host's mirror symmetry of free-form bodies. Each finishes its edit itself and fails with the generic
/// failure, changing nothing.
namespace tsx {
HuxResult AddInternalIntelligentMirrorSymmetry(ObeDatabase* database, const TSxFACE& first,
                                               const TSxFACE& second, QRxBODY body);
HuxResult AddReflectAxialSymmetry(ObeDatabase* database, const GqGePlane* plane, bool weld, double tolerance,
                                  tspline::Surface*& surface);
HuxResult ClearSymmetry(ObeDatabase* database, QRxBODY body);
HuxResult ClearSymmetry(ObeDatabase* database, QRxBODY body, const TSxFACE& face);
}  // namespace tsx

namespace TSWrapper {

/// Finds the mirror plane that pairs the two faces, from the faces alone or else from each pairing of an edge
/// and vertex of the first with one of the second, and adds it as a reflection. 0, or 58000 (no surface, a
/// face id of -1, no plane found, a face whose links do not close).
VEK::outcome AddInternalIntelligentMirrorSymmetry(ObeDatabase* database, FaceId first, FaceId second,
                                                  QRxBODY& body);
/// Adds the mirrored copy of the surface across the plane as a reflection; with `weld`, the border within
/// `tolerance` of the plane is shared. 58000 for a null plane or surface, or a plane whose axes are parallel.
VEK::outcome AddReflectAxialSymmetry(ObeDatabase* database, const GqGePlane* plane, bool weld,
                                     double tolerance, tspline::Surface*& surface);
/// Removes every reflection, keeping the geometry; 0 at once for a surface without any.
VEK::outcome ClearSymmetry(ObeDatabase* database, QRxBODY body);
/// Unties the lump of the face from every reflection the face is tied to, and removes the reflections once no
/// face of the body is tied to any.
VEK::outcome ClearLumpSymmetry(ObeDatabase* database, QRxBODY body, FaceId face);

}  // namespace TSWrapper
