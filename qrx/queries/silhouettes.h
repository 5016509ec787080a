#pragma once

#include "platform/gqge/matrix3d.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class QRxPartition;

// Each appends new free edges along which the lines of sight touch `face`, when that is moved by `view` and
// seen from `from` towards `to`. They go into `partition`, or the face's own when that is null. The answer is
// whether `edges` holds any afterwards. Without `currentAlgorithm` a host asks for that of release 16, which
// computes the same.
namespace qrx {

bool get_silhouette_edges(const QRxFACE& face, const GqGeMatrix3d& view, const GqGePoint3d& from,
                          const GqGePoint3d& to, bool parallel, ObeVector<QRxEDGE>& edges,
                          bool currentAlgorithm, ObeRef<QRxPartition> partition);

/// Through the kernel's hidden-line module.
bool get_ahl_silhouette_edges(const QRxFACE& face, const GqGeMatrix3d& view, const GqGePoint3d& from,
                              const GqGePoint3d& to, bool parallel, ObeVector<QRxEDGE>& edges,
                              bool currentAlgorithm, ObeRef<QRxPartition> partition);

}  // namespace qrx
