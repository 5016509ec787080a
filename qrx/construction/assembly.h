#pragma once

#include <cstdint>

#include "platform/gqge/point3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

struct BBox;
class GqGeCurve3d;
class GqGePlane;
class QRxPartition;

// Bodies put together from parts, in the target partition. With nothing to make one from, each succeeds.
namespace qrx {

/// One loop of a face that is to be built.
struct LoopInfo {
    /// An index into `curves`, and whether the loop runs against that curve.
    using Coedge = std::pair<std::int32_t, bool>;

    /// They stay the caller's.
    ObeVector<GqGeCurve3d*> curves;
    /// In the order of the loop, which has the face on its left.
    ObeVector<Coedge> coedges;
};

/// A body of one single-sided face on `surface`. A failure leaves nothing behind, and `body` as it was.
HuxResult make_face_from_curves(const ObeVector<LoopInfo>& loops, QRxSURFACE surface,
                                ObeRef<QRxPartition> target, QRxBODY& body);

/// Moves the faces into a new body. Null ones are passed over.
HuxResult make_body_from_faces(const ObeVector<QRxFACE>& faces, QRxBODY& body, ObeRef<QRxPartition> target);
/// A cleaned body of copies of the faces. Its open edges are merged only with `mergeOpenEdges`.
HuxResult make_body_from_faces(const ObeVector<QRxFACE>& faces, QRxBODY& body, ObeRef<QRxPartition> target,
                               bool mergeOpenEdges);
/// A body of copies of some faces and of others themselves, all single-sided and oriented alike; a solid
/// where they close up.
HuxResult kapi_create_body_from_faces(const ObeVector<QRxFACE>& copied, const ObeVector<QRxFACE>& consumed,
                                      QRxBODY& body, ObeRef<QRxPartition> target, bool stitch);
/// Of copies, which are joined where the originals are; refused where faces cross, overlap or touch
/// elsewhere.
HuxResult make_sheet_from_faces(const ObeVector<QRxFACE>& faces, QRxBODY& sheet, ObeRef<QRxPartition> target);
HuxResult make_sheet_from_face(ObeRef<QRxPartition> target, const QRxFACE& face, QRxBODY& sheet);

/// Thickens the body of `face` behind its normal, or to both sides. `body` is that body, also after a
/// failure.
HuxResult create_sheetmetal_body(const QRxFACE& face, double thickness, bool bothSides, QRxBODY& body);

/// Consumes free edges, and appends a wire body for each chain; chains end where the edges branch.
HuxResult make_bodies_from_edges(const ObeVector<QRxEDGE>& edges, ObeVector<QRxBODY>& bodies,
                                 ObeRef<QRxPartition> target);
/// A loft through the wires, which stay as they are.
HuxResult make_lofted_surface_from_wires(const ObeVector<QRxWIRE>& wires, QRxBODY& body,
                                         ObeRef<QRxPartition> target);

/// The block that fills a box, or the box of a body.
HuxResult make_bbox_body(const BBox& box, QRxBODY& body, ObeRef<QRxPartition> target);
HuxResult make_bbox_from_body(const QRxBODY& source, QRxBODY& body, ObeRef<QRxPartition> target);

/// A whole ellipse whose major radius is 1. Normalises the two vectors.
HuxResult make_ellipse(GqGePoint3d& centre, GqGeVector3d& normal, GqGeVector3d& majorDirection,
                       double radiusRatio, QRxEDGE& edge, ObeRef<QRxPartition> target);

/// A parallelogram with the normal (right - corner) x (left - corner), and its body. Nothing for a null
/// target.
HuxResult make_bounded_planar_face(const GqGePoint3d& corner, const GqGePoint3d& left,
                                   const GqGePoint3d& right, QRxFACE& face, QRxBODY& body,
                                   ObeRef<QRxPartition> target);
/// A face on all of a plane, and its body. Nothing for a null target.
HuxResult make_unbounded_planar_face(const GqGePlane& plane, bool reversed, QRxFACE& face, QRxBODY& body,
                                     ObeRef<QRxPartition> target);

}  // namespace qrx
