#pragma once

#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

class QRxAttributeStripper;

// Checks of the faces that a host picks for a weld, and of how its components meet. They go by the component
// marks of weldTracking.h. Output lists are appended to.
namespace qrx {

/// The faces of the body with the first and with the second component's mark; a face with both goes into
/// both.
void GetWeldFaceSetsFromGivenBody(const QRxBODY& body, ObeVector<QRxFACE>& first, ObeVector<QRxFACE>& second);
/// The edges at the vertex round which a component face lies.
void get_component_edges_at_vertex(QRxVERTEX vertex, ObeVector<QRxEDGE>& edges);
/// The component faces round each edge at the vertex in turn; a face met twice comes twice.
void get_component_faces_at_vertex(const QRxVERTEX& vertex, ObeVector<QRxFACE>& faces);
/// The component faces round the edge, in their order round it.
void get_component_faces_on_edge(const QRxEDGE& edge, ObeVector<QRxFACE>& faces);
/// Whether all the faces lie in the body of the first; true for none.
bool isInputFromSameBodies(const ObeVector<QRxFACE>& faces);
/// The first list and then the second, duplicates kept.
void makeSingleFaceSet(const ObeVector<QRxFACE>& first, const ObeVector<QRxFACE>& second,
                       ObeVector<QRxFACE>& merged);
/// Whether no edge of `faces` cuts across `face`, leaving out the edges that meet the given edges and
/// vertices and those that run on smoothly from them along the faces' boundaries. False for no faces. The
/// stripper, where there is one, cleans the sheet and the wires that the check makes.
bool IsValidWeldFace(const QRxFACE& face, const ObeVector<QRxEDGE>& edges,
                     const ObeVector<QRxVERTEX>& vertices, const ObeVector<QRxFACE>& faces, double tolerance,
                     QRxAttributeStripper* stripper);
/// Whether one component passes through a hole of the other, and whether the first body holds it: the hole,
/// patched, then meets the passing body. The holed body stays patched; its free boundary edges keep
/// "boundaryEdgeTracking". Always succeeds.
HuxResult IsAComponentThroughAHoleCase(QRxBODY& first, QRxBODY& second, bool useIntersectionEdges,
                                       const ObeVector<QRxEDGE>& intersectionEdges, bool& firstHoldsHole,
                                       bool& throughHole);

}  // namespace qrx
