#pragma once

#include "platform/gqge/point3d.h"
#include "platform/obe/allocator.h"
#include "platform/vek/model/fwd.h"
#include "qrx/session/handles.h"

class GqGePlane;

namespace qrx {

/// The plane of one curved, flat edge.
bool edge_plane(const QRxEDGE& edge, GqGePlane& plane);
/// Whether the whole curve of the edge lies in `plane`.
bool is_edge_on_plane(const QRxEDGE& edge, const GqGePlane& plane);
/// The plane that holds all `edges`. False where there is none, and for edges on one line.
bool edges_to_plane(const ObeVector<QRxEDGE>& edges, GqGePlane& plane);
bool are_edge_curves_coplanar(const ENTITY_LIST& edges);

/// The other one of `candidates` whose middle lies in `plane`; of several, the first that shares no face with
/// `current`.
QRxEDGE next_edge_on_plane(const QRxEDGE& current, const ObeVector<QRxEDGE>& candidates,
                           const GqGePlane& plane);

/// Completes picked edges into a closed chain in their plane, from the first on, or into the open boundary
/// that they all belong to. On failure `chain` has got as far as the walk did, or has the edges as they were
/// given.
bool GetChainedEdgesOnSamePlane(const ObeVector<QRxEDGE>& edges, ObeVector<QRxEDGE>& chain);

/// The circle on which the edge's curve lies when projected along `direction` into the plane through `point`.
bool has_circular_projection(const QRxEDGE& edge, const GqGePoint3d& point, const GqGeVector3d& direction,
                             GqGePoint3d& centre, double& radius);

}  // namespace qrx
