#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "platform/gqge/point3d.h"
#include "platform/gqge/vector3d.h"
#include "platform/hux/guid.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "qrx/TSpline/handles.h"

class ObeDatabase;

/// The host's queries of free-form bodies. A body without a surface gives the neutral answer: false, 0,
/// the origin, or its outputs as they were.
namespace tsx {

/// A vertex's position, an edge curve's middle or a face's hull point; the origin for another kind.
GqGePoint3d GetCenterPoint(QRxBODY body, const TSxENTITY& entity, bool controlPoint);
/// The frame of a vertex, edge or face (see `TSWrapper::MakeUVNFrame`); always success.
HuxResult GetUVNCoordinate(QRxBODY body, const TSxENTITY& entity, GqGeVector3d& u, GqGeVector3d& v,
                           GqGeVector3d& n);
/// The hull face that the segment meets first; on false `face` and `hit` stay as they were.
bool GetIntersectFace(QRxBODY body, GqGePoint3d from, GqGePoint3d to, TSxFACE& face, GqGePoint3d& hit);
/// Replaces `neighbours` when there are any and answers their number; 0 with it untouched otherwise.
unsigned int GetNeighborFaces(TSxFACE face, std::vector<TSxFACE>& neighbours, bool edgeNeighboursExcluded);
unsigned int GetNeighborVertices(TSxVERTEX vertex, std::vector<TSxVERTEX>& neighbours,
                                 bool edgeNeighboursExcluded);
bool HasSymmetry(QRxBODY body);
bool IsAllSymmetryIsolated(QRxBODY body);
bool HasSymmetricFace(QRxBODY body, TSxFACE face, std::vector<TSxFACE>& mirrors);
/// Append the elements that the reflection binds.
void PropagateToReflectionEdges(QRxBODY body, unsigned int reflection, std::vector<TSxEDGE>& edges);
void PropagateToReflectionFaces(QRxBODY body, unsigned int reflection, std::vector<TSxFACE>& faces);
void PropagateToReflectionVertices(QRxBODY body, unsigned int reflection, std::vector<TSxVERTEX>& vertices);
/// Drops the handles whose element the body's surface does not have; handles without a body and body
/// handles stay.
void RemoveInvalidEntities(QRxBODY body, std::vector<TSxENTITY>& entities);

/// Named sets under a GUID's name: false without a surface or for the nil GUID. A read appends and answers
/// whether `out` holds anything afterwards.
bool GetEdgesFromSet(QRxBODY body, const HuxGUID& guid, std::vector<TSxEDGE>& out);
bool GetFacesFromSet(QRxBODY body, const HuxGUID& guid, std::vector<TSxFACE>& out);
bool GetVerticesFromSet(QRxBODY body, const HuxGUID& guid, std::vector<TSxVERTEX>& out);
bool TagEdges(ObeDatabase* database, QRxBODY body, const HuxGUID& guid, std::vector<TSxEDGE>& edges);
bool TagFaces(ObeDatabase* database, QRxBODY body, const HuxGUID& guid, std::vector<TSxFACE>& faces);
bool TagVertices(ObeDatabase* database, QRxBODY body, const HuxGUID& guid, std::vector<TSxVERTEX>& vertices);

/// Lumps.
unsigned int GetLumpCount(QRxBODY body);
unsigned int NumberOfSplitBodies(QRxBODY body);
unsigned int GetLumpId(QRxBODY body, TSxENTITY entity);
bool AllFacesInSameLump(QRxBODY body, const std::vector<TSxFACE>& faces);
/// Appends one set per lump, in the analysis's order; `lumpIndex` the position of the element's lump.
void PropagateToLumpEdges(QRxBODY body, TSxEDGE edge, unsigned long long& lumpIndex,
                          LumpSets<TSxEDGE>& lumps);
void PropagateToLumpFaces(QRxBODY body, TSxFACE face, unsigned long long& lumpIndex,
                          LumpSets<TSxFACE>& lumps);
void PropagateToLumpVertices(QRxBODY body, TSxVERTEX vertex, unsigned long long& lumpIndex,
                             LumpSets<TSxVERTEX>& lumps);

}  // namespace tsx
