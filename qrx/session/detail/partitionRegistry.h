#pragma once

#include "platform/hux/hashedMap.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "platform/obe/segment.h"
#include "platform/vek/model/fwd.h"

class QRxPartition;

/// Maps history streams and segments to their partitions. The transacted registry follows undo and accepts
/// only transactable partitions; the untransacted one accepts only the others.
class QRxPartitionRegistry : public ObeSegmented {
public:
    /// Creates the registry on first use.
    static QRxPartitionRegistry* Get(Obe::ETransacted kind);
    /// The registry for the partition's segment.
    static QRxPartitionRegistry& Of(const QRxPartition& partition);
    /// For lookups, which must not write to a transacted segment: an empty registry until one is created.
    static const QRxPartitionRegistry& Read(Obe::ETransacted kind);

    /// A key that is present keeps its entry.
    void Register(const QRxPartition& partition, bool addToSegmentMap);
    /// The same for a partition whose stream was just restored. No transient segment is mapped.
    void RegisterLoaded(const QRxPartition& partition, const HISTORY_STREAM* stream, bool addToSegmentMap);
    /// Leaves the entries of other partitions alone. The partition must still have its stream.
    void Unregister(const QRxPartition& partition);

    /// Null when the key is absent.
    ObeRef<QRxPartition> PartitionOfHistory(const HISTORY_STREAM* stream) const;
    ObeRef<QRxPartition> PartitionOfSegment(const ObeSegment* segment) const;
    bool HasSegment(const ObeSegment* segment) const { return by_segment_.contains(segment); }

    /// The one registered last, or null.
    ObeSegment* SurrogateOf(const ObeSegment* segment) const;
    void RegisterSurrogate(const ObeSegment* segment, ObeSegment* surrogate);
    /// A null `surrogate` stands for all.
    void UnregisterSurrogate(const ObeSegment* segment, const ObeSegment* surrogate);

private:
    template <class Key, class Value>
    using Map = HuxHashedMap<const Key*, Value, HuxHash<const Key*>, std::equal_to<const Key*>,
                             ObeAllocator<std::pair<const Key*, Value>>>;

    explicit QRxPartitionRegistry(Obe::ETransacted kind) : kind_(kind) {}

    bool Accepts(const QRxPartition& partition) const;
    void Enter(const QRxPartition& partition, const HISTORY_STREAM* stream, const ObeSegment* segment);

    Obe::ETransacted kind_;
    Map<ObeSegment, ObeRef<QRxPartition>> by_segment_;
    Map<HISTORY_STREAM, ObeRef<QRxPartition>> by_history_;
    Map<ObeSegment, ObeVector<ObeSegment*>> surrogates_;
};
