#pragma once

#include <cstdint>

#include "platform/gqge/boundBlock3d.h"
#include "platform/gqge/point3d.h"
#include "platform/gqge/spline3d.h"
#include "platform/gqge/vector3d.h"
#include "qrx/session/handles.h"

/// Where the elements of a body's free-form surface lie. Each reads under read locks that it releases before
/// it returns; a body without a surface or an element that does not exist gives the origin, an empty curve,
/// false or untouched outputs.
namespace TSWrapper {

/// The vertex's control point (`grip`), or its point on the exactly extracted surface.
GqGePoint3d GetVertexPosition(const QRxBODY& body, std::uint32_t vertex, bool grip);
/// The point at the middle of the edge curve's domain.
GqGePoint3d GetEdgeCenterPoint(const QRxBODY& body, std::uint32_t edge);
/// The hull's face point: the mean of the face's corners.
GqGePoint3d GetFaceCenterPoint(const QRxBODY& body, std::uint32_t face);
/// The edge's curve, from its start vertex to its end vertex.
GqGeNurbCurve3d GetEdgeCurve(const QRxBODY& body, std::uint32_t edge);

/// A frame from the hull's normal and U direction of the element: N the normal as it is (not unit), U and V
/// unit and square to it.
bool GetEdgeUVN(const QRxBODY& body, std::uint32_t edge, GqGeVector3d& u, GqGeVector3d& v, GqGeVector3d& n);
bool GetFaceUVN(const QRxBODY& body, std::uint32_t face, GqGeVector3d& u, GqGeVector3d& v, GqGeVector3d& n);
bool GetVertexUVN(const QRxBODY& body, std::uint32_t vertex, GqGeVector3d& u, GqGeVector3d& v,
                  GqGeVector3d& n);
/// V = unit(N x U0), U = unit(V x N); where N x U0 vanishes, U = N's perpendicular and V = unit(N x U).
bool MakeUVNFrame(const GqGePoint3d& normal, const GqGePoint3d& u, GqGeVector3d& uOut, GqGeVector3d& vOut,
                  GqGeVector3d& nOut);

/// The block round the control points of the face's patches; `extracted` false (and the block meaningless)
/// where the face has no patches.
GqGeBoundBlock3d GetFaceBox(const QRxBODY& body, std::uint32_t face, bool& extracted);

/// The face of the control hull that the segment from `from` to `to` meets first, and where.
bool GetIntersectFace(const QRxBODY& body, const GqGePoint3d& from, const GqGePoint3d& to,
                      std::uint32_t& face, GqGePoint3d& hit);

}  // namespace TSWrapper
