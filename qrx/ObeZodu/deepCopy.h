#pragma once

#include "platform/obe/ref.h"
#include "qrx/session/handleSet.h"
#include "qrx/session/handles.h"

class QRxPartition;

// Finding and stripping what a deep copy cannot take along. A partition that is gone holds nothing.
namespace qrx {

/// Adds such entities of all the partition's bodies to `found`.
void GetEntitiesNotSupportingDeepCopy(ObeRef<QRxPartition> partition, QRxHandleSet<QRxENTITY>& found);

/// Adds those of the partition's live entities that are not in `known` to `cleanable`.
void GetCleanableEntitiesNotSupportingDeepCopy(ObeRef<QRxPartition> partition,
                                               const QRxHandleSet<QRxENTITY>& known,
                                               QRxHandleSet<QRxENTITY>& cleanable);

/// Strips the entities, and takes them out of the history.
void CleanupCleanableEntitiesNotSupportingDeepCopy(ObeRef<QRxPartition> partition,
                                                   QRxHandleSet<QRxENTITY>& entities);

/// Takes deleted entities out of the history, so that no roll brings them back.
void DeleteAssociatedBulletins(ObeRef<QRxPartition> partition, const QRxHandleSet<QRxENTITY>& entities);

}  // namespace qrx
