#pragma once

#include <vector>

#include "platform/gqge/array.h"
#include "platform/gqge/spline3d.h"
#include "platform/hux/guid.h"
#include "platform/hux/result.h"
#include "platform/tspline/flatMatch.h"
#include "platform/tspline/match.h"
#include "qrx/TSpline/handles.h"
#include "qrx/TSpline/ids.h"
#include "qrx/TSpline/tsplineOperation.h"

class ObeDatabase;
namespace VEK {
class bs2_curve;
}

/// The host's match of free-form borders onto curves or onto the edges of faces.
namespace tsx {
/// Pulls the edges' border chain onto the curves, or (with as many faces as edges) onto the target edges on
/// their faces with continuity `continuity` (0 position, 1 tangent, 2 curvature), within `maxError`; the
/// error and continuity reached come back. A non-nil `tagSet` names the set that receives the matched edges.
/// Success, doing nothing, without an input body or surface.
HuxResult MatchEdges(const std::vector<TSxEDGE>& edges, const GqArray<GqGeNurbCurve3d>& curves,
                     const std::vector<QRxEDGE>& targetEdges, const std::vector<QRxFACE>& targetFaces,
                     QRxTSpline& operation, double maxError, double& achievedError, int continuity,
                     int& achievedContinuity, double tangentScale, bool reverse, const HuxGUID& tagSet);
/// Whether the edges make one chain of border edges that a match accepts.
bool AreEdgesValidForMatch(ObeDatabase* database, const std::vector<TSxEDGE>& edges);
}  // namespace tsx

namespace TSWrapper {

/// The library's cubic form of a curve of degree 3 or less (exact, with a triple knot between spans); an
/// empty curve for higher degrees. The caller destroys it.
tsplines_NurbsCurve3d ToTSplineNurbsCurve3d(const GqGeNurbCurve3d& curve);
/// The edge's parameter curve on the face's surface, running with the edge, into `curve` (whose old curve is
/// destroyed); false where the edge is not on the face or the curve cannot be made.
bool ToTSplineNurbsCurve2d(const QRxFACE& face, const QRxEDGE& edge, tsplines_NurbsCurve2d& curve);
/// The library's form of a parameter-plane B-spline into `curve` (whose old curve is destroyed); weights at
/// zero, as a plain curve has them, count as 1. The library's verdict on the result.
bool ToTSplineNurbsCurve2d(const VEK::bs2_curve& trace, tsplines_NurbsCurve2d& curve);

/// Whether the library accepts the edges for a match; the surface is left as it was.
bool AreEdgesValidForMatch(ObeDatabase* database, tspline::Surface* surface, const GqArray<EdgeId>& edges);
/// 0 success; 3 no target (no curves); 4 a failure of any step, with the surface as it was. Freezes the
/// reflections first.
int MatchEdges(ObeDatabase* database, tspline::Surface* surface, const GqArray<EdgeId>& edges,
               const GqArray<GqGeNurbCurve3d>& curves, const std::vector<QRxEDGE>& targetEdges,
               const std::vector<QRxFACE>& targetFaces, double maxError, double& achievedError,
               int continuity, int& achievedContinuity, double tangentScale, bool reverse,
               const char* tagSetName);
int MatchEdgesToCurves(tspline::FnMatch& match, tspline::Surface* surface,
                       std::vector<tspline::TopoItem>& items, const GqArray<GqGeNurbCurve3d>& curves,
                       double maxError, double& achievedError, bool reverse);
/// Reports the highest continuity from `continuity` down whose error is within `maxError` (-1 with the
/// position error where none is).
int MatchEdgesToFaces(tspline::FnMatch& match, tspline::Surface* surface,
                      std::vector<tspline::TopoItem>& items, const std::vector<QRxEDGE>& targetEdges,
                      const std::vector<QRxFACE>& targetFaces, double maxError, double& achievedError,
                      int continuity, int& achievedContinuity, double tangentScale, bool reverse);

}  // namespace TSWrapper
