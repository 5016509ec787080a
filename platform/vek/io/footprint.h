#pragma once

#include <cstdint>
#include <vector>

#include "platform/vek/model/fwd.h"

namespace VEK::io {

/// Bytes of memory. An attribute counts without the data that is its kind's own.
struct Footprint {
    std::uint64_t live = 0;
    /// What only the past and the undone states keep alive.
    std::uint64_t history = 0;
};

/// Walks the same fields that a save writes.
Footprint footprint_of(const std::vector<const HISTORY_STREAM*>& streams);

}  // namespace VEK::io
