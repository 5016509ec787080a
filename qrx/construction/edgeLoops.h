#pragma once

#include "platform/gqge/array.h"
#include "platform/gqge/point3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

// Wire bodies from edges, which stay as they are.
namespace qrx {

/// Trims each edge where it meets its neighbours in the list, keeping the side of its pick point, and makes a
/// body as `edges_to_wire` does. `closed` tells whether the last edge meets the first. It is success with a
/// null body where two other neighbours do not meet, or an edge is trimmed to nothing.
HuxResult edges_to_loop(const ObeVector<QRxEDGE>& edges, const GqArray<GqGePoint3d>& pickPoints,
                        QRxBODY& wire, bool& closed);
/// A lump for each edge, the last first; they are not joined. `wire` is written only on success.
HuxResult edges_to_wire(const ObeVector<QRxEDGE>& edges, QRxBODY& wire);
/// One joined wire.
HuxResult loop_to_wire(const QRxLOOP& loop, QRxBODY& wire);

/// A neighbour of one of two edges, in its first loop, that reaches the other. Null where they touch already.
QRxEDGE find_bridge_edge(const QRxEDGE& first, const QRxEDGE& second);
/// Appends the edges of the edge, coedge, vertex or face of `body` that has this address, if there is one.
void pointer_to_edges(QRxBODY body, void* pointer, ObeVector<QRxEDGE>& edges);

/// A new wire, in the segment's partition, of the loop of a coplanar face of `body` that shares an edge with
/// `wire` but has another number of edges. `wire` itself where there is none.
QRxBODY rebuild_wire_on_body(const QRxBODY& wire, const QRxBODY& body, ObeSegment* segment);

/// Appends 11 points (u, v, 0), evenly over one coedge of the face.
bool get_tessellated_pcurve(const QRxFACE& face, int coedgeIndex, GqArray<GqGePoint3d>& points);

}  // namespace qrx
