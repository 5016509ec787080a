#pragma once

#include <optional>
#include <vector>

#include "platform/tspline/flat.h"
#include "platform/tspline/handle.h"
#include "platform/vek/geometry/bspline.h"

namespace VEK {
class FACE;
}

namespace TSWrapper {

/// A free face of the current kernel history for each patch of the face, appended; whether `faces` holds any
/// afterwards. Stops, answering false, at a patch that cannot be converted; the caller deletes the faces
/// with `DeleteFaceBeziers`.
bool GetBeziers(tspline::Surface* surface, int face, std::vector<VEK::FACE*>& faces);
/// The kernel's bicubic B-spline of a library NURBS value; false where a weight is not positive or the kernel
/// refuses it.
bool ToBs3Surface(tsplines_NurbsSurface3d nurbs, std::optional<VEK::bs3_surf_def>& bs3);

}  // namespace TSWrapper
