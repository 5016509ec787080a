#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/tspline/flat.h"
#include "platform/tspline/flatEdits.h"
#include "platform/tspline/flatQueries.h"

/// The flat interface's match: pulling a chain of border edges onto curves, or onto curves on surfaces with
/// position, tangent or curvature continuity.

// ---- Parameter curves: rational B-splines of any degree in the plane, (x w, y w, w) points and a full knot
// vector (points + degree + 1 values).
using tsplines_NurbsCurve2d = std::uint64_t;
tsplines_NurbsCurve2d tsplines_createNurbsCurve2d();
void tsplines_destroyNurbsCurve2d(tsplines_NurbsCurve2d curve);
/// False, leaving the curve as it was, for knots or points that do not fit.
bool tsplines_NurbsCurve2d_set(tsplines_NurbsCurve2d curve, std::uint32_t degree, const double* knots,
                               std::uint32_t knotCount, const tsplines_Point2* points,
                               std::uint32_t pointCount);
bool tsplines_NurbsCurve2d_empty(tsplines_NurbsCurve2d curve);
/// A new curve from homogeneous points (tsplines_Point2) and classic knots, the full vector without its
/// outermost knot at each end; empty where they do not fit. `flag` is kept for callers.
tsplines_NurbsCurve2d tsplines_NurbsCurve2d_create(const tsplines_Container* points, const double* knots,
                                                   std::uint32_t knotCount, std::uint32_t order, bool flag);
/// Whether the curve exists and holds points.
bool tsplines_NurbsCurve2d_isValid(tsplines_NurbsCurve2d curve);
/// Runs the curve the other way over the mirrored knots, t becoming a + b - t on [a, b].
void tsplines_NurbsCurve2d_reverse(tsplines_NurbsCurve2d curve);

// ---- Curve interfaces: what a match is pulled onto. Each keeps what it needs of its inputs, which the
// caller may destroy at once. 0 where the inputs cannot be used.
using tsplines_CurveInterface = std::uint64_t;
tsplines_CurveInterface tsplines_createNurbsCurveInterface_Point3d(tsplines_NurbsCurve3d curve);
/// The parameter curve on the surface, with the surface's normals; `flag` is kept for callers.
tsplines_CurveInterface tsplines_createTrimmedSurfaceInterface_Point3d(tsplines_NurbsSurface3d surface,
                                                                       tsplines_NurbsCurve2d curve,
                                                                       bool flag);
/// The interfaces of a container of handles joined end to end, each turned where that makes it meet the one
/// before within `tolerance`; closed where the last meets the first. 0 where they do not join. `flag` is kept
/// for callers.
tsplines_CurveInterface tsplines_createPolyCurveInterface_Point3d(const tsplines_Container* interfaces,
                                                                  double tolerance, bool flag);
void tsplines_destroyCurveInterfaceInternal_Point3d(tsplines_CurveInterface curve);

// ---- The match object of an edited surface.
using tsplines_FnMatch = std::uint64_t;
tsplines_FnMatch tsplines_createFnMatch(tsplines_TSplineSurface surface);
void tsplines_destroyFnMatch(tsplines_FnMatch match);
/// The edges, a container of indices, in order along the one connected chain of border edges (open or closed)
/// that they make, added to `output` as items; 1, or 6 where they make no such chain or the curve cannot be
/// used.
tsplines_Code tsplines_FnMatch_getInputEdges(tsplines_TSplineSurface surface, const tsplines_Container* edges,
                                             const tsplines_Container* output, tsplines_CurveInterface curve);
/// The surface whose edges the constraints name.
void tsplines_FnMatch_setParent(tsplines_FnMatch match, tsplines_TSplineSurface surface);
/// Pulls the chain of the edges onto the curve with continuity 0, 1 or 2 (`continuity`, with a curve on
/// surfaces); `flag` is kept for callers. 1, or 6.
tsplines_Code tsplines_FnMatch_setConstraint(tsplines_FnMatch match, const tsplines_Container* edges,
                                             tsplines_CurveInterface curve, std::uint8_t continuity,
                                             bool flag);
/// Pairs the chain's start with the curve's farther end.
void tsplines_FnMatch_reverseS(tsplines_FnMatch match);
/// The length of the cross tangents that continuity sets, relative to what they had.
void tsplines_FnMatch_setTangentScale(tsplines_FnMatch match, double scale);
/// Moves the border row (and the rows behind it for continuity) on the operation's surface until the border
/// lies within `tolerance` of the curve, in at most eight rounds; `affected`, when given, receives (index,
/// kind) pairs of the moved vertices and the chain's edges. 1; 23 without a constraint; 16, changing nothing,
/// where the tolerance is not reached. `option` is kept for callers.
tsplines_Code tsplines_FnMatch_match(tsplines_FnMatch match, tsplines_SurfManip op, std::uint32_t option,
                                     double tolerance, const tsplines_Container* affected);
/// After a match: 0 the largest distance to the curve, 3 the largest angle in radians between the normals, 4
/// the largest difference of normal curvatures across the border. NaN before a match or where it cannot be
/// measured.
double tsplines_FnMatch_maxError(tsplines_FnMatch match, std::uint8_t kind);
