#pragma once

#include "platform/gqge/point3d.h"
#include "platform/hux/result.h"
#include "qrx/session/handles.h"

class QRxMeshData;

// Bodies collide when they touch, cross, or one lies in the other's material. A closest entity is the vertex,
// edge or face of lowest dimension that holds the closest point.
namespace qrx {

/// For colliding bodies the distance is 0, and the points and entities are not written.
HuxResult compute_minimum_distance(const QRxBODY& first, const QRxBODY& second, double& distance,
                                   GqGePoint3d& onFirst, GqGePoint3d& onSecond, bool& colliding,
                                   bool wantEntities, QRxENTITY& ofFirst, QRxENTITY& ofSecond);

/// Between two sides that each are a body, a mesh, or both; a closed mesh has material. Where a side has
/// neither, this succeeds and writes nothing.
HuxResult compute_minimum_distance(const QRxBODY& firstBody, const QRxMeshData& firstMesh,
                                   const QRxBODY& secondBody, const QRxMeshData& secondMesh, double& distance,
                                   GqGePoint3d& onFirst, GqGePoint3d& onSecond, bool& colliding);

/// Fails for colliding bodies. An index tells which body the entity belongs to, from 1.
HuxResult get_closest_entities(const QRxBODY& first, const QRxBODY& second, QRxENTITY& ofFirst,
                               QRxENTITY& ofSecond, int& firstIndex, int& secondIndex);

/// A tiny sphere in the scratch partition, by which a point can be measured as a body.
HuxResult create_sphere(const GqGePoint3d& centre, QRxBODY& sphere);

}  // namespace qrx
