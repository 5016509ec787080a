#pragma once

#include <cstdint>

#include "qrx/TSpline/ids.h"
#include "qrx/session/handles.h"

/// The topology of a body's free-form surface. Each query reads under a read lock that it releases before it
/// returns; lists are appended to the caller's array, and a body without a surface or an element that does
/// not exist leaves it as it was.
namespace TSWrapper {

/// Every existing element of one kind, ascending.
void GetAllEdges(const QRxBODY& body, TSplineIdArray& edges);
void GetAllFaces(const QRxBODY& body, TSplineIdArray& faces);
void GetAllVertices(const QRxBODY& body, TSplineIdArray& vertices);

/// The faces of an edge, the face of its origin link first.
void GetEdgeFaces(const QRxBODY& body, std::uint32_t edge, TSplineIdArray& faces);
/// The edge's start and end vertices; false with both untouched when the edge or an end does not exist.
bool GetEdgeVertices(const QRxBODY& body, std::uint32_t edge, std::uint32_t& start, std::uint32_t& end);
/// The edge and the vertex of each link of the face's boundary, from its first corner; an edge that the face
/// borders twice comes twice.
void GetFaceEdges(const QRxBODY& body, std::uint32_t face, TSplineIdArray& edges);
void GetFaceVertices(const QRxBODY& body, std::uint32_t face, TSplineIdArray& vertices);
/// The edges and faces round a vertex, in the order they turn.
void GetVertexEdges(const QRxBODY& body, std::uint32_t vertex, TSplineIdArray& edges);
void GetVertexFaces(const QRxBODY& body, std::uint32_t vertex, TSplineIdArray& faces);

/// Whether the face runs along the edge through the edge's origin link; false for a face that does not
/// border it, true for a body without a surface.
bool EdgeAlignedWithFace(const QRxBODY& body, std::uint32_t face, std::uint32_t edge);
bool IsEdgeOnBorder(const QRxBODY& body, std::uint32_t edge);
bool EdgeExists(const QRxBODY& body, std::uint32_t edge);
bool FaceExists(const QRxBODY& body, std::uint32_t face);
bool VertexExists(const QRxBODY& body, std::uint32_t vertex);

}  // namespace TSWrapper
