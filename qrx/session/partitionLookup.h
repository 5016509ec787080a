#pragma once

#include "platform/obe/ref.h"
#include "platform/vek/model/fwd.h"
#include "qrx/session/handles.h"

class QRxPartition;

// A lookup never fails: what has no partition is given the ordinary scratch partition.
namespace qrx {

ObeRef<QRxPartition> PartitionOfEntity(const ENTITY* entity);
ObeRef<QRxPartition> PartitionOf(const QRxEntityHandle& entity);

/// The partition of the segment's latest surrogate, or else its own. That of the template segment is the
/// manual-clear scratch partition.
ObeRef<QRxPartition> PartitionOfObeSegmented(ObeSegment* segment);
/// The same for the segment that holds `object`.
ObeRef<QRxPartition> PartitionOfObeSegmented(const void* object);

/// The segment of the entity's partition; null for an entity without history.
ObeSegment* GetSegmentOfEntity(const ENTITY* entity);

/// Whether a partition is mapped to the segment. Always true of the two transient segments.
bool HasPartition(ObeSegment* segment);

/// True only for the ordinary and the manual-clear scratch partition, whatever flags another has.
bool IsScratch(ObeRef<QRxPartition> partition);
/// Whether the partition's history is left out of a save.
bool IsTransient(ObeRef<QRxPartition> partition);

/// Lets the partition of `surrogate` stand for that of `segment`. Registrations stack, and follow undo.
void RegisterSurrogateSeg(ObeSegment* segment, ObeSegment* surrogate);
/// A null `surrogate` stands for all.
void UnRegisterSurrogateSeg(ObeSegment* segment, ObeSegment* surrogate);

/// With `push`, makes `partition` active until the matching call without. An unmatched one does nothing.
void GePartitionHint(ObeRef<QRxPartition> partition, bool push);

}  // namespace qrx
