#pragma once

#include <cstdint>

#include "platform/gqge/array.h"
#include "platform/gqge/plane.h"
#include "platform/tspline/handle.h"
#include "platform/vek/math/outcome.h"
#include "qrx/TSpline/ids.h"
#include "qrx/session/handles.h"

class ObeDatabase;

/// Lumps, neighbours, reflections and named sets of a free-form surface. Read-only but for the tags; every
/// query reads under read locks that it releases before it returns.
namespace TSWrapper {

/// Lumps: ids from 0 in the order of their lowest face; 0xFFFFFFFF for an element in none.
std::uint32_t GetLumpCount(tspline::Surface* surface);
std::uint32_t GetEdgeLumpId(tspline::Surface* surface, std::uint32_t edge);
std::uint32_t GetFaceLumpId(tspline::Surface* surface, std::uint32_t face);
std::uint32_t GetVertexLumpId(tspline::Surface* surface, std::uint32_t vertex);
bool AllFacesInSameLump(tspline::Surface* surface, const TSplineIdArray& faces);
/// Every element of the kind grouped by lump, groups in the order their lumps are met by ascending id; the
/// group of the given element in `lumpIndex` (0 for a missing one). Only `lumpCount` for the id 0xFFFFFFFF.
void PropagateToLumpEdges(tspline::Surface* surface, std::uint32_t edge, std::uint32_t& lumpIndex,
                          std::uint32_t& lumpCount, GqArray<TSplineIdArray>& groups);
void PropagateToLumpFaces(tspline::Surface* surface, std::uint32_t face, std::uint32_t& lumpIndex,
                          std::uint32_t& lumpCount, GqArray<TSplineIdArray>& groups);
void PropagateToLumpVertices(tspline::Surface* surface, std::uint32_t vertex, std::uint32_t& lumpIndex,
                             std::uint32_t& lumpCount, GqArray<TSplineIdArray>& groups);
/// The faces that share a vertex with the face (the vertices that share a face with the vertex); with
/// `edgeNeighboursExcluded` only those that share no edge with it. Empties `ids` first; answers their number.
std::uint32_t GetNeighborFaces(tspline::Surface* surface, std::uint32_t face, TSplineIdArray& ids,
                               bool edgeNeighboursExcluded);
std::uint32_t GetNeighborVertices(tspline::Surface* surface, std::uint32_t vertex, TSplineIdArray& ids,
                                  bool edgeNeighboursExcluded);

/// Reflections. The planes are the caller's to delete.
VEK::outcome GetAllSymPlanes(const QRxBODY& body, GqArray<GqGePlane*>& planes, GqArray<int>& reflections);
bool HasSymmetry(const QRxBODY& body);
/// Append the element's mirror images, without itself.
bool HasSymmetricEdge(const QRxBODY& body, std::uint32_t edge, TSplineIdArray& mirrors);
bool HasSymmetricFace(const QRxBODY& body, std::uint32_t face, TSplineIdArray& mirrors);
bool HasSymmetricVertex(const QRxBODY& body, std::uint32_t vertex, TSplineIdArray& mirrors);
bool IsAllSymmetryIsolated(const QRxBODY& body);
bool IsEdgeOnSymmetryBorder(const QRxBODY& body, std::uint32_t edge);
bool IsFaceOnSymmetryBorder(const QRxBODY& body, std::uint32_t face);
bool IsVertexOnSymmetryBorder(const QRxBODY& body, std::uint32_t vertex);
/// Every element of the kind that the reflection binds, ascending.
void PropagateToReflectionEdges(tspline::Surface* surface, std::uint32_t reflection, TSplineIdArray& edges);
void PropagateToReflectionFaces(tspline::Surface* surface, std::uint32_t reflection, TSplineIdArray& faces);
void PropagateToReflectionVertices(tspline::Surface* surface, std::uint32_t reflection,
                                   TSplineIdArray& vertices);

/// Named sets: a read appends the members (0xFFFFFFFF for a member of another kind) and answers whether the
/// set exists; a tag empties or makes the set and fills it with the given ids, and answers false when the
/// set could not be made or an existing element could not be added.
bool GetEdgesFromSet(tspline::Surface* surface, const char* name, TSplineIdArray& edges);
bool GetFacesFromSet(tspline::Surface* surface, const char* name, TSplineIdArray& faces);
bool GetVerticesFromSet(tspline::Surface* surface, const char* name, TSplineIdArray& vertices);
bool TagEdges(ObeDatabase* database, tspline::Surface* surface, const char* name,
              const TSplineIdArray& edges);
bool TagFaces(ObeDatabase* database, tspline::Surface* surface, const char* name,
              const TSplineIdArray& faces);
bool TagVertices(ObeDatabase* database, tspline::Surface* surface, const char* name,
                 const TSplineIdArray& vertices);

}  // namespace TSWrapper
