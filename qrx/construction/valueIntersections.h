#pragma once

#include "platform/gqge/curve2d.h"
#include "platform/gqge/surface.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

// Intersections of the geometry library's curves and surfaces. Lists are appended to. A `tolerance` that is
// null or zero stands for the library's own.
namespace qrx {

/// With `extendSecond` the second curve is its whole line, circle or ellipse, to which its parameters then
/// refer. Always succeeds.
HuxResult intersect_GqGeCurve2d_GqGeCurve2d(const GqGeCurve2d& first, const GqGeCurve2d& second,
                                            GqArray<GqGePoint2d>& points, GqArray<double>& firstParams,
                                            GqArray<double>& secondParams, bool extendSecond);
/// Whether any point was found.
bool intersect_GqGeCurve2d_GqGeCurve2d(const GqGeCurve2d& first, const GqGeCurve2d& second,
                                       GqArray<GqGePoint2d>& points);

/// The part of `line` within a box, running as it does. False where that is nothing or a point.
bool intersect_Line_Box(const GqGeLine2d& line, const GqGePoint2d& corner1, const GqGePoint2d& corner2,
                        GqGeLineSeg2d& segment);

/// With `extendLines` a segment is its whole line. Whether any point was found.
bool intersection_GqGeCurve3d_GqGeCurve3d(const GqGeCurve3d& first, const GqGeCurve3d& second,
                                          ObeVector<GqGePoint3d>& points, double* tolerance,
                                          bool extendLines);

/// A line with any surface, or a plane with any curve but a polyline; whether any point was found. With
/// `extend`, a segment or an arc meets a plane as its whole curve; a curved surface always meets the whole
/// line. From `version` 0 on, a torus is met within twice the kernel's resolution.
bool intersection_GqGeCurve3d_GqGeSurface(const GqGeCurve3d& curve, const GqGeSurface& surface,
                                          ObeVector<GqGePoint3d>& points, double* tolerance, bool extend,
                                          std::int32_t version);

/// Of the kinds that `MakeFaceFromGqGeSurface` takes; an analytic one counts whole. `points` are where they
/// only touch, and the caller owns the curves. Whether the intersection could be computed, even as empty.
bool intersection_GqGeSurface_GqGeSurface(const GqGeSurface& first, const GqGeSurface& second,
                                          ObeVector<GqGeCurve3d*>& curves, ObeVector<GqGePoint3d>& points,
                                          double* tolerance);

/// Unites `first`, which is used up, into `second` without merging, and appends the curves of the edges of
/// the material that they share. The caller owns the curves.
HuxResult compute_union_and_intersection_curves(const QRxBODY& first, const QRxBODY& second, bool& overlap,
                                                ObeVector<GqGeCurve3d*>& curves);

/// A face in the scratch partition on a plane, sphere, torus, elliptical cone, spline or external surface.
/// Only a plane's has a body.
bool MakeFaceFromGqGeSurface(const GqGeSurface& surface, QRxFACE& face, QRxBODY& body);

/// Whether the curve crosses itself or stands still somewhere.
bool is_curve_has_trim_errors(const GqGeCurve3d& curve);

}  // namespace qrx
