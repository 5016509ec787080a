#pragma once

#include <cstdint>

#include "platform/gqge/plane.h"
#include "platform/gqge/point3d.h"
#include "platform/tspline/handle.h"
#include "platform/vek/math/outcome.h"

class ObeDatabase;

/// The primitive free-form surfaces. Each builder makes a new surface in `out` and answers 0, or 58000 with
/// nothing left and `out` null. Corners of boxes and planes are in the frame's coordinates; a centre is the
/// frame's origin plus the centre. A new surface takes the behaviour version of `existing` (the surface it
/// will join), else the host's, else the library's. Flags add mirror symmetries across the mid-planes of u, v
/// and the normal; a flag that the shape cannot have (an odd count around, across u) fails the build.
namespace TSWrapper {

VEK::outcome CreateBoxPrimitive(ObeDatabase* database, const GqGePlane& plane, const GqGePoint3d& p1,
                                const GqGePoint3d& p2, tspline::Surface*& out,
                                const tspline::Surface* existing, std::uint32_t uCount, std::uint32_t vCount,
                                std::uint32_t normalCount, bool flag1, bool flag2, bool flag3);
/// Counts: around (at least 3), along (at least 1). `capped` closes each end with one n-gon (only the first
/// with `flag3`).
VEK::outcome CreateCylinderPrimitive(ObeDatabase* database, const GqGePlane& plane, const GqGePoint3d& centre,
                                     double radius, double height, tspline::Surface*& out,
                                     const tspline::Surface* existing, std::uint32_t around,
                                     std::uint32_t along, bool flag1, bool flag2, bool flag3, bool capped);
VEK::outcome CreatePlanePrimitive(ObeDatabase* database, const GqGePlane& plane, const GqGePoint3d& p1,
                                  const GqGePoint3d& p2, tspline::Surface*& out,
                                  const tspline::Surface* existing, std::uint32_t uCount,
                                  std::uint32_t vCount, bool flag1, bool flag2);
VEK::outcome CreateQuadballPrimitive(ObeDatabase* database, const GqGePlane& plane, const GqGePoint3d& centre,
                                     double radius, tspline::Surface*& out, const tspline::Surface* existing,
                                     std::uint32_t count, bool flag1, bool flag2, bool flag3);
/// Counts: around (at least 3), pole to pole (at least 2).
VEK::outcome CreateSpherePrimitive(ObeDatabase* database, const GqGePlane& plane, const GqGePoint3d& centre,
                                   double radius, tspline::Surface*& out, const tspline::Surface* existing,
                                   std::uint32_t around, std::uint32_t poleToPole, bool flag1, bool flag2,
                                   bool flag3);
/// `radius1` is the minor radius; count 1 around the axis, count 2 around the tube.
VEK::outcome CreateTorusPrimitive(ObeDatabase* database, const GqGePlane& plane, const GqGePoint3d& centre,
                                  double radius1, double radius2, tspline::Surface*& out,
                                  const tspline::Surface* existing, std::uint32_t around, std::uint32_t tube,
                                  bool flag1, bool flag2, bool flag3);

/// Makes every grip of the border vertices smart, with their mirror images.
bool SetBorderGripsSmartSym(tspline::Surface*& surface);
/// Appends `source` into `target` and deletes `source`. Nothing for a null one; 58000, deleting nothing, when
/// the source is the target or holds its instance.
VEK::outcome CombineTSpline(ObeDatabase* database, tspline::Surface* target, tspline::Surface* source);

}  // namespace TSWrapper
