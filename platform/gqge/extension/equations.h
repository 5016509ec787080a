#pragma once

#include <memory>

#include "platform/gqge/curve3d.h"
#include "platform/gqge/surface.h"
#include "platform/vek/model/fwd.h"

// Between the geometry library's curves and surfaces and the kernel's equations. Limits and senses are kept,
// and so are the parameters, except that a torus exchanges u and v and a line's parameter is its length.
namespace GqGe {

/// A line, a segment, a circular or elliptical arc, or a spline that is cut down to its limits.
std::unique_ptr<GqGeCurve3d> nativeCurve(const VEK::curve& curve, ObeSegment* segment = nullptr);

/// A swept or offset surface becomes the B-spline that fits it within the kernel's fit tolerance; null
/// without one.
std::unique_ptr<GqGeSurface> nativeSurface(const VEK::surface& surface, ObeSegment* segment = nullptr);

/// Null for a curve or surface without extent.
std::unique_ptr<VEK::curve> kernelCurve(const GqGeCurve3d& curve);
std::unique_ptr<VEK::surface> kernelSurface(const GqGeSurface& surface);

}  // namespace GqGe
