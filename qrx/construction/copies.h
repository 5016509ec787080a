#pragma once

#include "platform/gqge/bBox.h"
#include "platform/gqge/matrix3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class QRxPartition;

namespace VEK {
class KAPI_COPY;
}

// Copies go into the target partition, and their handles are null after a failure. `allowPlainCopy` lets a
// copy within one partition be a plain one; every other is deep. Attributes are always copied, and the flag
// that follows `allowPlainCopy` changes nothing.
namespace qrx {

HuxResult copy_body(const QRxBODY& source, QRxBODY& copy, ObeRef<QRxPartition> target,
                    bool allowPlainCopy = true, bool = true);
/// Also lists the entities of the source and their copies. The lists pair up by index when `allCopied` is
/// set.
HuxResult copy_body_with_list(const QRxBODY& source, QRxBODY& copy, ObeRef<QRxPartition> target,
                              ObeVector<QRxENTITY>& sourceEntities, ObeVector<QRxENTITY>& copiedEntities,
                              bool& allCopied, bool allowPlainCopy);

HuxResult copy_entity(const QRxENTITY& source, QRxENTITY& copy, ObeRef<QRxPartition> target,
                      bool allowPlainCopy = true, bool = true);
/// `copier` knows afterwards which entity became which.
HuxResult copy_entity(VEK::KAPI_COPY& copier, const QRxENTITY& source, QRxENTITY& copy,
                      ObeRef<QRxPartition> target, bool allowPlainCopy, bool);

/// A copy of a body for work that reaches no farther than `zone`, whose holes that stay clear of it are
/// filled (`KAPI_COPY::copy_near`); an empty zone copies it whole. `copier` knows afterwards which entity
/// became which.
HuxResult copy_body_near(VEK::KAPI_COPY& copier, const QRxBODY& source, const BBox& zone, QRxBODY& copy,
                         ObeRef<QRxPartition> target);

/// A moved copy of a body, face, edge, vertex, surface or curve. Only bodies, faces and vertices can be
/// scaled. Where just the move fails, `copy` is the unmoved copy.
HuxResult copy_single_ent(const QRxENTITY& source, QRxENTITY& copy, const GqGeMatrix3d& matrix,
                          ObeRef<QRxPartition> target);

/// A free, exact edge on the same curve, without attributes.
HuxResult copy_edge_for_wire(const QRxEDGE& edge, QRxEDGE& copy, ObeRef<QRxPartition> target);
/// A free copy in the edge's own partition.
QRxEDGE copy_edge_sdk(QRxEDGE edge);

}  // namespace qrx
