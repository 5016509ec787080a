#pragma once

#include <memory>

#include "platform/gqge/curve3d.h"
#include "platform/gqge/plane.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class QRxPartition;

// What the host needs while the user drags an offset. The line of an edge runs through its two ends, as its
// matrix places them and as they are seen in `plane`.
namespace qrx {

/// Draws the edge moved by `distance` along the face's normal, or against it, and with `bothSides` also the
/// other way. A curve is null where it is a point. Always succeeds.
///
/// A connector is a point appended to `basePoints`, with its offsets in the other two arrays: one at the
/// coedge's start, or three with `connectorsAtThirds`. With `filterConnectors` there are none, unless
/// `matchSelection` is set and the edge or the coedge's start is selected.
HuxResult offsetEdgeOnFaceForPreview(const QRxEDGE& edge, const QRxCOEDGE& coedge, const QRxFACE& face,
                                     double distance, bool alongNormal, bool bothSides, bool filterConnectors,
                                     bool matchSelection, const ObeVector<QRxEDGE>& selectedEdges,
                                     const ObeVector<QRxVERTEX>& selectedVertices, bool connectorsAtThirds,
                                     std::unique_ptr<GqGeCurve3d>& offsetCurve,
                                     std::unique_ptr<GqGeCurve3d>& oppositeCurve,
                                     GqArray<GqGePoint3d>& basePoints, GqArray<GqGePoint3d>& offsetPoints,
                                     GqArray<GqGePoint3d>& oppositePoints, ObeRef<QRxPartition> partition);

/// Where the two lines meet once each is moved to its left, or with its flip to its right. Fails for parallel
/// lines.
HuxResult compute_offset_point(const GqGePlane& plane, const QRxEDGE& edge1, const QRxEDGE& edge2,
                               const GqGeMatrix3d& m1, const GqGeMatrix3d& m2, double d1, double d2,
                               bool flip1, bool flip2, GqGePoint2d& corner2d, GqGePoint3d& corner);

/// The distance from the pick point to the line, and its foot there.
double compute_offset_distance_and_point(const GqGePlane& plane, const GqGePoint3d& pick, const QRxEDGE& edge,
                                         const GqGeMatrix3d& m, GqGePoint2d& foot);

/// The flip that moves the line towards the pick point: true unless that lies on its left.
void update_point_side_flag(const GqGePlane& plane, const GqGePoint3d& pick, const QRxEDGE& edge,
                            const GqGeMatrix3d& m, bool& flip);
/// The same for two lines; the flips of parallel ones stay as they are.
void update_point_quadrant_flags(const GqGePlane& plane, const GqGePoint3d& pick, const QRxEDGE& edge1,
                                 const QRxEDGE& edge2, const GqGeMatrix3d& m1, const GqGeMatrix3d& m2,
                                 bool& flip1, bool& flip2);

/// A failure makes `distance` -1.
HuxResult face_point_distance(const QRxFACE& face, GqGePoint3d pick, GqGePoint3d& closest, double& distance,
                              bool wantDistance);

/// A failure writes nothing.
HuxResult find_distance_between_legacy(QRxBODY body, const GqGePoint3d& pick, GqGePoint3d& closest,
                                       double& distance);
HuxResult find_distance_between_legacy(QRxFACE face, const GqGePoint3d& pick, GqGePoint3d& closest,
                                       double& distance);
HuxResult find_distance_between_legacy(QRxEDGE edge, const GqGePoint3d& pick, GqGePoint3d& closest,
                                       double& distance);
HuxResult find_distance_between_legacy(QRxVERTEX vertex, const GqGePoint3d& pick, GqGePoint3d& closest,
                                       double& distance);

}  // namespace qrx
