#pragma once

#include <cstdint>

#include "platform/vek/math/outcome.h"
#include "platform/vek/model/fwd.h"

/// The kernel's memory, in bytes, found by walking its entities: what they share is counted once. No other
/// thread may be working in the streams that are asked about.
namespace VEK::KAPI_DEBUG {

/// Held by the live entities of a stream, with their geometry and engine shapes; of all streams for null.
outcome get_entity_memory(std::uint64_t& bytes, const HISTORY_STREAM* stream = nullptr);
/// Held beyond that by its records, backups and deleted entities; by those of all streams for null.
outcome get_history_memory(std::uint64_t& bytes, const HISTORY_STREAM* stream = nullptr);
/// Both together, for all streams.
outcome get_allocated_memory(std::uint64_t& bytes);
/// That, and what the process's allocator, which the kernel shares, holds free for it.
outcome get_committed_memory(std::uint64_t& bytes);

}  // namespace VEK::KAPI_DEBUG

namespace KAPI_DEBUG = VEK::KAPI_DEBUG;
