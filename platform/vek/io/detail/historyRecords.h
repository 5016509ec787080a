#pragma once

#include "platform/vek/io/detail/codec.h"

/// A history: the table of entities; each one's tag, presence and state; the states with their records,
/// parents first; the open delta; the current state and both counters.
namespace VEK::io {

void put_history(Encoder& out, FormatVersion version, const HISTORY_STREAM& stream, bool active_only);

/// A new stream. The history must be the last thing in the block.
HISTORY_STREAM* get_history(Decoder& in, FormatVersion version);

}  // namespace VEK::io
