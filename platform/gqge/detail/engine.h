#pragma once

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>

#include "platform/gqge/nurbSurface.h"
#include "platform/gqge/spline3d.h"

namespace GqGe::detail {

inline gp_Pnt toEngine(const GqGePoint3d& point) { return {point.x, point.y, point.z}; }
inline GqGePoint3d fromEngine(const gp_Pnt& point) { return {point.X(), point.Y(), point.Z()}; }

/// The curve over its interval, which must be bounded and not degenerate. Only a spline keeps its parameter.
Handle(Geom_Curve) toEngine(const GqGeCurve3d& curve);
/// The spline cut down to its interval, and not periodic.
Handle(Geom_BSplineCurve) toEngineSpline(const GqGeSplineEnt3d& spline);
Handle(Geom_BSplineSurface) toEngine(const GqGeNurbSurface& surface);

GqGeNurbCurve3d fromEngine(const Handle(Geom_BSplineCurve) & spline);

}  // namespace GqGe::detail
