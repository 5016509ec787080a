#pragma once

#include <vector>

#include "platform/tspline/build.h"
#include "platform/tspline/geometry.h"
#include "platform/tspline/lock.h"

/// Faces from points.
namespace tspline {

class FnAppend {
public:
    /// With points and no surfaces: one face through the points on a new surface of `version` in `group`,
    /// which `target` then holds (1), its border tangents derived so that four points give their bilinear
    /// patch. 23 for neither points nor surfaces, 29 for a reference of the context other than a surface's or
    /// a topology reference, 6 for fewer than three points, 39 without an empty surface, 16 when no face can
    /// be made, 74 or 27 when the new surface cannot be locked for writing.
    ///
    /// With surfaces (after the new face's surface, when points are given): joins them into the one that
    /// the library names (the last listed one that touches another, so that its ids stay), welding border
    /// vertices within `tolerance`; `target` takes the joined instance (1). 3 when none touch, with nothing
    /// changed; 74 for a listed instance that is gone; 16 when the welds cannot be made. References of the
    /// context follow the joined surfaces, the appended ones with their ids shifted. After a failure `target`
    /// is null and the context cleared; the context ends on every path.
    static Outcome appendFace(const std::vector<Point3>& points, tsplines_ChainGroup group, Surface* target,
                              const std::vector<InstanceRef>& surfaces, double tolerance,
                              ManipContext context, const VersionTag* version);
};

}  // namespace tspline
