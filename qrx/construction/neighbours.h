#pragma once

#include "platform/gqge/point3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

class GqGeCurve3d;

// How bodies, faces and edges sit next to each other. Lists are appended to, unless said otherwise.
namespace qrx {

/// The candidates of which a vertex comes within ten fit tolerances of an edge or vertex of `body`, or the
/// other way round.
void get_adjacent_bodies(const QRxBODY& body, const ObeVector<QRxBODY>& candidates,
                         ObeVector<QRxBODY>& adjacent);

/// The face across the edge's first coedge. For an open edge: the faces of `bodies` that have a vertex near
/// its start and whose surface passes near its end, once for each such vertex.
void get_adjacent_faces(const QRxEDGE& edge, const ObeVector<QRxBODY>& bodies, ObeVector<QRxFACE>& faces,
                        double tolerance);

/// The faces that share a vertex with an edge or a face, itself included, then theirs, for so many rings.
void get_all_adjacent_faces(const QRxENTITY& entity, ObeVector<QRxFACE>& faces, int rings);

/// The edge of each face whose ends lie nearest to the other's; null when a face has none.
void get_closest_edges(const QRxFACE& first, const QRxFACE& second, QRxEDGE& ofFirst, QRxEDGE& ofSecond);

/// The faces in the plane through `point` that is square to `direction`.
void find_extrusion_bottom_face(const QRxBODY& body, const GqGePoint3d& point, const GqGeVector3d& direction,
                                ObeVector<QRxFACE>& faces);

/// The curves along which two bodies meet, made in `segment`; the caller owns them.
void find_intersection_curves(ObeSegment* segment, const QRxBODY& first, const QRxBODY& second,
                              ObeVector<GqGeCurve3d*>& curves);
/// The lists become the two faces that cross in each of those curves. A null body is success, and changes
/// nothing.
HuxResult find_body_body_intersections(const QRxBODY& first, const QRxBODY& second, int& count,
                                       ObeVector<QRxFACE>& firstFaces, ObeVector<QRxFACE>& secondFaces);

/// Whether its two faces' surfaces meet, somewhere along the edge, at an angle that lies just above the
/// near-tangent preference: by less than `widthInDegrees`.
bool is_NearTangentEdge(const QRxEDGE& edge, double widthInDegrees);

/// A representative point: `average_point` of a planar face, and of any other the nearest to the middle of
/// its box.
HuxResult average_point_on_face(const QRxFACE& face, GqGePoint3d& point);

bool is_face_visible(const QRxFACE& face);
void set_face_visibility(const QRxFACE& face, bool hidden);

}  // namespace qrx
