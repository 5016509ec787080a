#pragma once

#include <cstdint>

#include "platform/obe/ref.h"

class QRxPartition;

// The kernel's memory, in bytes. Each is 0 when the kernel cannot tell, and for a partition without a
// history.
namespace qrx {

/// Held by all entities and histories.
std::uint64_t AllocatedMemory();
std::uint64_t FreeListAllocatedMemory();
/// That, and what the allocator holds free.
std::uint64_t FreeListMemory();
/// `FreeListMemory` in whole blocks of 4096 bytes.
std::uint64_t FreeListBlockCount();

/// Held by the live entities.
std::uint64_t ActiveEntityMemory();
std::uint64_t ActiveEntityMemory(ObeRef<QRxPartition> partition);

/// Held beyond those, for rolls.
std::uint64_t HistoryMemory(ObeRef<QRxPartition> partition);
std::uint64_t HistoryTotalMemory();

}  // namespace qrx
