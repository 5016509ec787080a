#pragma once

#include "platform/gqge/vector3d.h"
#include "platform/obe/allocator.h"
#include "qrx/queries/edgeWeightMap.h"

// How an operation orients itself on a face.
namespace qrx {

/// The edge of the outer boundary that best stands for `face`: one along a world axis, else a straight or
/// circular one, else an elliptical one, else any. Within each class a greater weight wins, then X before Y
/// before Z, then the longer. Only the last class takes edges of under a hundredth of the boundary. Either
/// pointer may be null.
QRxEDGE find_significant_edge(const QRxFACE& face, const ObeVector<QRxEDGE>* excluded,
                              const QRxEdgeWeightMap* weights);

/// The direction that `edge` gives `face`; zero when it does not bound it. `fromClosedConic`, which may be
/// null, tells whether the edge is a whole circle or ellipse. `reference` would choose between two tangents
/// of a free-form edge, of which the kernel has only one.
GqGeVector3d find_significant_edge_direction(const QRxEDGE& edge, const QRxFACE& face, bool* fromClosedConic,
                                             const GqGeVector3d& reference);

/// For an `axis` in the face, which this normalises: whether it is the face's horizontal direction rather
/// than its vertical one, and whether it runs against the usual sense of that.
void find_significant_axis_sense(GqGeVector3d& axis, const QRxFACE& face, bool* isHorizontal,
                                 bool* isReversed);

}  // namespace qrx
