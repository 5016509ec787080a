#pragma once

#include <cstdint>

#include "platform/gqge/point3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

class ObeSegment;

// A fillet weld step by step: the edges where two marked components meet, the paths along them, a profile
// at the start of each path, and the tool body swept from it. The components are told apart by the marks of
// weldTracking.h on the faces of the combined body. Output lists are appended to.
namespace qrx {

/// The leg of an equal-legged fillet of that throat: throat x sqrt 2.
double CalculateLegLengthUsingThroatParameter(double throat);

/// Appends the edges of the body round which faces of both components lie and numbers their vertices
/// "intersectionVertex". From weld version 7, unless `acceptConvex`, a convex one fails the call with
/// 0xE01201F6. None: 0xE01201F4.
HuxResult generateFilletIntersectionEdges(ObeSegment* segment, ObeVector<QRxEDGE>& edges, const QRxBODY& body,
                                          std::int32_t weldVersion, bool acceptConvex);
/// The face of each component at the edge; where one side has several, the one next to the other side's face
/// round the edge, on the side of its normal. False where a component has none.
bool GetWeldFaces(const QRxEDGE& edge, QRxFACE& first, QRxFACE& second);
/// Marks each edge "edgeTracking" with its place and chains copies of them into unbranched wire bodies.
HuxResult generateFilletWeldPaths(ObeSegment* segment, const ObeVector<QRxEDGE>& edges,
                                  ObeVector<QRxBODY>& paths);
/// A planar profile at the start of each path, between the corner and the toes at leg distance across it on
/// each weld face: a triangle, or one reaching into both components as far again. `pathEnds` holds the start
/// and end vertex of each path. Contour 0 is flat, 1 convex and any other concave, by `contourOffset`.
HuxResult generateFilletWeldProfiles(ObeSegment* segment, const ObeVector<QRxEDGE>& edges,
                                     const ObeVector<QRxBODY>& paths, const ObeVector<QRxVERTEX>& pathEnds,
                                     const ObeVector<QRxFACE>& firstFaces, double firstLeg,
                                     const ObeVector<QRxFACE>& secondFaces, double secondLeg,
                                     const QRxBODY& combined, int contour, double contourOffset,
                                     ObeVector<QRxBODY>& profiles, bool triangular);
/// Sweeps the profile along the path, normal to it, into a solid in the profile's body. Nothing for nulls.
HuxResult generateSweepToolBody(const QRxENTITY& profile, const QRxBODY& path, bool checkSelfIntersection);
/// Whether one component is all parallel planes and the other planes across them or cylinders along them.
bool FacesValidForTriangularProfile(const ObeVector<QRxEDGE>& edges, const ObeVector<QRxBODY>& bodies,
                                    const QRxBODY& combined);
/// Of a body whose vertices carry "StartVertex" and "EndVertex". Pass null handles.
bool FindStartAndEndVerticesOfPath(const QRxBODY& body, QRxVERTEX& start, QRxVERTEX& end);
/// 0xE0120156 for a path that branches, or that is not closed though `closed` says so, or has fewer than two
/// open ends.
HuxResult isPathBranched(const QRxBODY& path, bool closed);
/// Each edge counts once.
double getTotalEdgeLength(const ObeVector<QRxEDGE>& edges);
/// The first open start, with its edge, and the first open end, of coedges in their sense.
bool find_open_ends(ObeVector<QRxEDGE> edges, QRxVERTEX& start, QRxEDGE& startEdge, QRxVERTEX& end);
/// Takes the edge out of its wire, and deletes the body that it would form.
HuxResult unhook_wire_edge(const QRxEDGE& edge, const QRxBODY& body);
/// Appends, once each, the candidates with an integer attribute of the name whose value the entity's has.
bool findOriginalEntInBody(const QRxENTITY& entity, const ObeVector<QRxENTITY>& candidates,
                           ObeVector<QRxENTITY>& matches, const char* name);

}  // namespace qrx
