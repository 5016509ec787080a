#pragma once

#include <cstdint>
#include <vector>

#include "platform/gqge/array.h"
#include "platform/gqge/point2d.h"
#include "platform/gqge/point3d.h"
#include "platform/gqge/vector3d.h"
#include "platform/tspline/items.h"
#include "qrx/session/handles.h"

/// Triangles of free-form surfaces for display: the control hull, drawn flat face by face, and the smooth
/// surface to a chord tolerance. Each answers true with its arrays filled in order, or false.
namespace TSWrapper {

using PointArray = GqArray<GqGePoint3d>;
using VectorArray = GqArray<GqGeVector3d>;
using ValueArray = GqArray<GqGePoint2d>;
using IndexArray = GqArray<int>;

/// Every face's hull polygon: its control points (divided by their weights), its Newell normal at each, and
/// a fan of triangles from its first corner. True with nothing for a surface without faces.
bool FacetBodyCage(const QRxBODY& body, PointArray& points, VectorArray& normals, IndexArray& indices);
bool FacetFaceCage(const QRxBODY& body, std::uint32_t face, PointArray& points, VectorArray& normals,
                   IndexArray& indices);
/// False for a surface gone or a face missing.
bool FacetFacesCage(const std::vector<tspline::TopoItem>& faces, PointArray& points, VectorArray& normals,
                    IndexArray& indices);
/// The hull segment of the edge: its end vertex's control point, then its start vertex's; false for a
/// missing edge.
bool FacetEdgeCage(const QRxBODY& body, std::uint32_t edge, PointArray& points);

/// The smooth surface, never to a tolerance below the library's minimum geometry size; with `values`, the
/// pair (-s, -l) of each point's principal curvatures, l the larger in size. False for a surface without
/// faces, a missing face or a failed meshing.
bool FacetBody(const QRxBODY& body, double tolerance, PointArray& points, VectorArray& normals,
               IndexArray& indices);
bool FacetBody(const QRxBODY& body, double tolerance, PointArray& points, VectorArray& normals,
               ValueArray& values, IndexArray& indices);
bool FacetFace(const QRxBODY& body, std::uint32_t face, double tolerance, PointArray& points,
               VectorArray& normals, IndexArray& indices);
bool FacetFace(const QRxBODY& body, std::uint32_t face, double tolerance, PointArray& points,
               VectorArray& normals, ValueArray& values, IndexArray& indices);
bool TessellateFaces(double tolerance, const std::vector<tspline::TopoItem>& faces, PointArray& points,
                     VectorArray& normals, ValueArray* values, IndexArray& indices);
/// The smooth polyline of the edge, from its start vertex.
bool FacetEdge(const QRxBODY& body, std::uint32_t edge, double tolerance, PointArray& points);
bool TessellateEdges(double tolerance, const std::vector<tspline::TopoItem>& edges, PointArray& points);

}  // namespace TSWrapper
