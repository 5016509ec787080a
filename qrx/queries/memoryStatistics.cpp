/*
 * Asks the kernel's debug queries for byte counts and turns a failed query into 0. Session-wide
 * figures call `bytes_of` directly, while those of one partition go through `bytes_in`, which
 * supplies its history stream.
 */
#include "qrx/queries/memoryStatistics.h"

#include "platform/vek/api/memory.h"
#include "qrx/session/partition.h"

namespace qrx {
namespace {

constexpr std::uint64_t kBlockSize = 4096;

template <class Query, class... Stream>
std::uint64_t bytes_of(Query query, Stream... stream) {
    std::uint64_t bytes = 0;
    return query(bytes, stream...).ok() ? bytes : 0;
}

// Both tests must precede the query. A null stream is what the session-wide totals pass, so it
// must not stand for a partition that has no history.
template <class Query>
std::uint64_t bytes_in(ObeRef<QRxPartition> partition, Query query) {
    return partition.HasTarget() && partition->HistoryStream() ? bytes_of(query, partition->HistoryStream())
                                                               : 0;
}

}  // namespace

std::uint64_t AllocatedMemory() { return bytes_of(KAPI_DEBUG::get_allocated_memory); }

std::uint64_t FreeListAllocatedMemory() { return AllocatedMemory(); }

std::uint64_t FreeListMemory() { return bytes_of(KAPI_DEBUG::get_committed_memory); }

// The division drops a partial block: 10000 bytes count as 2.
std::uint64_t FreeListBlockCount() { return FreeListMemory() / kBlockSize; }

std::uint64_t ActiveEntityMemory() { return bytes_of(KAPI_DEBUG::get_entity_memory, nullptr); }

std::uint64_t ActiveEntityMemory(ObeRef<QRxPartition> partition) {
    return bytes_in(partition, KAPI_DEBUG::get_entity_memory);
}

std::uint64_t HistoryMemory(ObeRef<QRxPartition> partition) {
    return bytes_in(partition, KAPI_DEBUG::get_history_memory);
}

std::uint64_t HistoryTotalMemory() { return bytes_of(KAPI_DEBUG::get_history_memory, nullptr); }

}  // namespace qrx
