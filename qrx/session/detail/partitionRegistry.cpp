/*
 * Finds the partition that belongs to a history stream or a segment, through one registry per
 * transaction kind. Get and Of create the registry when it is needed, while Read never does.
 * Register and RegisterLoaded differ in which segments they map and both end in Enter; Unregister
 * takes out what they put in. Surrogate segments are kept beside this, as a list per segment.
 */
#include "qrx/session/detail/partitionRegistry.h"

#include "qrx/session/detail/unload.h"
#include "qrx/session/partition.h"

namespace {

ObeTransactedPtr<QRxPartitionRegistry> transacted_registry;
QRxPartitionRegistry* untransacted_registry = nullptr;

QRxPartitionRegistry* existing_registry(Obe::ETransacted kind) {
    return kind == Obe::eTransacted ? transacted_registry.Get() : untransacted_registry;
}

void set_registry(Obe::ETransacted kind, QRxPartitionRegistry* registry) {
    if (kind == Obe::eTransacted)
        transacted_registry.Set(registry);
    else
        untransacted_registry = registry;
}

template <class Map>
ObeRef<QRxPartition> partition_at(const Map& map, typename Map::key_type key) {
    const auto found = map.find(key);
    return found != map.end() ? found->second : nullptr;
}

}  // namespace

QRxPartitionRegistry* QRxPartitionRegistry::Get(Obe::ETransacted kind) {
    if (QRxPartitionRegistry* registry = existing_registry(kind)) return registry;
    auto* registry = new (Obe::TransientSegment(kind)) QRxPartitionRegistry(kind);
    set_registry(kind, registry);
    // The release looks the registry up again instead of keeping the pointer, so it deletes
    // whatever is current at unload. If a registry of this kind was created twice, the second
    // release finds null and deletes nothing.
    qrx::detail::at_unload([kind] {
        delete existing_registry(kind);
        set_registry(kind, nullptr);
    });
    return registry;
}

QRxPartitionRegistry& QRxPartitionRegistry::Of(const QRxPartition& partition) {
    const ObeSegment* segment = Obe::SegmentOf(&partition);
    // A partition without a segment counts as untransacted.
    return *Get(segment && segment->IsTransacted() ? Obe::eTransacted : Obe::eUntransacted);
}

const QRxPartitionRegistry& QRxPartitionRegistry::Read(Obe::ETransacted kind) {
    // Its kind does not matter, because the lookups never read kind_.
    static const QRxPartitionRegistry empty(Obe::eUntransacted);
    const QRxPartitionRegistry* registry = existing_registry(kind);
    return registry ? *registry : empty;
}

bool QRxPartitionRegistry::Accepts(const QRxPartition& partition) const {
    return partition.IsTransactable() == (kind_ == Obe::eTransacted);
}

void QRxPartitionRegistry::Enter(const QRxPartition& partition, const HISTORY_STREAM* stream,
                                 const ObeSegment* segment) {
    if (!Accepts(partition)) return;
    // Only the transacted registry fills by_segment_; a null segment or stream is how the callers
    // ask for that entry to be left out.
    if (segment && kind_ == Obe::eTransacted) by_segment_.insert({segment, &partition});
    if (stream) by_history_.insert({stream, &partition});
}

void QRxPartitionRegistry::Register(const QRxPartition& partition, bool addToSegmentMap) {
    const ObeSegment* segment = Obe::SegmentOf(&partition);
    const bool mapped = addToSegmentMap && segment != Obe::TransientSegment(Obe::eTransacted);
    Enter(partition, partition.HistoryStream(), mapped ? segment : nullptr);
}

void QRxPartitionRegistry::RegisterLoaded(const QRxPartition& partition, const HISTORY_STREAM* stream,
                                          bool addToSegmentMap) {
    const ObeSegment* segment = Obe::SegmentOf(&partition);
    const bool mapped = addToSegmentMap && segment && !segment->IsTransient();
    Enter(partition, stream, mapped ? segment : nullptr);
}

void QRxPartitionRegistry::Unregister(const QRxPartition& partition) {
    if (!Accepts(partition)) return;
    const ObeRef reference(&partition);
    if (PartitionOfHistory(partition.HistoryStream()) == reference)
        by_history_.erase(partition.HistoryStream());

    const ObeSegment* segment = Obe::SegmentOf(&partition);
    if (PartitionOfSegment(segment) == reference) by_segment_.erase(segment);
    // Surrogates stay as long as another partition still holds the segment's entry.
    if (!HasSegment(segment)) surrogates_.erase(segment);
}

ObeRef<QRxPartition> QRxPartitionRegistry::PartitionOfHistory(const HISTORY_STREAM* stream) const {
    return partition_at(by_history_, stream);
}

ObeRef<QRxPartition> QRxPartitionRegistry::PartitionOfSegment(const ObeSegment* segment) const {
    return partition_at(by_segment_, segment);
}

ObeSegment* QRxPartitionRegistry::SurrogateOf(const ObeSegment* segment) const {
    const auto found = surrogates_.find(segment);
    // The call to back() needs a non-empty list, which holds because UnregisterSurrogate drops a
    // list along with its last element.
    return found != surrogates_.end() ? found->second.back() : nullptr;
}

void QRxPartitionRegistry::RegisterSurrogate(const ObeSegment* segment, ObeSegment* surrogate) {
    if (segment && surrogate) surrogates_[segment].push_back(surrogate);
}

void QRxPartitionRegistry::UnregisterSurrogate(const ObeSegment* segment, const ObeSegment* surrogate) {
    const auto found = surrogates_.find(segment);
    if (found == surrogates_.end()) return;
    std::erase(found->second, surrogate);
    // From {a, b, a}, taking out a leaves {b}, and b becomes the surrogate in use. A null argument
    // drops the whole list, whatever it holds.
    if (!surrogate || found->second.empty()) surrogates_.erase(found);
}
