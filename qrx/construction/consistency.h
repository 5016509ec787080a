#pragma once

#include "platform/gqge/point3d.h"
#include "platform/obe/allocator.h"
#include "platform/vek/model/fwd.h"
#include "qrx/session/handles.h"

class GqGeCurve3d;
class GqGePlane;

// For features that have to recognise repeated geometry. Comparisons are within the geometry library's
// tolerance.
namespace qrx {

/// Whether the edges lie on one line and run one way, or lie on one ellipse with the same axes. An empty list
/// does not; one that starts with a spline does.
bool EdgesAllConsistent(const ObeVector<QRxEDGE>& edges);
/// `FacesAllOnSameSurface`, but true for a list that starts with a spline face.
bool FacesAllConsistentRobust(const ObeVector<QRxFACE>& faces);
/// Whether there are vertices, and all at one point.
bool VerticesAllConsistent(const ObeVector<QRxVERTEX>& vertices);

/// Appends the isolated points that the three whole surfaces share.
void FindIntersectionOfFaceSurfaces(const QRxFACE& first, const QRxFACE& second, const QRxFACE& third,
                                    ObeVector<GqGePoint3d>& points);
/// Appends the curves that the two whole surfaces share; the caller owns them.
void FindIntersectionOfFaceSurfaces(const QRxFACE& first, const QRxFACE& second,
                                    ObeVector<GqGeCurve3d*>& curves);

/// Null when the body has none there.
void FindVertexAtSameLocation(const GqGePoint3d& point, const QRxBODY& body, QRxVERTEX& vertex);

/// The point of the bodies that lies farthest against the plane's normal.
bool GetFarmostPoint(const ObeVector<QRxBODY>& bodies, const GqGePlane* plane, GqGePoint3d& point);
bool GetFarmostPoint(ENTITY* entity, const GqGeVector3d& direction, GqGePoint3d& point);
/// To the entity's boundary, also from inside it.
bool MinDistPoint2Entity(const GqGePoint3d& point, const QRxENTITY& entity, double& distance,
                         GqGePoint3d& closest);

/// Finds, among the faces' edges of the curve's kind, the one that follows it best, and makes the curve run
/// as the face's boundary does there. Changes nothing without such an edge.
void OrientCurveByGivenFaces(const ObeVector<QRxFACE>& faces, GqGeCurve3d& curve, QRxEDGE& edge);
/// Makes `curve` run as `reference` does. The faces are not used.
void OrientCurveToGivenCurve(const ObeVector<QRxFACE>&, const GqGeCurve3d& reference, GqGeCurve3d& curve);

/// Moves the coedge to the end of the loop.
void set_loop(const QRxLOOP& loop, const QRxCOEDGE& coedge);
/// Makes all of the body's first wire run as `coedge` does. False without a wire or a coedge.
bool set_start_coedge(const QRxCOEDGE& coedge, QRxBODY& body);

}  // namespace qrx
