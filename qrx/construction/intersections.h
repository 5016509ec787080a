#pragma once

#include "platform/gqge/point3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "qrx/session/dualCurrency.h"
#include "qrx/session/handles.h"

class QRxPartition;

// Where entities meet each other or a point. Lists are appended to. `ignoreFailure` turns a failure into
// success.
namespace qrx {

enum class PointBodyContainment : std::int32_t { kUnknown = 0, kInside = 1, kOnBoundary = 2, kOutside = 3 };
enum class PointFaceContainment : std::int32_t { kUnknown = 0, kInside = 1, kOnBoundary = 2, kOutside = 3 };

/// The faces, edges or vertices of `entity` within `tolerance` of `point`; any other kind finds nothing.
/// `nearest`, unless null, gets the parts of them that hold their nearest points.
HuxResult find_by_point(const GqGePoint3d& point, const QRxENTITY& entity, QRxDualCurrency::EType kind,
                        ObeVector<QRxENTITY>& found, ObeVector<QRxENTITY>* nearest, double tolerance);
/// The first face that holds `point`, or null. The last argument is not used.
QRxFACE find_face_by_point(const GqGePoint3d& point, const QRxBODY& body, double);

/// The foot of the perpendicular on the face's surface; with `withinFace` it fails outside the face. After a
/// failure `foot` is the origin.
HuxResult find_normal_point_to_face(const GqGePoint3d& point, const QRxFACE& face, GqGePoint3d& foot,
                                    bool withinFace);

PointBodyContainment point_body_containment(const GqGePoint3d& point, const QRxBODY& body);
/// A point is inside a face when it lies on it, away from its edges.
PointFaceContainment point_face_containment(const GqGePoint3d& point, const QRxFACE& face);

PointBodyContainment point_in_shell(const GqGePoint3d& point, const QRxSHELL& shell);

/// A point strictly inside the face; the origin when the answer is false.
bool find_sample_interior_point(const QRxFACE& face, GqGePoint3d& point);

/// Where two edges cross or touch, with their parameters. A stretch that they share gives its two ends with
/// `overlapEnds`, and otherwise nothing.
HuxResult intersect_Edge_Edge(const QRxEDGE& first, const QRxEDGE& second, bool overlapEnds,
                              ObeVector<GqGePoint3d>& points, ObeVector<double>& firstParams,
                              ObeVector<double>& secondParams, bool ignoreFailure);
/// At most one of the flags becomes true.
HuxResult intersect_Edge_Edge_Relation(const QRxEDGE& first, const QRxEDGE& second, bool& coincident,
                                       bool& firstWithinSecond, bool& secondWithinFirst);

/// New free vertices and edges, in the edge's partition and in order along it.
HuxResult intersect_Edge_Face(const QRxEDGE& edge, const QRxFACE& face, ObeVector<QRxENTITY>& found,
                              bool ignoreFailure);
/// A new wire body in the first face's partition; null where the faces do not meet.
HuxResult intersect_Face_Face(const QRxFACE& first, const QRxFACE& second, QRxBODY& result,
                              bool ignoreFailure);
/// New free edges along which the faces' whole surfaces meet. A line ends well beyond both faces.
HuxResult intersect_FaceSurf_FaceSurf(const QRxFACE& first, const QRxFACE& second, ObeVector<QRxEDGE>& edges,
                                      ObeRef<QRxPartition> partition);

}  // namespace qrx
