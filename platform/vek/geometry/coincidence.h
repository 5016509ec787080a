#pragma once

#include "platform/vek/geometry/curve.h"
#include "platform/vek/geometry/surface.h"

namespace VEK {

/// Whether two equations describe the same points, and if so how their directions or normals agree.
enum class coincidence { none, same_sense, opposite_sense };

/// Compares the whole curves, regardless of limits and parameters. A bounded curve of another kind that lies
/// on a line or an ellipse coincides with it, and so do two B-splines of which one lies on the other.
coincidence compare_curves(const curve& a, const curve& b, double tolerance = resabs);

/// Compares the whole surfaces, in the manner of `compare_curves`.
coincidence compare_surfaces(const surface& a, const surface& b, double tolerance = resabs);

/// Whether a finite part of `path` lies on `support`.
bool lies_on(const curve& path, const interval& range, const curve& support, double tolerance = resabs);
bool lies_on(const curve& path, const interval& range, const surface& support, double tolerance = resabs);

}  // namespace VEK
