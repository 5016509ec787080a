#pragma once

#include "platform/gqge/point3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class QRxPartition;

namespace qrx {

/// Replaces `pieces` by a new body for each solid region into which the body and its one tool divide each
/// other, those of a solid tool alone included. Both are consumed, and `tools` is left holding their stale
/// handles. With `retry`, a union that fails or divides nothing is tried once more, on copies.
HuxResult split_body(const QRxBODY& body, ObeVector<QRxBODY>& tools, ObeVector<QRxBODY>& pieces,
                     ObeRef<QRxPartition> partition, bool retry);
/// Unites the tools into `body`, which goes to the front of their list, and replaces `cells` by its solid
/// cells. Where it has fewer than two cells of any kind, or there is nothing to do, they stay as they are.
HuxResult split_body_stage1(const QRxBODY& body, ObeVector<QRxBODY>& tools, ObeVector<QRxCELL>& cells,
                            ObeRef<QRxPartition> partition);
/// Ends a body whose cells have been copied.
HuxResult split_body_stage2(QRxBODY body, ObeRef<QRxPartition> partition);
/// A new body of a copy of a solid cell. For any other cell it succeeds and leaves `body` alone.
HuxResult make_body_from_cell(const QRxCELL& cell, QRxBODY& body, ObeRef<QRxPartition> partition);

/// A circular sheet; null, with success, where there is no such disc.
HuxResult make_bounding_disc(ObeRef<QRxPartition> partition, const GqGePoint3d& centre,
                             const GqGeVector3d& normal, double radius, QRxBODY& disc);

/// Both imprint on the given faces of `body`, or on all of them for none. The flags change nothing.
HuxResult split_faces(const QRxBODY& tool, const QRxBODY& body, ObeVector<QRxFACE>& faces, bool);
HuxResult split_faces3d(const QRxBODY& wire, const QRxBODY& body, ObeVector<QRxFACE>& faces, bool, bool,
                        double tolerance);

/// Appends the chain of edges that continue `edge` smoothly, itself included.
bool find_face_taper_smooth_edge_seq(const QRxEDGE& edge, ObeVector<QRxEDGE>& edges);

// The mark that keeps an edge, and so the faces at its sides, from being merged away.
void add_no_merge_attribute(QRxEDGE edge);
/// Marks the edges that would be merged away.
void add_no_merge_attributes(QRxBODY body);
void remove_no_merge_attribute(QRxEDGE edge);
bool is_no_merge_entity(QRxEDGE edge);

}  // namespace qrx
