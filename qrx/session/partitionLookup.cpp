#include "qrx/session/partitionLookup.h"

#include <stack>

#include "platform/vek/api/history.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/detail/partitionRegistry.h"
#include "qrx/session/scratchPartitions.h"

namespace {

// On the heap: a hint lasts for one evaluation, and a write to a transacted segment outside a transaction
// would cost the host its undo list.
std::stack<QRxSetActivePartition> partition_hints;

const QRxPartitionRegistry& transacted_registry() { return QRxPartitionRegistry::Read(Obe::eTransacted); }
const QRxPartitionRegistry& untransacted_registry() { return QRxPartitionRegistry::Read(Obe::eUntransacted); }

HISTORY_STREAM* history_of(const ENTITY* entity) {
    HISTORY_STREAM* stream = nullptr;
    return entity && KAPI_HISTORY::get_history_from_entity(entity, stream).ok() ? stream : nullptr;
}

ObeRef<QRxPartition> or_scratch(ObeRef<QRxPartition> partition) {
    if (partition.IsNull()) return QRxScratchPartition::GetScratchPartition();
    return partition;
}

}  // namespace

namespace qrx {

ObeRef<QRxPartition> PartitionOfEntity(const ENTITY* entity) {
    const HISTORY_STREAM* stream = history_of(entity);
    const ObeRef<QRxPartition> transacted = transacted_registry().PartitionOfHistory(stream);
    return transacted.IsNull() ? or_scratch(untransacted_registry().PartitionOfHistory(stream)) : transacted;
}

ObeRef<QRxPartition> PartitionOf(const QRxEntityHandle& entity) {
    return PartitionOfEntity(xqrx::GetPointer(entity));
}

ObeRef<QRxPartition> PartitionOfObeSegmented(ObeSegment* segment) {
    if (ObeSegment* surrogate = transacted_registry().SurrogateOf(segment)) segment = surrogate;
    if (segment == Obe::TemplateSegment())
        return QRxScratchPartitionManualClear::GetScratchPartitionManualClear();
    return or_scratch(transacted_registry().PartitionOfSegment(segment));
}

ObeRef<QRxPartition> PartitionOfObeSegmented(const void* object) {
    return PartitionOfObeSegmented(Obe::SegmentOf(object));
}

ObeSegment* GetSegmentOfEntity(const ENTITY* entity) {
    return history_of(entity) ? Obe::SegmentOf(PartitionOfEntity(entity)) : nullptr;
}

bool HasPartition(ObeSegment* segment) {
    return segment == Obe::TransientSegment(Obe::eUntransacted) ||
           segment == Obe::TransientSegment(Obe::eTransacted) || transacted_registry().HasSegment(segment);
}

bool IsScratch(ObeRef<QRxPartition> partition) {
    return partition == QRxScratchPartition::GetScratchPartition() ||
           partition == QRxScratchPartitionManualClear::GetScratchPartitionManualClear();
}

bool IsTransient(ObeRef<QRxPartition> partition) {
    return !partition.HasTarget() || !partition->IsPersistent();
}

void RegisterSurrogateSeg(ObeSegment* segment, ObeSegment* surrogate) {
    QRxPartitionRegistry::Get(Obe::eTransacted)->RegisterSurrogate(segment, surrogate);
}

void UnRegisterSurrogateSeg(ObeSegment* segment, ObeSegment* surrogate) {
    QRxPartitionRegistry::Get(Obe::eTransacted)->UnregisterSurrogate(segment, surrogate);
}

void GePartitionHint(ObeRef<QRxPartition> partition, bool push) {
    if (push)
        partition_hints.emplace(partition);
    else if (!partition_hints.empty())
        partition_hints.pop();
}

}  // namespace qrx
