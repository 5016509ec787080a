/*
 * Answers four questions about memory from one kind of footprint walk: each getter hands `measure`
 * a small function that picks or adds the numbers it wants. A failure inside the walk comes back
 * as the outcome.
 */
#include "platform/vek/api/memory.h"

#include <malloc.h>

#include "platform/vek/io/footprint.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/history.h"

namespace VEK::KAPI_DEBUG {
namespace {

template <class Share>
outcome measure(std::uint64_t& bytes, const HISTORY_STREAM* stream, Share share) {
    // Null stands for all streams. `bytes` is assigned last, so a walk that fails leaves it
    // untouched.
    return catch_failure(
        [&] { bytes = share(io::footprint_of(stream ? std::vector{stream} : HISTORY_STREAM::all())); });
}

}  // namespace

outcome get_entity_memory(std::uint64_t& bytes, const HISTORY_STREAM* stream) {
    return measure(bytes, stream, [](const io::Footprint& used) { return used.live; });
}

outcome get_history_memory(std::uint64_t& bytes, const HISTORY_STREAM* stream) {
    return measure(bytes, stream, [](const io::Footprint& used) { return used.history; });
}

outcome get_allocated_memory(std::uint64_t& bytes) {
    return measure(bytes, nullptr, [](const io::Footprint& used) { return used.live + used.history; });
}

outcome get_committed_memory(std::uint64_t& bytes) {
    // Read before the walk, whose own temporary storage could change this number.
    const std::uint64_t held_free = mallinfo2().fordblks;
    return measure(bytes, nullptr,
                   [=](const io::Footprint& used) { return used.live + used.history + held_free; });
}

}  // namespace VEK::KAPI_DEBUG
