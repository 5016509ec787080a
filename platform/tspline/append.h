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
    /// be made, 74 or 27 when the new surface cannot be locked for writing; `target` is then null. Joining
    /// into listed surfaces is not done here: listed surfaces give 16 and change nothing. The context ends on
    /// every path.
    static Outcome appendFace(const std::vector<Point3>& points, tsplines_ChainGroup group, Surface* target,
                              const std::vector<InstanceRef>& surfaces, double tolerance,
                              ManipContext context, const VersionTag* version);
};

}  // namespace tspline
